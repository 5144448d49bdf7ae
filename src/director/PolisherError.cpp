/*
 * Builds the failures of a polisher request, pairing each kind with a finished English sentence.
 * PolisherConversation puts its own words before that text when a turn fails.
 */
#include "director/PolisherError.h"

namespace ovrin {

PolisherError::PolisherError(Kind kind, QString text, int statusCode)
    : Error(std::move(text))
    , m_kind(kind)
    , m_statusCode(statusCode)
{
}

PolisherError PolisherError::networkError(const QString& underlying)
{
    return PolisherError(Kind::networkError, QStringLiteral("Network error: ") + underlying);
}

// The code is kept as a number as well as in the text, unlike in the other factories, which pass
// none. Code 503 gives "Server error (code 503)", shown for a first request as "Failed to get
// response: Server error (code 503)".
PolisherError PolisherError::httpError(int statusCode)
{
    return PolisherError(Kind::httpError, QStringLiteral("Server error (code %1)").arg(statusCode), statusCode);
}

PolisherError PolisherError::decodingError(const QString& underlying)
{
    return PolisherError(Kind::decodingError, QStringLiteral("Failed to parse response: ") + underlying);
}

PolisherError PolisherError::unauthorized()
{
    return PolisherError(Kind::unauthorized, QStringLiteral("Please sign in to use the polisher"));
}

PolisherError PolisherError::invalidResponse()
{
    return PolisherError(Kind::invalidResponse, QStringLiteral("Invalid response from server"));
}

PolisherError PolisherError::missingContext()
{
    return PolisherError(Kind::missingContext, QStringLiteral("Missing presentation context"));
}

} // namespace ovrin

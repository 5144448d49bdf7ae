/*
 * Builds the backend client's errors, each with a text for the user and a separate payload for
 * diagnostics. The named factories go through one private constructor and fill in what their kind
 * carries, leaving status 0 and empty values elsewhere. textualForm later reads the kind and
 * payload rather than the user's text, and failureText picks that form for log lines.
 */
#include "backend/APIError.h"

#include "backend/BackendTransport.h"

namespace ovrin {

APIError::APIError(Kind kind, QString message, int statusCode, std::optional<QString> serverMessage,
                   QString underlying)
    : Error(std::move(message))
    , m_kind(kind)
    , m_statusCode(statusCode)
    , m_serverMessage(std::move(serverMessage))
    , m_underlying(std::move(underlying))
{
}

APIError APIError::networkError(const QString& underlying)
{
    // The user's text comes from alertText, while the raw description is kept as the payload for
    // the log.
    return APIError(Kind::networkError, TransportFailure::alertText(underlying), 0, {}, underlying);
}

APIError APIError::httpError(int statusCode, std::optional<QString> message)
{
    // The two-argument arg fills both places in one pass, so a "%1" inside the backend's message
    // stays as it is. Status 503 with "Busy" gives "Server error (503): Busy".
    const QString text = message
        ? QStringLiteral("Server error (%1): %2").arg(QString::number(statusCode), *message)
        : QStringLiteral("Server error: %1").arg(statusCode);
    // The text must be built before this line, as the message is moved away here.
    return APIError(Kind::httpError, text, statusCode, std::move(message), {});
}

APIError APIError::decodingError(const QString& underlying)
{
    return APIError(Kind::decodingError, QStringLiteral("Failed to decode response: ") + underlying, 0, {},
                    underlying);
}

APIError APIError::replyTooLarge()
{
    // Unlike decodingError, this adds no "Failed to decode response" prefix; the same text serves
    // as message and payload.
    const QString text = TransportReply::tooLargeText();
    return APIError(Kind::decodingError, text, 0, {}, text);
}

APIError APIError::encodingError(const QString& underlying)
{
    return APIError(Kind::encodingError, QStringLiteral("Failed to encode request: ") + underlying, 0, {},
                    underlying);
}

APIError APIError::invalidResponse()
{
    return APIError(Kind::invalidResponse, QStringLiteral("Invalid response from server"), 0, {}, {});
}

APIError APIError::unauthorized()
{
    return APIError(Kind::unauthorized, QStringLiteral("Unauthorized access"), 0, {}, {});
}

QString APIError::textualForm() const
{
    switch (m_kind) {
    case Kind::networkError:
        return QStringLiteral("networkError(%1)").arg(m_underlying);
    case Kind::httpError:
        return m_serverMessage
            ? QStringLiteral("httpError(statusCode: %1, message: \"%2\")").arg(QString::number(m_statusCode), *m_serverMessage)
            : QStringLiteral("httpError(statusCode: %1, message: none)").arg(m_statusCode);
    case Kind::decodingError:
        return QStringLiteral("decodingError(%1)").arg(m_underlying);
    case Kind::encodingError:
        return QStringLiteral("encodingError(%1)").arg(m_underlying);
    case Kind::invalidResponse:
        return QStringLiteral("invalidResponse");
    case Kind::unauthorized:
        return QStringLiteral("unauthorized");
    }
    // Reached by none of the kinds above; it gives the function a value on every path.
    return {};
}

QString failureText(const std::exception& failure)
{
    if (const auto* apiError = dynamic_cast<const APIError*>(&failure))
        return apiError->textualForm();
    return QString::fromUtf8(failure.what());
}

} // namespace ovrin

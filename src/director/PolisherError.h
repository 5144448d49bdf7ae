#pragma once

#include "platform/Error.h"

#include <QString>

namespace ovrin {

// The failure of a slides polisher request. The message is the user-facing text.
class PolisherError : public Error {
public:
    enum class Kind { networkError, httpError, decodingError, unauthorized, invalidResponse, missingContext };

    // No reply arrived (no connection, time-out, cancellation) or the body could not be written.
    static PolisherError networkError(const QString& underlying);
    // A status outside 200...299 other than 401.
    static PolisherError httpError(int statusCode);
    static PolisherError decodingError(const QString& underlying);
    static PolisherError unauthorized();
    static PolisherError invalidResponse();
    static PolisherError missingContext();

    Kind kind() const { return m_kind; }
    // The status of an httpError; 0 for the other cases.
    int statusCode() const { return m_statusCode; }

private:
    PolisherError(Kind kind, QString text, int statusCode = 0);

    Kind m_kind;
    int m_statusCode = 0;
};

} // namespace ovrin

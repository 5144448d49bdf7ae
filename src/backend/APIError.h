#pragma once

#include "platform/Error.h"

#include <QString>

#include <exception>
#include <optional>

namespace ovrin {

// The failure of every call of the backend client. The message is the user-facing text.
class APIError : public Error {
public:
    enum class Kind { networkError, httpError, decodingError, encodingError, invalidResponse, unauthorized };

    // No reply arrived (no connection, time-out, cancellation); `underlying` describes why.
    static APIError networkError(const QString& underlying);
    // A status outside 200...299 other than 401, with the backend's message when it sent one.
    static APIError httpError(int statusCode, std::optional<QString> message);
    static APIError decodingError(const QString& underlying);
    // A decodingError whose reply passed the size limit: its text says so alone.
    static APIError replyTooLarge();
    static APIError encodingError(const QString& underlying);
    static APIError invalidResponse();
    static APIError unauthorized();

    Kind kind() const { return m_kind; }
    // The status of an httpError; 0 for the other cases.
    int statusCode() const { return m_statusCode; }
    // The backend's message of an httpError.
    const std::optional<QString>& serverMessage() const { return m_serverMessage; }
    // The description carried by networkError, decodingError and encodingError.
    const QString& underlying() const { return m_underlying; }

    // The case and its payload, for diagnostics: httpError(statusCode: 500, message: "Overloaded").
    QString textualForm() const;

private:
    APIError(Kind kind, QString message, int statusCode, std::optional<QString> serverMessage,
             QString underlying);

    Kind m_kind;
    int m_statusCode = 0;
    std::optional<QString> m_serverMessage;
    QString m_underlying;
};

// How a log line names a failed call: the textual form of an APIError, else the exception's text.
QString failureText(const std::exception& failure);

} // namespace ovrin

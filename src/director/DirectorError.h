#pragma once

#include "backend/BackendTransport.h"
#include "platform/Error.h"

#include <QString>

namespace ovrin {

// What the failures of the three Director clients share: the case, a status for httpError,
// and the underlying failure a case carries. The message is the user-facing text, which each
// client's own error type fixes.
class DirectorError : public Error {
public:
    enum class Kind { networkError, httpError, decodingError, replyTooLarge, unauthorized, invalidResponse, missingContext, emptyMessage };

    Kind kind() const { return m_kind; }
    // The status of an httpError; 0 for the other cases.
    int statusCode() const { return m_statusCode; }
    // The failure carried by networkError and decodingError, and its code (0 unless given).
    const QString& underlying() const { return m_underlying; }
    int underlyingCode() const { return m_underlyingCode; }

protected:
    DirectorError(Kind kind, QString text, int statusCode = 0, QString underlying = QString(), int underlyingCode = 0);

    static QString networkText(const QString& underlying) { return TransportFailure::alertText(underlying); }
    static QString httpText(int statusCode) { return QStringLiteral("Server error (code %1)").arg(statusCode); }
    static QString invalidResponseText() { return QStringLiteral("Invalid response from server"); }
    static QString missingContextText() { return QStringLiteral("Missing presentation context"); }
    static QString tooLargeText() { return TransportReply::tooLargeText(); }

private:
    Kind m_kind;
    int m_statusCode;
    QString m_underlying;
    int m_underlyingCode;
};

// The cases of the polisher's and the content master's errors, which differ only in the text of
// `unauthorized` (Self::unauthorizedText()).
template <typename Self>
class DirectorServiceError : public DirectorError {
public:
    // No reply arrived (no connection, time-out, cancellation) or the request could not be made.
    static Self networkError(const QString& underlying)
    {
        return Self(Kind::networkError, networkText(underlying), 0, underlying);
    }
    // A status outside 200...299 other than 401.
    static Self httpError(int statusCode) { return Self(Kind::httpError, httpText(statusCode), statusCode); }
    static Self decodingError(const QString& underlying)
    {
        return Self(Kind::decodingError, QStringLiteral("Failed to parse response: ") + underlying, 0, underlying);
    }
    // A 2xx reply whose body passed the size limit.
    static Self replyTooLarge() { return Self(Kind::replyTooLarge, tooLargeText()); }
    // Not signed in, or a 401.
    static Self unauthorized() { return Self(Kind::unauthorized, Self::unauthorizedText()); }
    static Self invalidResponse() { return Self(Kind::invalidResponse, invalidResponseText()); }
    // Part of the vocabulary; the client never raises it.
    static Self missingContext() { return Self(Kind::missingContext, missingContextText()); }

protected:
    using DirectorError::DirectorError;
};

} // namespace ovrin

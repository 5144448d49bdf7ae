#pragma once

#include "platform/Error.h"

#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace ovrin {

class APIError;

// The failure of a sign-in operation; the message is the text the onboarding shows.
class AuthError : public Error {
public:
    enum class Kind { serverError, networkError, invalidCode, expiredCode, rateLimitExceeded, keychainError, invalidEmail };

    // The operation a backend failure came from: the same status means different things.
    enum class Operation { requestCode, verifyCode, completeProfile };

    static AuthError serverError(QString text);
    // No reply: why, when known, in the words every alert uses; else a plain request to check
    // the connection.
    static AuthError networkError(const QString& why = {});
    static AuthError invalidCode();
    static AuthError expiredCode();
    static AuthError rateLimitExceeded();
    static AuthError keychainError();
    static AuthError invalidEmail();

    // What a failure of the backend client means to the account. A 400 from asking for an
    // access code is a refused address, not a refused code.
    static AuthError from(const APIError& error, Operation operation);

    Kind kind() const { return m_kind; }
    // Why a networkError got no reply; empty when not known.
    const QString& why() const { return m_why; }

private:
    AuthError(Kind kind, QString text, QString why = {}) : Error(std::move(text)), m_kind(kind), m_why(std::move(why)) {}

    Kind m_kind;
    QString m_why;
};

// The outcome of a sign-in operation: its value or the AuthError it failed with.
template <typename T>
class AuthResult {
public:
    AuthResult(T value) : m_outcome(std::move(value)) {}
    AuthResult(AuthError error) : m_outcome(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(m_outcome); }
    const T& value() const { return std::get<T>(m_outcome); }
    const AuthError& error() const { return std::get<AuthError>(m_outcome); }

private:
    std::variant<T, AuthError> m_outcome;
};

template <>
class AuthResult<void> {
public:
    AuthResult() = default;
    AuthResult(AuthError error) : m_error(std::move(error)) {}

    bool ok() const { return !m_error; }
    const AuthError& error() const { return *m_error; }

private:
    std::optional<AuthError> m_error;
};

} // namespace ovrin

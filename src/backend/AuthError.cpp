/*
 * Builds the errors of the sign-in operations, each a kind together with the text to show. The
 * named factories fix that pairing, and from() picks one of them for a backend failure: first by
 * the client's error kind, then by HTTP status, and for status 400 also by the operation.
 */
#include "backend/AuthError.h"

#include "backend/APIError.h"
#include "backend/BackendTransport.h"

namespace ovrin {

AuthError AuthError::serverError(QString text)
{
    return AuthError(Kind::serverError, std::move(text));
}

AuthError AuthError::networkError(const QString& why)
{
    // Without a reason why() stays empty and the text is general; otherwise the raw reason is kept
    // beside the alert text made from it.
    if (why.isEmpty())
        return AuthError(Kind::networkError, QStringLiteral("Network error. Please check your connection."));
    return AuthError(Kind::networkError, TransportFailure::alertText(why), why);
}

AuthError AuthError::invalidCode()
{
    return AuthError(Kind::invalidCode, QStringLiteral("Invalid verification code."));
}

AuthError AuthError::expiredCode()
{
    return AuthError(Kind::expiredCode, QStringLiteral("Verification code expired. Please request a new one."));
}

AuthError AuthError::rateLimitExceeded()
{
    return AuthError(Kind::rateLimitExceeded, QStringLiteral("Too many requests. Please wait and try again."));
}

AuthError AuthError::keychainError()
{
    return AuthError(Kind::keychainError, QStringLiteral("Failed to store credentials securely."));
}

AuthError AuthError::invalidEmail()
{
    return AuthError(Kind::invalidEmail, QStringLiteral("Invalid email address."));
}

AuthError AuthError::from(const APIError& error, Operation operation)
{
    switch (error.kind()) {
    case APIError::Kind::networkError:
        return networkError(error.underlying());
    case APIError::Kind::httpError:
        switch (error.statusCode()) {
        case 400:
            // Only requestCode sends an address to be judged; a 400 from verifyCode or
            // completeProfile becomes invalidCode.
            return operation == Operation::requestCode ? invalidEmail() : invalidCode();
        case 401:
            return invalidCode();
        case 410:
            return expiredCode();
        case 429:
            return rateLimitExceeded();
        default:
            // A redirect is followed only for a read within the backend's origin; an account call
            // answered with one is at an address that is not the backend's.
            if (error.statusCode() >= 300 && error.statusCode() < 400)
                return serverError(QStringLiteral("The backend answered with a redirect (%1), which account calls do "
                                                  "not follow. Please check the backend address.")
                                       .arg(error.statusCode()));
            // The backend's own message wins: a 500 without one reads "Server error (500)".
            return serverError(error.serverMessage().value_or(QStringLiteral("Server error (%1)").arg(error.statusCode())));
        }
    case APIError::Kind::decodingError:
        // An oversized reply is told from other decoding failures by its text alone, so that error
        // must keep exactly the wording of tooLargeText().
        if (error.message() == TransportReply::tooLargeText())
            return serverError(error.message());
        return serverError(QStringLiteral("Failed to process server response"));
    case APIError::Kind::encodingError:
        return serverError(QStringLiteral("Failed to create request"));
    case APIError::Kind::invalidResponse:
        return serverError(QStringLiteral("Invalid server response"));
    case APIError::Kind::unauthorized:
        return invalidCode();
    }
    // Every listed kind has returned by now; this covers a value outside the enum's cases.
    return networkError();
}

} // namespace ovrin

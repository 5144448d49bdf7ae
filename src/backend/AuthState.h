#pragma once

#include "backend/AuthenticatedUser.h"

#include <QString>

#include <optional>

namespace ovrin {

// The sign-in state of the one account. Only `authenticated` counts as signed in: a token
// waiting for its profile to be completed is used for nothing but completing it.
class AuthState {
public:
    // `notYetKnown`: the stored sign-in has not been read yet (before AuthManager::start ends).
    enum class Kind { authenticated, pendingProfileSetup, unauthenticated, notYetKnown };

    AuthState() = default; // unauthenticated

    static AuthState authenticated(QString token, AuthenticatedUser user);
    // Why the keyring did not store a sign-in (or delete one): no keyring service runs, the
    // keyring stayed locked (its unlock cancelled or refused), it did not answer in time, or the
    // service failed otherwise.
    enum class KeyringProblem { notRunning, locked, notAnswering, failed };

    // Signed in for this run only: the keyring failed to store the sign-in, so no later start
    // finds it.
    static AuthState authenticatedUnstored(QString token, AuthenticatedUser user, KeyringProblem problem);
    static AuthState pendingProfileSetup(QString token, QString email);
    static AuthState unauthenticated() { return {}; }
    // Signed out because the keyring did not give the stored sign-in at the start (it stayed
    // locked, did not answer in time, or failed): one may still be stored there.
    static AuthState unauthenticatedUnread(KeyringProblem problem);
    static AuthState notYetKnown();

    Kind kind() const { return m_kind; }
    bool isKnown() const { return m_kind != Kind::notYetKnown; }
    bool isAuthenticated() const { return m_kind == Kind::authenticated; }
    bool isPendingProfileSetup() const { return m_kind == Kind::pendingProfileSetup; }

    // The token of `authenticated` and `pendingProfileSetup`; empty when signed out.
    const QString& token() const { return m_token; }
    // The user of `authenticated`.
    const std::optional<AuthenticatedUser>& user() const { return m_user; }
    // The e-mail address of `pendingProfileSetup`.
    const QString& email() const { return m_email; }

    // Whether a later start finds this sign-in in the keyring; true but after
    // authenticatedUnstored.
    bool isStored() const { return !m_keyringProblem; }
    // Why the keyring did not store it (or, signed out, did not give it at the start); none when
    // it did.
    const std::optional<KeyringProblem>& keyringProblem() const { return m_keyringProblem; }
    // What the keyring did, in a few words for the log ("is locked").
    static QString describe(KeyringProblem problem);

    // The token every backend call sends: only when signed in.
    std::optional<QString> bearerToken() const;

    friend bool operator==(const AuthState& a, const AuthState& b)
    {
        return a.m_kind == b.m_kind && a.m_token == b.m_token && a.m_user == b.m_user && a.m_email == b.m_email
               && a.m_keyringProblem == b.m_keyringProblem;
    }

private:
    Kind m_kind = Kind::unauthenticated;
    QString m_token;
    std::optional<AuthenticatedUser> m_user;
    QString m_email;
    std::optional<KeyringProblem> m_keyringProblem;
};

} // namespace ovrin

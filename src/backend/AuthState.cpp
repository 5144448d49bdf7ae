/*
 * Builds the possible sign-in states through named factories, each starting from the default
 * signed-out state and setting only the fields that belong to its kind. A keyring problem is
 * recorded beside the kind and does not alter it, so bearerToken depends on the kind alone.
 */
#include "backend/AuthState.h"

namespace ovrin {

AuthState AuthState::authenticated(QString token, AuthenticatedUser user)
{
    AuthState state;
    state.m_kind = Kind::authenticated;
    state.m_token = std::move(token);
    state.m_user = std::move(user);
    return state;
}

AuthState AuthState::authenticatedUnstored(QString token, AuthenticatedUser user, KeyringProblem problem)
{
    AuthState state = authenticated(std::move(token), std::move(user));
    state.m_keyringProblem = problem;
    return state;
}

AuthState AuthState::unauthenticatedUnread(KeyringProblem problem)
{
    AuthState state;
    // The kind stays unauthenticated with an empty token; only the recorded problem makes this
    // differ from a plain signed-out state.
    state.m_keyringProblem = problem;
    return state;
}

QString AuthState::describe(KeyringProblem problem)
{
    switch (problem) {
    case KeyringProblem::notRunning:
        return QStringLiteral("is not running");
    case KeyringProblem::locked:
        return QStringLiteral("is locked");
    case KeyringProblem::notAnswering:
        return QStringLiteral("did not answer");
    case KeyringProblem::failed:
        break;
    }
    return QStringLiteral("failed");
}

AuthState AuthState::pendingProfileSetup(QString token, QString email)
{
    AuthState state;
    state.m_kind = Kind::pendingProfileSetup;
    state.m_token = std::move(token);
    state.m_email = std::move(email);
    return state;
}

AuthState AuthState::notYetKnown()
{
    AuthState state;
    state.m_kind = Kind::notYetKnown;
    return state;
}

std::optional<QString> AuthState::bearerToken() const
{
    // A pending profile setup also holds a token, readable through token(), but it must not reach
    // ordinary calls.
    if (m_kind != Kind::authenticated)
        return std::nullopt;
    return m_token;
}

} // namespace ovrin

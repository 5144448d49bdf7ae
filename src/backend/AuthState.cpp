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

AuthState AuthState::authenticatedUnstored(QString token, AuthenticatedUser user, int keyringStatus)
{
    AuthState state = authenticated(std::move(token), std::move(user));
    state.m_keyringStatus = keyringStatus;
    return state;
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
    if (m_kind != Kind::authenticated)
        return std::nullopt;
    return m_token;
}

} // namespace ovrin

#include "preferences/AccountSource.h"

#include "backend/AuthManager.h"
#include "platform/MakerLinks.h"

namespace ovrin {

AccountSource AccountSource::shared()
{
    return {[] { return AuthManager::shared().authState(); }, [] { return AuthManager::shared().currentUser(); }};
}

bool AccountSource::isMaintainer() const
{
    // Only a signed-in user counts: a cached record from an earlier sign-in proves nothing.
    const AuthState state = authState ? authState() : AuthState::unauthenticated();
    return state.isAuthenticated() && state.user()
        && state.user()->email == QString::fromLatin1(MakerLinks::maintainerAddress);
}

} // namespace ovrin

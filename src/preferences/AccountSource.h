#pragma once

#include "backend/AuthState.h"
#include "backend/AuthenticatedUser.h"

#include <functional>
#include <optional>

namespace ovrin {

// What the settings window reads of the account: the sign-in state (which decides the Debug
// tab) and the current user (signed in, else the cached record; the Account tab shows it).
// The application reads the shared account manager; tests give their own.
struct AccountSource {
    std::function<AuthState()> authState;
    std::function<std::optional<AuthenticatedUser>()> currentUser;

    static AccountSource shared();
    // Whether the signed-in user is the maintainer: the whole address, case included.
    bool isMaintainer() const;
};

} // namespace ovrin

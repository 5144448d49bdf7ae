#include "app/LaunchScreenRegistration.h"

namespace ovrin {

void registerLaunchScreens()
{
    // Nothing is registered yet: the launcher, the settings and the onboarding show their
    // placeholders, and the first-launch animation shows its content at once.
}

} // namespace ovrin

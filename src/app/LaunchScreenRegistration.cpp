#include "app/LaunchScreenRegistration.h"

#include "app/LaunchScreens.h"
#include "preferences/PreferencesView.h"

namespace ovrin {

void registerLaunchScreens()
{
    // The launcher and the onboarding show their placeholders, and the first-launch animation
    // shows its content at once, until they are registered here.
    LaunchScreens::setPreferencesView(
        [](Updater& updater, StoredInt& selectedTab) { return new PreferencesView(updater, selectedTab); });
}

} // namespace ovrin

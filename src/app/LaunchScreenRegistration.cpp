#include "app/LaunchScreenRegistration.h"

#include "launcher/LauncherScreens.h"
#include "themes/ResourcesThemesView.h"

namespace ovrin {

void registerLaunchScreens()
{
    // The resources library's themes page is the theme library's. Nothing else is registered
    // yet: the other launcher screens, the settings and the onboarding show their
    // placeholders, and the first-launch animation shows its content at once.
    LauncherScreens::setThemesPage([] { return new ResourcesThemesView; });
}

} // namespace ovrin

#include "app/LaunchScreenRegistration.h"

#include "app/LaunchScreens.h"
#include "launcher/ContentView.h"
#include "preferences/PreferencesView.h"

namespace ovrin {

void registerLaunchScreens()
{
    LaunchScreens::setContentView([](DocumentToOpen& documentToOpen) -> QWidget* {
        return ContentView::make(documentToOpen);
    });
    LaunchScreens::setPreferencesView(
        [](Updater& updater, StoredInt& selectedTab) -> QWidget* { return new PreferencesView(updater, selectedTab); });
    // Not yet registered: the onboarding shows its placeholder, and the first-launch animation
    // shows its content at once.
}

} // namespace ovrin

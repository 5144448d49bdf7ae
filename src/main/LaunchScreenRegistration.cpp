/*
 * Tells LaunchScreens and LauncherScreens how to make the launcher's content, its themes page and
 * the preferences view; each lambda builds a new widget when it is called, so registering creates
 * none.
 */
#include "main/LaunchScreenRegistration.h"

#include "app/LaunchScreens.h"
#include "launcher/ContentView.h"
#include "launcher/LauncherScreens.h"
#include "preferences/PreferencesView.h"
#include "themes/ResourcesThemesView.h"

namespace ovrin {

void registerLaunchScreens()
{
    LaunchScreens::setContentView([](DocumentToOpen& documentToOpen) -> QWidget* {
        return ContentView::make(documentToOpen);
    });
    // The resources library's themes page is the theme library's.
    LauncherScreens::setThemesPage([] { return new ResourcesThemesView; });
    LaunchScreens::setPreferencesView(
        [](Updater& updater, StoredInt& selectedTab) -> QWidget* { return new PreferencesView(updater, selectedTab); });
}

} // namespace ovrin

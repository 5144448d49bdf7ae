#include "app/LaunchScreenRegistration.h"

#include "app/LaunchScreens.h"
#include "launcher/ContentView.h"

namespace ovrin {

void registerLaunchScreens()
{
    LaunchScreens::setContentView([](DocumentToOpen& documentToOpen) -> QWidget* {
        return ContentView::make(documentToOpen);
    });
    // Not yet registered: the settings and the onboarding show their placeholders, and the
    // first-launch animation shows its content at once.
}

} // namespace ovrin

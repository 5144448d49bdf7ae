#pragma once

namespace ovrin {

// Registers the launch's screens that later subsystems build: the launcher's and the
// settings' root views and the first-launch animation (LaunchScreens), and the onboarding and
// help contents of the application delegate. Part of the executable, which alone links them.
void registerLaunchScreens();

} // namespace ovrin

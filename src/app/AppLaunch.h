#pragma once

#include "app/MacOSAppDelegate.h"

#include <memory>

namespace ovrin {

class OvrinApp;
class Updater;

// The launch decision, taken once from the sign-in state: signed in, the application with
// its launcher and settings windows (OvrinApp, which makes the application delegate);
// otherwise, signed out or with a profile still to complete, the application delegate alone.
// A sign-in that the keyring did not store turns the signed-out path into the signed-in one
// in the same process, around the same delegate (a relaunch would lose it).
class AppLaunch {
public:
    // Reads the state, prints the path's line and makes the path's objects; shows nothing yet.
    AppLaunch(MacOSAppDelegate::AuthStateSource authState, Updater& updater);
    ~AppLaunch();

    bool isSignedIn() const { return m_app != nullptr; }
    // The signed-in application; null on the signed-out path.
    OvrinApp* app() const { return m_app.get(); }
    MacOSAppDelegate& delegate() const;

    // Launching has finished: the launcher window on the signed-in path, then the delegate's
    // applicationDidFinishLaunching on both.
    void finishLaunching();
    // The signed-in path from now on (made now on the signed-out path), its launcher shown.
    void goOnSignedIn();

private:
    Updater& m_updater;
    std::unique_ptr<OvrinApp> m_app;
    std::unique_ptr<MacOSAppDelegate> m_delegate;
};

} // namespace ovrin

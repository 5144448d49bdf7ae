#pragma once

#include "app/LauncherWindow.h"
#include "app/SettingsWindow.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace ovrin {

class DocumentToOpen;
class MacOSAppDelegate;
class Updater;

// The application of the signed-in launch path: the launcher window (the "launcher" group),
// the settings window, the full menus on every window, the updater, and the application
// delegate it makes, which owns every other window.
class OvrinApp : public QObject {
    Q_OBJECT
public:
    explicit OvrinApp(Updater& updater, QObject* parent = nullptr);
    // The signed-in application around the delegate of a process that started signed out, with
    // the windows it holds (onboarding ended with a sign-in that a relaunch would lose).
    OvrinApp(Updater& updater, std::unique_ptr<MacOSAppDelegate> delegate, QObject* parent = nullptr);
    ~OvrinApp() override;

    MacOSAppDelegate& delegate() const { return *m_delegate; }
    DocumentToOpen& documentToOpen() const { return *m_documentToOpen; }
    Updater& updater() const { return m_updater; }

    // Shows the launcher window, making it the first time, and brings it to the front.
    void showLauncherWindow();
    // Shows the settings window, making it the first time, and brings it to the front.
    void openSettings();

    // The windows as made so far (for the application's own checks and its tests).
    LauncherWindow* launcherWindow() const { return m_launcherWindow; }
    SettingsWindow* settingsWindow() const { return m_settingsWindow; }

private:
    Updater& m_updater;
    DocumentToOpen* m_documentToOpen;
    std::unique_ptr<MacOSAppDelegate> m_delegate;
    QPointer<LauncherWindow> m_launcherWindow;
    QPointer<SettingsWindow> m_settingsWindow;
};

} // namespace ovrin

/*
 * Ties the signed-in application together: it gives the delegate a hook that puts menus on windows
 * and two callbacks that show the launcher and the settings. Both of those windows are made on
 * first request and then brought forward again. The destructor takes things down in a fixed order,
 * the delegate before the windows.
 */
#include "app/OvrinApp.h"

#include "app/DocumentToOpen.h"
#include "app/LauncherWindow.h"
#include "app/MacOSAppDelegate.h"
#include "app/MenuController.h"
#include "app/SettingsWindow.h"
#include "ui/WindowPlacement.h"

namespace ovrin {

OvrinApp::OvrinApp(Updater& updater, QObject* parent)
    : OvrinApp(updater, std::make_unique<MacOSAppDelegate>(), parent)
{
}

OvrinApp::OvrinApp(Updater& updater, std::unique_ptr<MacOSAppDelegate> delegate, QObject* parent)
    : QObject(parent)
    , m_updater(updater)
    , m_documentToOpen(new DocumentToOpen(this))
    , m_delegate(std::move(delegate))
{
    m_delegate->setMenuHook([](QWidget* window, MacOSAppDelegate::Menus menus) {
        switch (menus) {
        case MacOSAppDelegate::Menus::bar: MenuController::shared().installMenuBar(window); break;
        case MacOSAppDelegate::Menus::editorBar:
            MenuController::shared().installMenuBar(window, WindowType::document);
            break;
        case MacOSAppDelegate::Menus::actionsOnly: MenuController::shared().addActionsTo(window); break;
        }
    });
    m_delegate->setScenes([this] { showLauncherWindow(); }, [this] { openSettings(); });
}

OvrinApp::~OvrinApp()
{
    // The delegate goes first, while the windows it may still report to exist.
    m_delegate.reset();
    // The launcher was given a reference to m_documentToOpen, a child object that the QObject base
    // deletes only after this body, so the windows must go here.
    delete m_settingsWindow;
    delete m_launcherWindow;
}

void OvrinApp::showLauncherWindow()
{
    // The QPointer is null before the first request and again if the window was deleted, so either
    // case makes a new one.
    if (!m_launcherWindow) {
        m_launcherWindow = new LauncherWindow(*m_documentToOpen);
        MenuController::shared().installMenuBar(m_launcherWindow, WindowType::launcher);
    }
    m_launcherWindow->bringToFront();
}

void OvrinApp::openSettings()
{
    if (!m_settingsWindow) {
        m_settingsWindow = new SettingsWindow(m_updater);
        // A settings window shows no menu bar of its own, but the menus' shortcuts work there.
        MenuController::shared().addActionsTo(m_settingsWindow);
        WindowPlacement::fitAndCentre(m_settingsWindow, QSize(640, 480));
    }
    WindowPlacement::bringForward(m_settingsWindow);
}

} // namespace ovrin

/*
 * Picks one of two owners for the application delegate and hides the choice behind delegate(), so
 * the constructor and finishLaunching treat both paths alike.
 */
#include "app/AppLaunch.h"

#include "app/OvrinApp.h"
#include "platform/Log.h"

#include <QWidget>

namespace ovrin {

AppLaunch::AppLaunch(MacOSAppDelegate::AuthStateSource authState, Updater& updater)
    : m_updater(updater)
{
    if (authState().isAuthenticated()) {
        qCDebug(logApp).noquote() << QStringLiteral("[OvrinApp] Normal launch - using Qt Widgets");
        m_app = std::make_unique<OvrinApp>(updater);
    } else {
        qCDebug(logApp).noquote() << QStringLiteral("[OvrinApp] Logged out launch - using NSAppDelegate");
        m_delegate = std::make_unique<MacOSAppDelegate>();
    }
    // The source is moved only now, after the branch above has called it.
    delegate().setAuthStateSource(std::move(authState));
    delegate().setGoOnSignedIn([this]() -> QWidget* {
        goOnSignedIn();
        return m_app->launcherWindow();
    });
}

AppLaunch::~AppLaunch() = default;

MacOSAppDelegate& AppLaunch::delegate() const
{
    return m_app ? m_app->delegate() : *m_delegate;
}

void AppLaunch::goOnSignedIn()
{
    // Only the signed-out path gets here with a null m_app; it hands its delegate over, and from
    // then on delegate() answers from m_app. A second call just shows the launcher.
    if (!m_app) {
        qCDebug(logApp).noquote() << QStringLiteral("[OvrinApp] Signed in without relaunching - using Qt Widgets");
        m_app = std::make_unique<OvrinApp>(m_updater, std::move(m_delegate));
    }
    m_app->showLauncherWindow();
}

void AppLaunch::finishLaunching()
{
    if (m_app)
        m_app->showLauncherWindow();
    delegate().applicationDidFinishLaunching();
}

} // namespace ovrin

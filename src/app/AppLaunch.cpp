#include "app/AppLaunch.h"

#include "app/OvrinApp.h"
#include "platform/Log.h"

#include <QWidget>

namespace ovrin {

AppLaunch::AppLaunch(MacOSAppDelegate::AuthStateSource authState, Updater& updater)
{
    if (authState().isAuthenticated()) {
        logLine(QStringLiteral("[OvrinApp] Normal launch - using Qt Widgets"));
        m_app = std::make_unique<OvrinApp>(updater);
    } else {
        logLine(QStringLiteral("[OvrinApp] Logged out launch - using NSAppDelegate"));
        m_delegate = std::make_unique<MacOSAppDelegate>();
    }
    delegate().setAuthStateSource(std::move(authState));
}

AppLaunch::~AppLaunch() = default;

MacOSAppDelegate& AppLaunch::delegate() const
{
    return m_app ? m_app->delegate() : *m_delegate;
}

void AppLaunch::finishLaunching()
{
    if (m_app)
        m_app->showLauncherWindow();
    delegate().applicationDidFinishLaunching();
}

} // namespace ovrin

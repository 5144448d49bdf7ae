#include "app/LauncherWindow.h"

#include "app/CommandCoordinator.h"
#include "app/LaunchScreens.h"
#include "platform/Defaults.h"
#include "ui/WindowPlacement.h"
#include "ui/YieldingScrollArea.h"

#include <QCloseEvent>

namespace ovrin {

const QString LauncherWindow::frameKey = QStringLiteral("WindowFrame-launcher");

LauncherWindow::LauncherWindow(DocumentToOpen& documentToOpen, QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("launcherWindow"));
    setWindowTitle(QStringLiteral("Ovrin"));
    setMinimumSize(minimumWidth, minimumHeight);
    resize(defaultWidth, defaultHeight);
    setCentralWidget(new YieldingScrollArea(LaunchScreens::contentView(documentToOpen)));
}

LauncherWindow::~LauncherWindow()
{
    // Still open at the end of the application: its frame is kept as a close would keep it.
    if (isVisible())
        saveFrame();
}

void LauncherWindow::bringToFront()
{
    if (!m_frameRestored) {
        m_frameRestored = true;
        WindowPlacement::restore(this, Defaults::shared().dataValue(frameKey), size());
    }
    WindowPlacement::bringForward(this);
}

bool LauncherWindow::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::WindowActivate:
        CommandCoordinator::shared().registerLauncherWindow();
        break;
    case QEvent::Hide:
        // A window that goes away leaves no focus until the next report.
        CommandCoordinator::shared().unregisterWindow();
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}

void LauncherWindow::closeEvent(QCloseEvent* event)
{
    saveFrame();
    QMainWindow::closeEvent(event);
}

void LauncherWindow::saveFrame()
{
    // A frame stored already is no change: the quit stores it before the window closes.
    if (const QByteArray frame = saveGeometry(); Defaults::shared().dataValue(frameKey) != frame)
        Defaults::shared().setData(frameKey, frame);
}

} // namespace ovrin

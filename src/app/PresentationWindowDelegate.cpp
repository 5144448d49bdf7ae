/*
 * Writes debug log lines for the window's full-screen changes and its closing, and hands the
 * events and the close itself on to WindowCloseDelegate.
 */
#include "app/PresentationWindowDelegate.h"

#include "platform/Log.h"

#include <QWindowStateChangeEvent>
#include <QWidget>

namespace ovrin {

namespace {
void say(const char* what)
{
    // A QString streamed to qCDebug is printed in quotation marks unless noquote() is set.
    qCDebug(logApp).noquote() << QStringLiteral("[PresentationWindowDelegate] ") + QLatin1String(what);
}
} // namespace

PresentationWindowDelegate::PresentationWindowDelegate(QWidget* window, std::function<void()> onClose)
    : WindowCloseDelegate(window, std::move(onClose))
{
}

bool PresentationWindowDelegate::eventFilter(QObject* watched, QEvent* event)
{
    // Qt reports a full-screen transition once, when it has happened: the will and the did
    // line are printed together.
    if (watched == window() && event->type() == QEvent::WindowStateChange) {
        // The window already has its new state here, so the old one comes from the event.
        // Comparing the two logs nothing when, say, a normal window is maximised: both flags are
        // false.
        const bool was = static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowFullScreen;
        const bool is = window()->windowState() & Qt::WindowFullScreen;
        if (!was && is) {
            say("windowWillEnterFullScreen");
            say("windowDidEnterFullScreen");
        } else if (was && !is) {
            say("windowWillExitFullScreen");
            say("windowDidExitFullScreen");
        }
    }
    return WindowCloseDelegate::eventFilter(watched, event);
}

void PresentationWindowDelegate::windowShouldClose()
{
    say("windowShouldClose called");
}

void PresentationWindowDelegate::windowWillClose()
{
    say("windowWillClose");
    WindowCloseDelegate::windowWillClose();
}

} // namespace ovrin

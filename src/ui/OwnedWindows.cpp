#include "ui/OwnedWindows.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace ovrin {

namespace {

QPointer<OwnedWindows> installed;

// The window `window` belongs to, or none.
QWidget* ownerOf(const QWidget* window)
{
    QWidget* parent = window->parentWidget();
    return parent ? parent->window() : nullptr;
}

// Whether `window` is `top` or belongs to it, however far down.
bool isWithin(const QWidget* window, const QWidget* top)
{
    for (const QWidget* step = window; step; step = ownerOf(step))
        if (step == top)
            return true;
    return false;
}

// Whether the modal window holds `window`, as Qt judges it: an application-modal one every window
// but those that belong to it; a window-modal one the windows it belongs to and every other
// window of their chain (a colour window beside it).
bool holds(const QWidget* modal, const QWidget* window)
{
    if (modal == window || !modal->isWindow() || !modal->isVisible() || modal->windowModality() == Qt::NonModal
        || isWithin(window, modal))
        return false;
    if (modal->windowModality() == Qt::ApplicationModal)
        return true;
    for (const QWidget* owner = ownerOf(modal); owner; owner = ownerOf(owner))
        if (isWithin(window, owner))
            return true;
    return false;
}

// The window that should have the keys when `window` is activated: the modal window on top of
// those that hold it (an alert over a sheet over the window); none when nothing holds it.
QWidget* keysHolderOf(QWidget* window)
{
    // The modal window shown last is held by none (Qt's own order); it ends a chain at once.
    QWidget* newest = QApplication::activeModalWidget();
    const QWidgetList windows = QApplication::topLevelWidgets();
    QWidget* holder = window;
    for (qsizetype steps = 0; holder != newest && steps < windows.size(); ++steps) {
        QWidget* next = newest && holds(newest, holder) ? newest : nullptr;
        for (qsizetype i = 0; !next && i < windows.size(); ++i)
            if (holds(windows[i], holder))
                next = windows[i];
        if (!next)
            break;
        holder = next;
    }
    return holder != window ? holder : nullptr;
}

} // namespace

OwnedWindows::OwnedWindows(QObject* parent) : QObject(parent) {}

void OwnedWindows::install(QApplication& application)
{
    if (installed)
        return;
    installed = new OwnedWindows(&application);
    connect(&application, &QGuiApplication::focusWindowChanged, installed, &OwnedWindows::activated);
}

void OwnedWindows::activated(QWindow* activated)
{
    QWidget* window = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (activated && top->windowHandle() == activated)
            window = top;
    if (!window || window->windowType() == Qt::Popup)
        return;
    if (QWidget* holder = keysHolderOf(window)) {
        // Once the activation is done, and only while the held window still has the keys
        // (another activation may have moved them on by then).
        QMetaObject::invokeMethod(
            holder,
            [holder = QPointer<QWidget>(holder), window = QPointer<QWidget>(window)] {
                if (holder && holder->isVisible() && window && QApplication::activeWindow() == window)
                    holder->activateWindow();
            },
            Qt::QueuedConnection);
    }
}

} // namespace ovrin

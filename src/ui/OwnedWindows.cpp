#include "ui/OwnedWindows.h"

#include "ui/WindowPlacement.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace ovrin {

namespace {

QPointer<OwnedWindows> installed;

} // namespace

OwnedWindows::OwnedWindows(QObject* parent) : QObject(parent) {}

void OwnedWindows::install(QApplication& application)
{
    if (installed)
        return;
    installed = new OwnedWindows(&application);
    application.installEventFilter(installed);
}

bool OwnedWindows::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        if (window->isWindow() && window->parentWidget() && window->windowType() == Qt::Dialog && window->isMinimized()) {
            // After the change has settled: undone inside it, the window system would not hear of it.
            QMetaObject::invokeMethod(
                window,
                [guarded = QPointer<QWidget>(window)] {
                    if (guarded && guarded->isVisible() && guarded->isMinimized())
                        WindowPlacement::bringForward(guarded);
                },
                Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ovrin

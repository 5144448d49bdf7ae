/*
 * Spreads an event filter down a widget tree by recursion, leaving a property on each widget
 * reached; a marked widget ends the descent, so its later children must come through watchAdded.
 */
#include "ui/WidgetTree.h"

#include <QByteArray>
#include <QChildEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace ovrin {

namespace {

QByteArray markOf(const QObject* filter)
{
    // The filter's address in the name lets several filters watch one widget independently.
    return QByteArrayLiteral("ovrinWatchedBy") + QByteArray::number(quintptr(filter), 16);
}

} // namespace

void WidgetTree::watch(QWidget* widget, QObject* filter)
{
    const QByteArray mark = markOf(filter);
    if (widget->property(mark.constData()).toBool())
        return;
    widget->setProperty(mark.constData(), true);
    widget->installEventFilter(filter);
    for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        watch(child, filter);
}

void WidgetTree::watchAdded(QChildEvent* event, QObject* filter)
{
    QPointer<QObject> child = event->child();
    // Runs from the event loop; destroying the filter first cancels the call, and a destroyed
    // child reads as null.
    QTimer::singleShot(0, filter, [filter, child] {
        if (auto* widget = qobject_cast<QWidget*>(child.data()))
            watch(widget, filter);
    });
}

} // namespace ovrin

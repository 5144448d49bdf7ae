/*
 * Filters the events of a widget and the widgets inside it, and turns drag events into calls on
 * the delegate. Whether a drag is taken is decided once, on enter, and kept in m_active; move,
 * leave and drop rely on that flag and are not validated again.
 */
#include "canvas/ContentBlockDropTarget.h"

#include "platform/ErrorBoundary.h"
#include "ui/WidgetTree.h"

#include <QChildEvent>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QTimer>

namespace ovrin {

ContentBlockDropTarget::ContentBlockDropTarget(QWidget* widget, ContentBlockDropDelegate delegate)
    : QObject(widget), m_widget(widget), m_delegate(std::move(delegate))
{
    // Qt sends no drag events to a widget that does not accept drops.
    m_widget->setAcceptDrops(true);
    WidgetTree::watch(m_widget, this);
}

bool ContentBlockDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    // Widgets added later are watched too, and false lets the event go on to its receiver.
    case QEvent::ChildAdded:
        WidgetTree::watchAdded(static_cast<QChildEvent*>(event), this);
        return false;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop: {
        bool handled = false;
        ErrorBoundary::guard(QStringLiteral("ContentBlockDropTarget"), [&] { handled = handle(event); });
        // A drag the delegate refuses is the target's to refuse, and a field's to take.
        return handled || watched == m_widget;
    }
    default: return false;
    }
}

bool ContentBlockDropTarget::handle(QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* enter = static_cast<QDragEnterEvent*>(event);
        const QMimeData* data = enter->mimeData();
        if (!data || !m_delegate.validateDrop(*data)) {
            enter->ignore();
            return false;
        }
        enter->acceptProposedAction();
        // A second enter without a leave between them does not repeat the delegate's feedback.
        if (!m_active) {
            m_active = true;
            m_delegate.dropEntered(*data);
        }
        return true;
    }
    case QEvent::DragMove:
        if (!m_active)
            return false;
        static_cast<QDragMoveEvent*>(event)->acceptProposedAction();
        return true;
    case QEvent::DragLeave:
        if (!m_active)
            return false;
        m_active = false;
        m_delegate.dropExited();
        return true;
    case QEvent::Drop: {
        if (!m_active)
            return false;
        // Qt sends no leave after a drop, so the flag is cleared here; the delegate's
        // performDrop() turns the drop zone off itself.
        m_active = false;
        auto* drop = static_cast<QDropEvent*>(event);
        if (drop->mimeData() && m_delegate.performDrop(*drop->mimeData()))
            drop->acceptProposedAction();
        else
            drop->ignore();
        // True even when the drop was refused, so a field inside never gets the drop of a drag it
        // did not see enter.
        return true;
    }
    default: return false;
    }
}

} // namespace ovrin

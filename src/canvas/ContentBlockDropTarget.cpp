#include "canvas/ContentBlockDropTarget.h"

#include "platform/ErrorBoundary.h"

#include <QChildEvent>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QTimer>

namespace ovrin {

namespace {

const char* const watchedProperty = "ovrinDropTargetWatched";

} // namespace

ContentBlockDropTarget::ContentBlockDropTarget(QWidget* widget, ContentBlockDropDelegate delegate)
    : QObject(widget), m_widget(widget), m_delegate(std::move(delegate))
{
    m_widget->setAcceptDrops(true);
    watch(m_widget);
}

void ContentBlockDropTarget::watch(QWidget* widget)
{
    if (widget->property(watchedProperty).toBool())
        return;
    widget->setProperty(watchedProperty, true);
    widget->installEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        watch(child);
}

bool ContentBlockDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded: {
        // Watched once the child is fully built, so this filter comes after (and runs
        // before) any filter the child's own construction installs, such as a text
        // editor's on its viewport.
        QPointer<QObject> child = static_cast<QChildEvent*>(event)->child();
        QTimer::singleShot(0, this, [this, child] {
            if (auto* widget = qobject_cast<QWidget*>(child.data()))
                watch(widget);
        });
        return false;
    }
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
        m_active = false;
        auto* drop = static_cast<QDropEvent*>(event);
        if (drop->mimeData() && m_delegate.performDrop(*drop->mimeData()))
            drop->acceptProposedAction();
        else
            drop->ignore();
        return true;
    }
    default: return false;
    }
}

} // namespace ovrin

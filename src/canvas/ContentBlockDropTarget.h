#pragma once

#include "canvas/ContentBlockDropDelegate.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace ovrin {

// Makes a widget a drop target served by a ContentBlockDropDelegate: the drag events of the
// widget, and of every widget inside it, go to the delegate. A field inside it that takes
// drops of its own (a text editor takes files and text) still gets the drags the delegate
// does not take, but never one the delegate takes. Lives as long as the widget.
class ContentBlockDropTarget : public QObject {
    Q_OBJECT

public:
    ContentBlockDropTarget(QWidget* widget, ContentBlockDropDelegate delegate);

    ContentBlockDropDelegate& delegate() { return m_delegate; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Handles a drag event for the target; true when it was the delegate's.
    bool handle(QEvent* event);

    QWidget* m_widget;
    ContentBlockDropDelegate m_delegate;
    // A drag the delegate took is over the widget.
    bool m_active = false;
};

} // namespace ovrin

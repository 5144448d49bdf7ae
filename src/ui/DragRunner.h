#pragma once

#include "platform/SharedInstance.h"

#include <QPixmap>
#include <QPoint>
#include <Qt>

#include <functional>
#include <optional>

class QDrag;
class QMimeData;
class QWidget;

namespace ovrin {

// Runs a prepared drag for every drag source of the application. The production form enters
// QDrag::exec, which spins its own loop until the drop; tests install one through
// ScopedShared<DragRunner> that records the drag and answers its outcome.
class DragRunner {
public:
    // What a drag carries and shows.
    struct Lift {
        // Taken over by the drag.
        QMimeData* data = nullptr;
        QPixmap picture;
        // Where the pointer holds the picture; Qt's default when none is given.
        std::optional<QPoint> hotSpot;
        Qt::DropActions actions = Qt::MoveAction;
    };

    virtual ~DragRunner() = default;
    static DragRunner& shared();

    // The one way a drag starts. The drag belongs to the application, not to `source`: a drop
    // often deletes its source while the drag runs (a move rebuilds the list the source sits
    // in), and the drag ends cleanly all the same. `done` gets the action the drop took
    // (Qt::IgnoreAction when nothing took it) and runs only while the source still exists;
    // the caller touches the source after this call only through a check of its own.
    static void start(QWidget& source, Lift lift, const std::function<void(Qt::DropAction)>& done = {});

    // The action the drop took, Qt::IgnoreAction when nothing took it.
    virtual Qt::DropAction run(QDrag& drag, Qt::DropActions actions);
};

} // namespace ovrin

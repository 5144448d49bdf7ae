#pragma once

#include "platform/SharedInstance.h"

#include <Qt>

class QDrag;

namespace ovrin {

// Runs a prepared drag for every drag source of the application. The production form enters
// QDrag::exec, which spins its own loop until the drop; tests install one through
// ScopedShared<DragRunner> that records the drag and answers its outcome.
class DragRunner {
public:
    virtual ~DragRunner() = default;
    static DragRunner& shared();

    // The action the drop took, Qt::IgnoreAction when nothing took it.
    virtual Qt::DropAction run(QDrag& drag, Qt::DropActions actions);
};

} // namespace ovrin

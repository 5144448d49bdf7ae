#include "ui/DragRunner.h"

#include <QDrag>

namespace ovrin {

DragRunner& DragRunner::shared()
{
    return SharedInstance<DragRunner>::get([] { return new DragRunner; });
}

Qt::DropAction DragRunner::run(QDrag& drag, Qt::DropActions actions)
{
    return drag.exec(actions);
}

} // namespace ovrin

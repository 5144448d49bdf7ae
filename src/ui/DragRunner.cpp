#include "ui/DragRunner.h"

#include <QCoreApplication>
#include <QDrag>
#include <QMimeData>
#include <QPointer>
#include <QWidget>

namespace ovrin {

namespace {

// What every drag hangs from: it lives as long as the application, so nothing a drop does to
// the widgets can take a running drag with it. Qt asks a drag for a source and only compares
// it; this one never dangles.
QObject& dragOwner()
{
    static QPointer<QObject> owner;
    if (!owner) {
        owner = new QObject(QCoreApplication::instance());
        owner->setObjectName(QStringLiteral("drags"));
    }
    return *owner;
}

} // namespace

DragRunner& DragRunner::shared()
{
    return SharedInstance<DragRunner>::get([] { return new DragRunner; });
}

void DragRunner::start(QWidget& source, Lift lift, const std::function<void(Qt::DropAction)>& done)
{
    const QPointer<QWidget> alive(&source);
    const QPointer<QDrag> drag = new QDrag(&dragOwner());
    drag->setMimeData(lift.data);
    drag->setPixmap(lift.picture);
    if (lift.hotSpot)
        drag->setHotSpot(*lift.hotSpot);
    const Qt::DropAction action = shared().run(*drag, lift.actions);
    // Qt may have let the drag go already; otherwise it goes once the event loop has it back.
    if (drag)
        drag->deleteLater();
    if (alive && done)
        done(action);
}

Qt::DropAction DragRunner::run(QDrag& drag, Qt::DropActions actions)
{
    return drag.exec(actions);
}

} // namespace ovrin

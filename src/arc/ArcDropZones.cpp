/*
 * Tracks drags over a host widget and its descendants and resolves each pointer position to one
 * registered zone. Drag events reach the event filter, which maps them to host coordinates; at
 * most one zone is targeted at a time, and its callbacks hear when that changes. A drop resolves
 * its zone the same way, edits the arc through ArcDropDispatch, then clears the target and reports
 * the outcome to the zone.
 */
#include "arc/ArcDropZones.h"

#include "arc/ArcDragPayloads.h"
#include "platform/ErrorBoundary.h"
#include "platform/HapticFeedback.h"
#include "ui/WidgetTree.h"

#include <QChildEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QTimer>

namespace ovrin {

namespace {

// Measures the bounding box, so a region with gaps counts as larger than what it covers. Widening
// to 64 bits before multiplying keeps the product from overflowing int.
qint64 areaOf(const QRegion& region)
{
    const QRect bounds = region.boundingRect();
    return qint64(bounds.width()) * bounds.height();
}

} // namespace

ArcDropZones::ArcDropZones(QWidget* host, Binding<Arc> arc, const ArcViewModel& arcViewModel)
    : QObject(host), m_host(host), m_arc(std::move(arc)), m_arcViewModel(arcViewModel)
{
    m_host->setAcceptDrops(true);
    WidgetTree::watch(m_host, this);
}

// Ids count upwards and are not handed out again, so a stale id cannot hit a newer zone. A zone
// with an owner goes when that owner is destroyed.
int ArcDropZones::add(Zone zone)
{
    const int id = m_nextId++;
    if (zone.owner)
        connect(zone.owner, &QObject::destroyed, this, [this, id] { remove(id); });
    m_zones.insert(id, std::move(zone));
    return id;
}

void ArcDropZones::remove(int id)
{
    m_zones.remove(id);
    // Cleared without a callback, since the zone that would hear it is already gone.
    if (m_targeted == id)
        m_targeted.reset();
}

// Among overlapping zones the smallest visible one wins, so a narrow zone inside a large one stays
// reachable: 400 by 20 (8000) beats 400 by 200 (80000). Owners must be descendants of the host, as
// mapFrom requires.
std::optional<int> ArcDropZones::zoneAt(QPoint position) const
{
    std::optional<int> best;
    qint64 bestArea = 0;
    for (auto it = m_zones.cbegin(); it != m_zones.cend(); ++it) {
        const Zone& zone = it.value();
        if (!zone.owner || !zone.owner->isVisibleTo(m_host) || !zone.area)
            continue;
        // Only what shows of the owner counts: a box scrolled out of sight takes no drop.
        const QRegion area = zone.area().intersected(zone.owner->visibleRegion());
        const QPoint local = zone.owner->mapFrom(m_host, position);
        if (!area.contains(local))
            continue;
        const qint64 size = areaOf(area);
        if (!best || size < bestArea) {
            best = it.key();
            bestArea = size;
        }
    }
    return best;
}

// A zone under the pointer comes first. Failing that, the current target holds while the pointer
// stays inside its keptWithin widget, so crossing a gap there does not drop the target.
std::optional<int> ArcDropZones::zoneAimedAt(QPoint position) const
{
    if (const std::optional<int> zone = zoneAt(position))
        return zone;
    const auto targeted = m_targeted ? m_zones.constFind(*m_targeted) : m_zones.cend();
    if (targeted == m_zones.cend())
        return std::nullopt;
    const QWidget* keptWithin = targeted->keptWithin;
    if (keptWithin && keptWithin->isVisibleTo(m_host) && keptWithin->rect().contains(keptWithin->mapFrom(m_host, position)))
        return m_targeted;
    return std::nullopt;
}

bool ArcDropZones::dragMoved(QPoint position, const QMimeData* data)
{
    m_leavePending = false;
    if (!ArcDragPayloads::carriesPayload(data)) {
        setTargeted(std::nullopt);
        return false;
    }
    setTargeted(zoneAimedAt(position));
    return m_targeted.has_value();
}

void ArcDropZones::dragLeft()
{
    m_leavePending = false;
    setTargeted(std::nullopt);
}

bool ArcDropZones::dropped(QPoint position, const QMimeData* data)
{
    m_leavePending = false;
    // Resolved before the target is cleared, because zoneAimedAt may fall back on the current
    // target.
    const std::optional<int> zone = ArcDragPayloads::carriesPayload(data) ? zoneAimedAt(position) : std::nullopt;
    if (!zone) {
        setTargeted(std::nullopt);
        return false;
    }
    // Copied: the drop rebuilds the board, which may remove this zone.
    const Zone target = m_zones.value(*zone);
    const bool accepted = ArcDropDispatch::drop(target.target(), data, m_arc, m_arcViewModel);
    setTargeted(std::nullopt);
    if (target.dropped)
        target.dropped(accepted);
    return accepted;
}

void ArcDropZones::setTargeted(std::optional<int> zone)
{
    if (zone == m_targeted)
        return;
    // The new target is stored before any callback runs, so code called from there already sees
    // it. The old zone hears false before the new one hears true.
    const std::optional<int> previous = std::exchange(m_targeted, zone);
    if (previous)
        tell(*previous, false);
    if (zone)
        tell(*zone, true);
}

void ArcDropZones::tell(int id, bool targeted)
{
    const auto found = m_zones.constFind(id);
    if (found == m_zones.cend())
        return;
    // Copied because the callbacks may change the zone table and invalidate the iterator.
    const Zone zone = found.value();
    bool haptic = false;
    switch (zone.haptics) {
    case HapticRule::everyChange: haptic = true; break;
    case HapticRule::onEnter: haptic = targeted; break;
    case HapticRule::onEnterWhenNotTargeted: haptic = targeted && !(zone.isTargeted && zone.isTargeted()); break;
    }
    // Comes before the zone's setTargeted, because onEnterWhenNotTargeted asks for the zone's
    // state as it was before this change.
    if (haptic)
        HapticFeedback::perform(HapticFeedback::Pattern::levelChange);
    if (zone.setTargeted)
        zone.setTargeted(targeted);
}

bool ArcDropZones::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        // Widgets created after construction are watched as well, so drags over them are handled
        // too.
        WidgetTree::watchAdded(static_cast<QChildEvent*>(event), this);
        return false;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* move = static_cast<QDragMoveEvent*>(event);
        if (!ArcDragPayloads::carriesPayload(move->mimeData()))
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        ErrorBoundary::guard(QStringLiteral("ArcDropZones"), [&] {
            dragMoved(widget->mapTo(m_host, move->position().toPoint()), move->mimeData());
        });
        // Every move over the board is taken, where no zone lies too: a drop spot opening or
        // closing moves the boxes under a pointer at rest, and the drop, which reaches the board
        // only after a move it took, lands by where they are then (or is refused).
        move->acceptProposedAction();
        return true;
    }
    case QEvent::DragLeave: {
        if (!m_targeted && !m_leavePending)
            return false;
        // Moving onto another widget of the board sends a leave before its enter: the zones are
        // left only when no drag event follows at once.
        m_leavePending = true;
        // Runs once control is back in the event loop. A drag move or drop handled before then
        // resets m_leavePending, which turns this call into a no-op.
        QTimer::singleShot(0, this, [this] {
            if (m_leavePending)
                dragLeft();
        });
        return false;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!ArcDragPayloads::carriesPayload(drop->mimeData()))
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        bool accepted = false;
        ErrorBoundary::guard(QStringLiteral("ArcDropZones"), [&] {
            accepted = dropped(widget->mapTo(m_host, drop->position().toPoint()), drop->mimeData());
        });
        if (accepted)
            drop->acceptProposedAction();
        else
            drop->ignore();
        return true;
    }
    default: return false;
    }
}

} // namespace ovrin

#pragma once

#include "arc/ArcDropDispatch.h"
#include "ui/Motion.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <optional>

class QMimeData;

namespace ovrin {

// The drop zones of one arc board. The board's panel is the host: every drag of a story
// section over it or any widget inside it comes here, and the zone under the pointer is
// found by hit-testing the zones' areas (the smallest containing area wins, so an inner row
// beats the box around it). Each zone is told when it becomes targeted and when not, with
// the haptic of its rule, and a drop on it goes through ArcDropDispatch to the board's arc.
// Drags of anything else pass through untouched (text dragged into a field still lands).
class ArcDropZones : public QObject {
    Q_OBJECT

public:
    enum class HapticRule {
        // Section boxes and the final zone.
        everyChange,
        // Story block boxes.
        onEnter,
        // The empty-arc state: on entering unless its flag is already up.
        onEnterWhenNotTargeted,
    };

    struct Zone {
        // The zone goes with its owner and counts only while the owner is shown.
        QPointer<QWidget> owner;
        // In the owner's coordinates; asked at every move, so it may grow with the flag.
        std::function<QRegion()> area;
        // Read when the drop arrives.
        std::function<ArcDropTarget()> target;
        HapticRule haptics = HapticRule::everyChange;
        std::function<void(bool)> setTargeted;
        // The owner's flag, for onEnterWhenNotTargeted.
        std::function<bool()> isTargeted;
        // After a drop on this zone, with the drop's answer.
        std::function<void(bool)> dropped;
        // Once targeted, the zone stays so while the pointer is inside this widget and over no
        // other zone: a story block box keeps its open drop spot over its own gaps (its spacing,
        // its card's padding and divider), which pass under the pointer as the spot opens.
        QPointer<QWidget> keptWithin;
    };

    // The spring that targeted flags change in.
    static constexpr Spring targetingSpring{0.5, 0.7};

    ArcDropZones(QWidget* host, Binding<Arc> arc, const ArcViewModel& arcViewModel);

    QWidget* host() const { return m_host; }
    const Binding<Arc>& arc() const { return m_arc; }
    const ArcViewModel& arcViewModel() const { return m_arcViewModel; }

    int add(Zone zone);
    void remove(int id);

    // The drag in the host's coordinates (the event filter's work; tests call them as well).
    // A move answers whether it aims at a zone.
    bool dragMoved(QPoint position, const QMimeData* data);
    void dragLeft();
    bool dropped(QPoint position, const QMimeData* data);
    // The zone under the pointer now, if any.
    std::optional<int> targetedZone() const { return m_targeted; }
    std::optional<int> zoneAt(QPoint position) const;
    // The zone a drag at the position aims at: the zone there, else the targeted zone where it
    // is kept.
    std::optional<int> zoneAimedAt(QPoint position) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setTargeted(std::optional<int> zone);
    void tell(int id, bool targeted);

    QWidget* m_host;
    Binding<Arc> m_arc;
    const ArcViewModel& m_arcViewModel;
    QHash<int, Zone> m_zones;
    int m_nextId = 1;
    std::optional<int> m_targeted;
    // A leave that a move or enter on another watched widget may still follow.
    bool m_leavePending = false;
};

} // namespace ovrin

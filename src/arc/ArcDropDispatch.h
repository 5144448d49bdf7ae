#pragma once

#include "editor/ArcViewModel.h"
#include "editor/Binding.h"
#include "model/Arc.h"

#include <QUuid>

class QMimeData;

namespace ovrin {

// Where a drop on the arc board lands: a section zone (a section at index i of the arc) or a
// block zone (blocks at position j of section S).
struct ArcDropTarget {
    enum class Kind { section, block };

    Kind kind = Kind::section;
    // The section index i, or the block position j.
    qint64 index = 0;
    // S, for a block zone.
    QUuid sectionId;

    static ArcDropTarget section(qint64 index) { return {Kind::section, index, {}}; }
    static ArcDropTarget block(const QUuid& sectionId, qint64 index) { return {Kind::block, index, sectionId}; }

    friend bool operator==(const ArcDropTarget&, const ArcDropTarget&) = default;
};

// The one place that turns a drop into an arc edit: by zone kind and payload kind, one of
// the four ArcViewModel drop operations.
class ArcDropDispatch {
public:
    // Applies the payload to the sections in place; the operation's answer.
    static bool apply(const ArcDropTarget& target, const StorySectionTransferable& payload,
                      QList<StorySection>& sections, const ArcViewModel& arcViewModel);
    // A drop of this data on the board: no payload is refused untouched; otherwise the arc is
    // read, edited and written back (refused or not, the binding ignores an equal arc).
    static bool drop(const ArcDropTarget& target, const QMimeData* data, const Binding<Arc>& arc,
                     const ArcViewModel& arcViewModel);
};

} // namespace ovrin

/*
 * Carries a drop from raw mime data to an edited arc. The payload is decoded first, then zone kind
 * and the payload's transient flag pick one of four view model operations, which works on a copy
 * of the arc's sections.
 */
#include "arc/ArcDropDispatch.h"

#include "arc/ArcDragPayloads.h"

namespace ovrin {

// For example, a library card (transient) dropped on a block zone with index 2 goes to dropBlocks
// for position 2 of that zone's section, while a whole section dropped there is merged in by
// mergeSections.
bool ArcDropDispatch::apply(const ArcDropTarget& target, const StorySectionTransferable& payload,
                            QList<StorySection>& sections, const ArcViewModel& arcViewModel)
{
    switch (target.kind) {
    case ArcDropTarget::Kind::section:
        return payload.isTransient ? arcViewModel.createSection(payload, sections, target.index)
                                   : arcViewModel.moveSection(payload, sections, target.index);
    case ArcDropTarget::Kind::block:
        return payload.isTransient ? arcViewModel.dropBlocks(payload, sections, target.sectionId, target.index)
                                   : arcViewModel.mergeSections(payload, sections, target.sectionId, target.index);
    }
    return false;
}

bool ArcDropDispatch::drop(const ArcDropTarget& target, const QMimeData* data, const Binding<Arc>& arc,
                           const ArcViewModel& arcViewModel)
{
    const std::optional<StorySectionTransferable> payload = ArcDragPayloads::decode(data);
    if (!payload)
        return false;
    // The operation edits this copy, so the binding receives the result in a single set.
    Arc edited = arc.get();
    const bool accepted = apply(target, *payload, edited.sections, arcViewModel);
    arc.set(edited);
    return accepted;
}

} // namespace ovrin

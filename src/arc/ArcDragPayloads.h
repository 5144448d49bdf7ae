#pragma once

#include "model/PredefinedBlockType.h"
#include "model/StorySection.h"
#include "model/StorySectionTransferable.h"

#include <optional>

class QMimeData;

namespace ovrin {

// The drag payloads of the arc board and the story-block library, one builder per source,
// and the one reader every drop zone uses. Payloads travel as StorySectionTransferable JSON
// under TransferType::storySection().
class ArcDragPayloads {
public:
    // A whole section being moved (persistent).
    static StorySectionTransferable section(const StorySection& section, qint64 sectionIndex);
    // One block of a section, travelling as a transient section of its category's type.
    static StorySectionTransferable block(const StoryBlock& block, qint64 blockIndex, const QUuid& sectionId);
    // A fresh block of a library kind, from no section.
    static StorySectionTransferable libraryCard(PredefinedBlockType kind);

    // The section type named like a category; `other` has none and gives core.
    static StorySectionType sectionTypeFor(StoryBlockCategory category);

    static QMimeData* mimeData(const StorySectionTransferable& payload);
    // Whether the data offers a payload at all (its content type is present).
    static bool carriesPayload(const QMimeData* data);
    // The payload of a drop. Missing or undecodable data (another program's, say) is an empty
    // drop: none.
    static std::optional<StorySectionTransferable> decode(const QMimeData* data);
};

} // namespace ovrin

/*
 * Turns the things that can be dragged into one payload type, wraps that payload in mime data
 * under a single content type, and reads it back at the drop. The transient flag set here later
 * decides whether a drop moves existing content or brings in new sections or blocks.
 */
#include "arc/ArcDragPayloads.h"

#include "platform/Error.h"

#include <QMimeData>

namespace ovrin {

// Both ids are the section's own, so the receiver can find the section that is being moved.
StorySectionTransferable ArcDragPayloads::section(const StorySection& section, qint64 sectionIndex)
{
    StorySectionTransferable payload;
    payload.sectionId = section.id;
    payload.sourceSectionIndex = sectionIndex;
    payload.sectionType = section.type;
    payload.isTransient = false;
    payload.blocks = section.blocks;
    payload.sourceSectionId = section.id;
    return payload;
}

// The wrapping section gets a new id on every call, while sourceSectionId names the section the
// block came from. Here sourceSectionIndex holds the block's position, not a section's: the third
// block of a section travels with 2.
StorySectionTransferable ArcDragPayloads::block(const StoryBlock& block, qint64 blockIndex, const QUuid& sectionId)
{
    StorySectionTransferable payload;
    payload.sectionId = QUuid::createUuid();
    payload.sourceSectionIndex = blockIndex;
    payload.sectionType = sectionTypeFor(block.category);
    payload.isTransient = true;
    payload.blocks = {block};
    payload.sourceSectionId = sectionId;
    return payload;
}

StorySectionTransferable ArcDragPayloads::libraryCard(PredefinedBlockType kind)
{
    StorySectionTransferable payload;
    payload.sectionId = QUuid::createUuid();
    // No position in the arc lies behind a library card, so the index is -1 and sourceSectionId
    // keeps its default.
    payload.sourceSectionIndex = -1;
    payload.sectionType = sectionTypeFor(kind.category());
    payload.isTransient = true;
    payload.blocks = {StoryBlock::fromPredefined(kind)};
    return payload;
}

StorySectionType ArcDragPayloads::sectionTypeFor(StoryBlockCategory category)
{
    switch (category.value()) {
    case StoryBlockCategory::hook: return StorySectionType::hook;
    case StoryBlockCategory::stakes: return StorySectionType::stakes;
    case StoryBlockCategory::core: return StorySectionType::core;
    case StoryBlockCategory::turn: return StorySectionType::turn;
    case StoryBlockCategory::audience: return StorySectionType::audience;
    case StoryBlockCategory::close: return StorySectionType::close;
    case StoryBlockCategory::other: return StorySectionType::core;
    }
    // Reached only by a value outside the cases above, which then counts as core, like other.
    return StorySectionType::core;
}

QMimeData* ArcDragPayloads::mimeData(const StorySectionTransferable& payload)
{
    auto* data = new QMimeData;
    data->setData(StorySectionTransferable::contentType(), payload.encode());
    return data;
}

bool ArcDragPayloads::carriesPayload(const QMimeData* data)
{
    return data && data->hasFormat(StorySectionTransferable::contentType());
}

std::optional<StorySectionTransferable> ArcDragPayloads::decode(const QMimeData* data)
{
    // Covers null data too, so callers may pass on what they got unchecked.
    if (!carriesPayload(data))
        return std::nullopt;
    try {
        return StorySectionTransferable::decode(data->data(StorySectionTransferable::contentType()));
    } catch (const Error&) {
        return std::nullopt;
    }
}

} // namespace ovrin

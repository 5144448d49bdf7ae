/*
 * Turns slide, block and story block ids into positions and hands out the slides at those
 * positions. Positions are plain indexes taken at look-up time, so an insertion or removal in the
 * presentation can make them stale. The locate functions throw on an unknown id, which suits
 * applying an edit, whereas checkBlockOnSlide returns the error, which suits validation.
 */
#include "director/ActionEditing.h"

#include <algorithm>

namespace ovrin::actionediting {

SlideLocation locateSlide(const Presentation& presentation, const QUuid& slideId)
{
    const std::optional<SlideLocation> location = presentation.slideLocation(slideId);
    if (!location)
        throw ActionValidationError::slideNotFound(slideId);
    return *location;
}

std::pair<qsizetype, qsizetype> locateStoryBlock(const Presentation& presentation, const QUuid& storyBlockId)
{
    const auto position = presentation.storyBlockPosition(storyBlockId);
    if (!position)
        throw ActionValidationError::storyBlockNotFound(storyBlockId);
    return *position;
}

// The location is not range-checked here; it must come from a look-up on this same state of the
// presentation.
const Slide& slideAt(const Presentation& presentation, const SlideLocation& location)
{
    return slidesOf(presentation, {location.sectionIndex, location.blockIndex})[location.slideIndex];
}

Slide& slideAt(Presentation& presentation, const SlideLocation& location)
{
    return slidesOf(presentation, {location.sectionIndex, location.blockIndex})[location.slideIndex];
}

const QList<Slide>& slidesOf(const Presentation& presentation, std::pair<qsizetype, qsizetype> storyBlock)
{
    return presentation.arc.sections[storyBlock.first].blocks[storyBlock.second].slides;
}

// Indexing through the non-const lists detaches them if they are shared, so callers that only read
// should use the const overload to avoid a copy.
QList<Slide>& slidesOf(Presentation& presentation, std::pair<qsizetype, qsizetype> storyBlock)
{
    return presentation.arc.sections[storyBlock.first].blocks[storyBlock.second].slides;
}

qsizetype indexOfBlock(const Slide& slide, const QUuid& blockId)
{
    const auto it = std::find_if(slide.blocks.cbegin(), slide.blocks.cend(),
                                 [&](const ContentBlock& block) { return block.hasId(blockId); });
    return it == slide.blocks.cend() ? -1 : it - slide.blocks.cbegin();
}

qsizetype indexOfSlide(const QList<Slide>& slides, const QUuid& slideId)
{
    const auto it = std::find_if(slides.cbegin(), slides.cend(), [&](const Slide& slide) { return slide.id == slideId; });
    return it == slides.cend() ? -1 : it - slides.cbegin();
}

// Counts across story blocks and stops as soon as the total passes 1: blocks holding 0, 1 and 1
// slides return true at the third.
bool hasMoreThanOneSlide(const Presentation& presentation)
{
    qsizetype count = 0;
    for (const StorySection& section : presentation.arc.sections) {
        for (const StoryBlock& block : section.blocks) {
            count += block.slides.size();
            if (count > 1)
                return true;
        }
    }
    return false;
}

BlockType textKindOrBody(BlockType type)
{
    return type.isText() ? type : BlockType::body;
}

std::optional<ActionValidationError> checkBlockOnSlide(const Presentation& presentation, const QUuid& slideId,
                                                       const QUuid& blockId)
{
    const std::optional<SlideLocation> location = presentation.slideLocation(slideId);
    if (!location)
        return ActionValidationError::slideNotFound(slideId);
    // The location was just looked up in this same presentation, so slideAt can index with it
    // directly.
    if (indexOfBlock(slideAt(presentation, *location), blockId) < 0)
        return ActionValidationError::blockNotFound(blockId);
    return std::nullopt;
}

} // namespace ovrin::actionediting

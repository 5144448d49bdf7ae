#pragma once

#include "director/ActionValidationError.h"
#include "model/Presentation.h"

#include <optional>
#include <utility>

// Look-ups and in-place access shared by the edit actions. The mutable accessors detach
// only the lists on the path to what they return, so a copy of a presentation being edited
// shares everything else with the original.
namespace ovrin::actionediting {

// The first slide in arc order with the id; throws slideNotFound.
SlideLocation locateSlide(const Presentation& presentation, const QUuid& slideId);
// (section index, story block index) of the first story block with the id; throws storyBlockNotFound.
std::pair<qsizetype, qsizetype> locateStoryBlock(const Presentation& presentation, const QUuid& storyBlockId);

const Slide& slideAt(const Presentation& presentation, const SlideLocation& location);
Slide& slideAt(Presentation& presentation, const SlideLocation& location);
const QList<Slide>& slidesOf(const Presentation& presentation, std::pair<qsizetype, qsizetype> storyBlock);
QList<Slide>& slidesOf(Presentation& presentation, std::pair<qsizetype, qsizetype> storyBlock);

// Position of the first block or slide with the id, or -1.
qsizetype indexOfBlock(const Slide& slide, const QUuid& blockId);
qsizetype indexOfSlide(const QList<Slide>& slides, const QUuid& slideId);

bool hasMoreThanOneSlide(const Presentation& presentation);

// A text block only ever carries a text style; anything else becomes body.
BlockType textKindOrBody(BlockType type);

// The validation rules "the slide exists" and "a block of it has the id", in that order.
std::optional<ActionValidationError> checkBlockOnSlide(const Presentation& presentation, const QUuid& slideId,
                                                       const QUuid& blockId);

} // namespace ovrin::actionediting

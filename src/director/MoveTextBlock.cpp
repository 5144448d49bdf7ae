/*
 * Moves a content block to another place on the same slide. The block is found by its id, so
 * neither validate nor apply depends on fromIndex. validate demands a target within the slide's
 * present blocks, while apply also copes with a slide that has changed since.
 */
#include "director/MoveTextBlock.h"

#include "director/ActionEditing.h"
#include "platform/Json.h"

#include <algorithm>

namespace ovrin {

using namespace actionediting;

std::optional<ActionValidationError> MoveTextBlock::validate(const Presentation& presentation) const
{
    // Must run first: the look-up below is dereferenced without a test of its own.
    if (auto error = checkBlockOnSlide(presentation, slideId, blockId))
        return error;
    const qsizetype count = slideAt(presentation, *presentation.slideLocation(slideId)).blocks.size();
    // The count includes the block to be moved: with four blocks 3 is the highest index, which is
    // also the end of the three left after the removal.
    if (toIndex < 0 || toIndex >= count)
        return ActionValidationError::indexOutOfBounds(toIndex);
    return std::nullopt;
}

void MoveTextBlock::apply(Presentation& presentation) const
{
    const SlideLocation location = locateSlide(presentation, slideId);
    // Searched through the const view, so a missing block throws before the slide is opened for
    // change.
    const qsizetype from = indexOfBlock(slideAt(std::as_const(presentation), location), blockId);
    if (from < 0)
        throw ActionValidationError::blockNotFound(blockId);
    QList<ContentBlock>& blocks = slideAt(presentation, location).blocks;
    // toIndex is the final place: B of A, B, C, D moved to 2 leaves A, C, D and gives A, C, B, D.
    const ContentBlock block = blocks.takeAt(from);
    // Past the end (the slide shrank after validation) puts the block last; a negative
    // index, never valid, puts it first.
    blocks.insert(std::clamp<qint64>(toIndex, 0, blocks.size()), block);
}

QJsonObject MoveTextBlock::toJson() const
{
    return QJsonObject{{QStringLiteral("id"), json::uuidText(id)},
                       {QStringLiteral("slideId"), json::uuidText(slideId)},
                       {QStringLiteral("blockId"), json::uuidText(blockId)},
                       {QStringLiteral("fromIndex"), fromIndex},
                       {QStringLiteral("toIndex"), toIndex}};
}

MoveTextBlock MoveTextBlock::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("MoveTextBlock"));
    return MoveTextBlock{
        json::requiredUuid(object, QStringLiteral("id")),
        json::requiredUuid(object, QStringLiteral("slideId")),
        json::requiredUuid(object, QStringLiteral("blockId")),
        json::requiredInt(object, QStringLiteral("fromIndex")),
        json::requiredInt(object, QStringLiteral("toIndex")),
    };
}

bool operator==(const MoveTextBlock&, const MoveTextBlock&) = default;

} // namespace ovrin

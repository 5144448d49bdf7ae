/*
 * Changes the content, type or alignment of one text block in place and converts that edit to and
 * from JSON. Validation only looks for the block on its slide, so apply makes the stricter check
 * that it is a text block. The old values are carried along for the record and are not compared
 * with the block before it is overwritten.
 */
#include "director/UpdateTextBlock.h"

#include "director/ActionCoding.h"
#include "director/ActionEditing.h"
#include "platform/Json.h"
#include "platform/Text.h"

namespace ovrin {

using namespace actionediting;

std::optional<ActionValidationError> UpdateTextBlock::validate(const Presentation& presentation) const
{
    return checkBlockOnSlide(presentation, slideId, blockId);
}

void UpdateTextBlock::apply(Presentation& presentation) const
{
    const SlideLocation location = locateSlide(presentation, slideId);
    // The search uses a const view, so an action that is about to throw has not detached any
    // shared list.
    const Slide& slide = slideAt(std::as_const(presentation), location);
    const qsizetype index = indexOfBlock(slide, blockId);
    // Validation lets an image or table block pass; only a text block can be updated.
    if (index < 0 || !slide.blocks[index].textBlock())
        throw ActionValidationError::blockNotFound(blockId);

    // The edits go into a copy that is written back whole at the end, after the last check that
    // can refuse, so fields without a new value keep what the block holds now, not the recorded
    // old values.
    TextBlock block = *slide.blocks[index].textBlock();
    // Present but empty is a real change: newContent "" clears the text, while an absent one keeps
    // it.
    if (newContent)
        block.content = *newContent;
    // A text block never takes the image or table kind.
    if (newType && newType->isText())
        block.type = *newType;
    // Independent of the type: an action with an image type and a new alignment leaves the type
    // alone but still sets the alignment.
    if (newAlignment)
        block.contentAlignment = *newAlignment;
    // Mutable access may detach the list, so `slide` is not used past this point; the index still
    // fits, as nothing was added or removed.
    slideAt(presentation, location).blocks[index] = block;
}

QJsonObject UpdateTextBlock::toJson() const
{
    QJsonObject object{{QStringLiteral("id"), json::uuidText(id)},
                       {QStringLiteral("slideId"), json::uuidText(slideId)},
                       {QStringLiteral("blockId"), json::uuidText(blockId)},
                       {QStringLiteral("oldContent"), oldContent},
                       {QStringLiteral("oldType"), oldType.toJson()},
                       {QStringLiteral("oldAlignment"), oldAlignment.toJson()}};
    // An absent new value must not turn into an empty one here, because fromJson would then read
    // "keep the old text" back as "clear it".
    json::setOptional(object, QStringLiteral("newContent"), newContent, [](const QString& t) { return t; });
    json::setOptional(object, QStringLiteral("newType"), newType, [](BlockType t) { return t.toJson(); });
    json::setOptional(object, QStringLiteral("newAlignment"), newAlignment, [](ContentAlignment a) { return a.toJson(); });
    return object;
}

UpdateTextBlock UpdateTextBlock::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("UpdateTextBlock"));
    // Filled in member order. The first six keys are required, and only the three new values may
    // be absent.
    return UpdateTextBlock{
        json::requiredUuid(object, QStringLiteral("id")),
        json::requiredUuid(object, QStringLiteral("slideId")),
        json::requiredUuid(object, QStringLiteral("blockId")),
        json::requiredString(object, QStringLiteral("oldContent")),
        BlockType::fromJson(json::required(object, QStringLiteral("oldType"))),
        ContentAlignment::fromJson(json::required(object, QStringLiteral("oldAlignment"))),
        json::optionalString(object, QStringLiteral("newContent")),
        actioncoding::optional<BlockType>(object, QStringLiteral("newType")),
        actioncoding::optional<ContentAlignment>(object, QStringLiteral("newAlignment")),
    };
}

bool operator==(const UpdateTextBlock& a, const UpdateTextBlock& b)
{
    // All nine fields count, the action's own id among them, so two actions that make the same
    // edit under different ids are unequal.
    return a.id == b.id && a.slideId == b.slideId && a.blockId == b.blockId
        && text::canonicallyEqual(a.oldContent, b.oldContent) && a.oldType == b.oldType
        && a.oldAlignment == b.oldAlignment && actioncoding::sameText(a.newContent, b.newContent)
        && a.newType == b.newType && a.newAlignment == b.newAlignment;
}

} // namespace ovrin

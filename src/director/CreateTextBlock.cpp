/*
 * Adds one text block to a slide and converts that action to and from JSON. validate() only
 * reports a missing slide, while apply() looks the slide up again itself and so does not depend on
 * an earlier validate(). Each apply() creates a block with a new id, so applying twice adds two
 * blocks.
 */
#include "director/CreateTextBlock.h"

#include "director/ActionEditing.h"
#include "platform/Json.h"
#include "platform/Text.h"

namespace ovrin {

using namespace actionediting;

std::optional<ActionValidationError> CreateTextBlock::validate(const Presentation& presentation) const
{
    // The block to insert after is not checked, because apply() appends when the slide does not
    // hold it.
    if (!presentation.slideLocation(slideId))
        return ActionValidationError::slideNotFound(slideId);
    return std::nullopt;
}

void CreateTextBlock::apply(Presentation& presentation) const
{
    const SlideLocation location = locateSlide(presentation, slideId);
    const Slide& slide = slideAt(std::as_const(presentation), location);
    // After the named block when this slide holds it, else last.
    const qsizetype after = insertAfterBlockId ? indexOfBlock(slide, *insertAfterBlockId) : -1;
    // With blocks A, B, C and B named, after is 1 and the new block goes to 2, before C. With no
    // match it goes to 3, the end.
    const qsizetype position = after >= 0 ? after + 1 : slide.blocks.size();
    const TextBlock block{QUuid::createUuid(), textKindOrBody(blockType), alignment, content, std::nullopt};
    slideAt(presentation, location).blocks.insert(position, block);
}

QJsonObject CreateTextBlock::toJson() const
{
    QJsonObject object{{QStringLiteral("id"), json::uuidText(id)},
                       {QStringLiteral("slideId"), json::uuidText(slideId)},
                       {QStringLiteral("content"), content},
                       {QStringLiteral("blockType"), blockType.toJson()},
                       {QStringLiteral("alignment"), alignment.toJson()}};
    json::setOptional(object, QStringLiteral("insertAfterBlockId"), insertAfterBlockId, json::uuidText);
    return object;
}

CreateTextBlock CreateTextBlock::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("CreateTextBlock"));
    return CreateTextBlock{
        json::requiredUuid(object, QStringLiteral("id")),
        json::requiredUuid(object, QStringLiteral("slideId")),
        json::requiredString(object, QStringLiteral("content")),
        BlockType::fromJson(json::required(object, QStringLiteral("blockType"))),
        ContentAlignment::fromJson(json::required(object, QStringLiteral("alignment"))),
        json::optionalUuid(object, QStringLiteral("insertAfterBlockId")),
    };
}

bool operator==(const CreateTextBlock& a, const CreateTextBlock& b)
{
    // QString's == compares code units and would tell a composed é from e plus an accent, hence
    // the separate comparison for the content.
    return a.id == b.id && a.slideId == b.slideId && text::canonicallyEqual(a.content, b.content)
        && a.blockType == b.blockType && a.alignment == b.alignment && a.insertAfterBlockId == b.insertAfterBlockId;
}

} // namespace ovrin

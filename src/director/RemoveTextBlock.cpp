/*
 * Removes the blocks with a given id from one slide and converts that edit to and from JSON. Both
 * validate and apply find their target by slide id and block id alone. The old values play no part
 * in the removal; they are only stored, written, read and compared.
 */
#include "director/RemoveTextBlock.h"

#include "director/ActionEditing.h"
#include "platform/Json.h"
#include "platform/Text.h"

namespace ovrin {

using namespace actionediting;

std::optional<ActionValidationError> RemoveTextBlock::validate(const Presentation& presentation) const
{
    return checkBlockOnSlide(presentation, slideId, blockId);
}

void RemoveTextBlock::apply(Presentation& presentation) const
{
    // Found by id on each apply, not by oldIndex, so a block that earlier edits have moved within
    // its slide is still the one removed.
    const SlideLocation location = locateSlide(presentation, slideId);
    // Every block with the id goes, whatever its kind; none is not an error. Removing the
    // last block leaves the slide empty.
    if (indexOfBlock(slideAt(std::as_const(presentation), location), blockId) < 0)
        return;
    // Mutable access is asked for only once a match is known: Qt's lists are implicitly shared,
    // and the search above runs on a const view so that it cannot detach them.
    slideAt(presentation, location).blocks.removeIf([this](const ContentBlock& block) { return block.hasId(blockId); });
}

QJsonObject RemoveTextBlock::toJson() const
{
    return QJsonObject{{QStringLiteral("id"), json::uuidText(id)},
                       {QStringLiteral("slideId"), json::uuidText(slideId)},
                       {QStringLiteral("blockId"), json::uuidText(blockId)},
                       {QStringLiteral("oldContent"), oldContent},
                       {QStringLiteral("oldType"), oldType.toJson()},
                       {QStringLiteral("oldAlignment"), oldAlignment.toJson()},
                       {QStringLiteral("oldIndex"), oldIndex}};
}

RemoveTextBlock RemoveTextBlock::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("RemoveTextBlock"));
    // Filled in member order, with the three ids in a row, so a swap among them would compile.
    // Every key is required, the old values included.
    return RemoveTextBlock{
        json::requiredUuid(object, QStringLiteral("id")),
        json::requiredUuid(object, QStringLiteral("slideId")),
        json::requiredUuid(object, QStringLiteral("blockId")),
        json::requiredString(object, QStringLiteral("oldContent")),
        BlockType::fromJson(json::required(object, QStringLiteral("oldType"))),
        ContentAlignment::fromJson(json::required(object, QStringLiteral("oldAlignment"))),
        json::requiredInt(object, QStringLiteral("oldIndex")),
    };
}

bool operator==(const RemoveTextBlock& a, const RemoveTextBlock& b)
{
    // The text goes through canonicallyEqual because QString's == compares code units and would
    // tell "é" as one character from "e" with a combining accent.
    return a.id == b.id && a.slideId == b.slideId && a.blockId == b.blockId
        && text::canonicallyEqual(a.oldContent, b.oldContent) && a.oldType == b.oldType
        && a.oldAlignment == b.oldAlignment && a.oldIndex == b.oldIndex;
}

} // namespace ovrin

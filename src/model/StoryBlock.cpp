/*
 * Builds, stores, reads and compares one story block. toJson and fromJson mirror each other over
 * the same eight keys and leave the rhetoric, category, block type and slides to those types' own
 * converters, so a key changed on one side has to change on the other. Equality is written out by
 * hand because the block's texts compare by canonical equivalence, not code unit by code unit.
 */
#include "model/StoryBlock.h"

#include "platform/Json.h"
#include "platform/Text.h"

#include <QJsonArray>

namespace ovrin {

StoryBlock StoryBlock::fromPredefined(PredefinedBlockType kind, const QString& mainIdea)
{
    StoryBlock block;
    // Each call makes a new id, so two blocks of the same kind are unequal under == until a caller
    // sets the id.
    block.id = QUuid::createUuid();
    block.name = kind.displayName();
    block.description = kind.summary();
    block.mainIdea = mainIdea;
    block.rhetoric = kind.rhetoric();
    block.category = kind.category();
    // The texts, rhetoric and category above are copies that can be edited freely; the kind itself
    // stays on record here.
    block.blockType = StoryBlockType::predefined(kind);
    return block;
}

QJsonObject StoryBlock::toJson() const
{
    // The array follows the list, and fromJson appends in array order, so the order of the slides
    // survives a round trip.
    QJsonArray slideArray;
    for (const Slide& slide : slides)
        slideArray.append(slide.toJson());
    return QJsonObject{{QStringLiteral("id"), json::uuidText(id)},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("description"), description},
                       {QStringLiteral("mainIdea"), mainIdea},
                       {QStringLiteral("rhetoric"), rhetoric.toJson()},
                       {QStringLiteral("category"), category.toJson()},
                       {QStringLiteral("slides"), slideArray},
                       {QStringLiteral("blockType"), blockType.toJson()}};
}

StoryBlock StoryBlock::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("StoryBlock"));
    StoryBlock block;
    block.id = json::requiredUuid(object, QStringLiteral("id"));
    block.name = json::requiredString(object, QStringLiteral("name"));
    block.description = json::requiredString(object, QStringLiteral("description"));
    block.mainIdea = json::requiredString(object, QStringLiteral("mainIdea"));
    block.rhetoric = Rhetoric::fromJson(json::required(object, QStringLiteral("rhetoric")));
    block.category = StoryBlockCategory::fromJson(json::required(object, QStringLiteral("category")));
    for (const QJsonValue& slide : json::requiredArray(object, QStringLiteral("slides")))
        block.slides.append(Slide::fromJson(slide));
    block.blockType = StoryBlockType::fromJson(json::required(object, QStringLiteral("blockType")));
    return block;
}

// An accented letter stored as one code point equals the same letter stored as a base plus a
// combining mark. The id is tested first, so blocks with different ids never reach the text and
// slide comparisons.
bool operator==(const StoryBlock& a, const StoryBlock& b)
{
    return a.id == b.id && text::canonicallyEqual(a.name, b.name) && text::canonicallyEqual(a.description, b.description)
        && text::canonicallyEqual(a.mainIdea, b.mainIdea) && a.rhetoric == b.rhetoric && a.category == b.category
        && a.slides == b.slides && a.blockType == b.blockType;
}

} // namespace ovrin

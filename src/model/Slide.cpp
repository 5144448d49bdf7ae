/*
 * Builds slides and converts them to and from JSON, with each content block wrapped in a
 * SerializedBlock. The public constructor fills an empty block list with default blocks, whereas
 * reading goes through the private one, so a slide stored without blocks comes back without them.
 * Reading first unwraps all entries, then decodes them one by one into the slide.
 */
#include "model/Slide.h"

#include "model/SerializedBlock.h"
#include "platform/Json.h"

#include <QJsonArray>

namespace ovrin {

// In the initialisers, blocks in the brackets means the parameter, which is tested for emptiness
// before it is moved from.
Slide::Slide(QUuid id, QList<ContentBlock> blocks, ContentArrangement contentArrangement,
             std::optional<RGBColor> overrideColor, bool usesAltScheme)
    : id(id)
    , blocks(blocks.isEmpty() ? defaultBlocks() : std::move(blocks))
    , contentArrangement(contentArrangement)
    , overrideColor(overrideColor)
    , usesAltScheme(usesAltScheme)
{
}

Slide::Slide(Unfilled, QUuid id, ContentArrangement contentArrangement, std::optional<RGBColor> overrideColor,
             bool usesAltScheme)
    : id(id)
    , contentArrangement(contentArrangement)
    , overrideColor(overrideColor)
    , usesAltScheme(usesAltScheme)
{
}

QList<ContentBlock> Slide::defaultBlocks()
{
    // Built anew on each call rather than kept as a constant, so that two new slides do not share
    // block ids.
    QList<ContentBlock> blocks;
    blocks.append(TextBlock{QUuid::createUuid(), BlockType::h1, ContentAlignment::leading,
                            QStringLiteral("Everything starts here"), std::nullopt});
    blocks.append(TextBlock{QUuid::createUuid(), BlockType::body, ContentAlignment::leading,
                            QStringLiteral("On an empty page, ready for your ideas."), std::nullopt});
    return blocks;
}

QJsonObject Slide::toJson() const
{
    QJsonArray serialized;
    for (const ContentBlock& block : blocks)
        serialized.append(SerializedBlock::of(block).toJson());
    QJsonObject object{{QStringLiteral("id"), json::uuidText(id)},
                       {QStringLiteral("contentArrangement"), contentArrangement.toJson()},
                       {QStringLiteral("blocks"), serialized},
                       // Written so that a slide moved or pasted keeps its colour scheme.
                       {QStringLiteral("usesAltScheme"), usesAltScheme}};
    json::setOptional(object, QStringLiteral("overrideColor"), overrideColor, [](const RGBColor& c) { return c.toJson(); });
    return object;
}

Slide Slide::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("Slide"));
    const QUuid id = json::requiredUuid(object, QStringLiteral("id"));
    QList<SerializedBlock> entries;
    // Stands outside the try below: an entry with invalid Base64 fails the whole slide, while one
    // whose envelope is sound but whose content does not decode costs only that block.
    for (const QJsonValue& entry : json::requiredArray(object, QStringLiteral("blocks")))
        entries.append(SerializedBlock::fromJson(entry));

    // An absent or null arrangement means top; any other value goes to the decoder.
    ContentArrangement arrangement = ContentArrangement::top;
    const QJsonValue arrangementValue = object.value(QStringLiteral("contentArrangement"));
    if (!arrangementValue.isUndefined() && !arrangementValue.isNull())
        arrangement = ContentArrangement::fromJson(arrangementValue);

    std::optional<RGBColor> overrideColor;
    if (const auto color = json::optionalObject(object, QStringLiteral("overrideColor")))
        overrideColor = RGBColor::fromJson(*color);

    // Absent, null or anything but a boolean: the standard scheme.
    const bool usesAltScheme = object.value(QStringLiteral("usesAltScheme")).toBool(false);

    // Built past the public constructor: an empty list stays empty.
    Slide slide(Unfilled(), id, arrangement, overrideColor, usesAltScheme);
    // block() throws before append runs, so a failed entry leaves no trace: of three entries with
    // a bad second, the slide keeps the first and third. Other exception types still pass to the
    // caller.
    for (const SerializedBlock& entry : std::as_const(entries)) {
        try {
            slide.blocks.append(entry.block());
        } catch (const json::DecodingError&) {
            // A block that does not decode as its kind is left out; the others keep their order.
        }
    }
    return slide;
}

// Slides that differ only in usesAltScheme are equal here, yet storesAsBefore() tells them apart,
// so this operator cannot decide whether a slide has changed for storage. The block lists come
// last, being the longest to compare.
bool operator==(const Slide& a, const Slide& b)
{
    return a.id == b.id && a.contentArrangement == b.contentArrangement && a.overrideColor == b.overrideColor
        && a.blocks == b.blocks;
}

} // namespace ovrin

/*
 * Turns a text block into a JSON object and back, and compares two blocks. Both directions use the
 * same keys, so a key changed in toJson() must change in fromJson() too. The colour is the one
 * entry that may be absent.
 */
#include "model/TextBlock.h"

#include "platform/Json.h"
#include "platform/Text.h"

namespace ovrin {

QJsonObject TextBlock::toJson() const
{
    QJsonObject object{{QStringLiteral("id"), json::uuidText(id)},
                       {QStringLiteral("type"), type.toJson()},
                       {QStringLiteral("contentAlignment"), contentAlignment.toJson()},
                       {QStringLiteral("content"), content}};
    json::setOptional(object, QStringLiteral("overrideColor"), overrideColor, [](const RGBColor& c) { return c.toJson(); });
    return object;
}

TextBlock TextBlock::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("TextBlock"));
    TextBlock block;
    block.id = json::requiredUuid(object, QStringLiteral("id"));
    block.type = BlockType::fromJson(json::required(object, QStringLiteral("type")));
    block.contentAlignment = ContentAlignment::fromJson(json::required(object, QStringLiteral("contentAlignment")));
    block.content = json::requiredString(object, QStringLiteral("content"));
    // With no colour entry, the field keeps the empty optional it was constructed with.
    if (const auto color = json::optionalObject(object, QStringLiteral("overrideColor")))
        block.overrideColor = RGBColor::fromJson(*color);
    return block;
}

// Text is compared by canonical equivalence, so a precomposed é equals e plus a combining accent;
// the other fields use their own equality.
bool operator==(const TextBlock& a, const TextBlock& b)
{
    return a.id == b.id && a.type == b.type && a.contentAlignment == b.contentAlignment
        && text::canonicallyEqual(a.content, b.content) && a.overrideColor == b.overrideColor;
}

} // namespace ovrin

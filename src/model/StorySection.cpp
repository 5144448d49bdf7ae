/*
 * Converts a story section to JSON and back, leaving its type and each block to their own
 * converters.
 */
#include "model/StorySection.h"

#include "platform/Json.h"

#include <QJsonArray>

namespace ovrin {

QJsonObject StorySection::toJson() const
{
    // A section with no blocks writes an empty array, not a missing key, which matters because
    // fromJson asks for the key as required. Array order is block order in both directions.
    QJsonArray blockArray;
    for (const StoryBlock& block : blocks)
        blockArray.append(block.toJson());
    return QJsonObject{{QStringLiteral("id"), json::uuidText(id)},
                       {QStringLiteral("type"), type.toJson()},
                       {QStringLiteral("blocks"), blockArray}};
}

StorySection StorySection::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("StorySection"));
    StorySection section;
    section.id = json::requiredUuid(object, QStringLiteral("id"));
    section.type = StorySectionType::fromJson(json::required(object, QStringLiteral("type")));
    for (const QJsonValue& block : json::requiredArray(object, QStringLiteral("blocks")))
        section.blocks.append(StoryBlock::fromJson(block));
    return section;
}

} // namespace ovrin

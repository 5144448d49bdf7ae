/*
 * Flattens an arc's sections into one list of blocks, and writes the arc to JSON and reads it
 * back, leaving each section's own form to StorySection.
 */
#include "model/Arc.h"

#include "platform/Json.h"

#include <QJsonArray>

namespace ovrin {

QList<StoryBlock> Arc::allBlocks() const
{
    // Sections of 2 and 3 blocks give 5, the second section's starting at index 2; an empty
    // section adds nothing.
    QList<StoryBlock> blocks;
    for (const StorySection& section : sections)
        blocks.append(section.blocks);
    return blocks;
}

QJsonObject Arc::toJson() const
{
    QJsonArray sectionArray;
    for (const StorySection& section : sections)
        sectionArray.append(section.toJson());
    return QJsonObject{{QStringLiteral("sections"), sectionArray}};
}

Arc Arc::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("Arc"));
    Arc arc;
    for (const QJsonValue& section : json::requiredArray(object, QStringLiteral("sections")))
        arc.sections.append(StorySection::fromJson(section));
    return arc;
}

} // namespace ovrin

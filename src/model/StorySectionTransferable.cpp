/*
 * Packs a story section and its blocks into bytes for a transfer and unpacks them again. Encoding
 * goes from record to JSON object to compact text, and decoding runs the same path backwards, so
 * the keys in toJson and fromJson have to agree.
 */
#include "model/StorySectionTransferable.h"

#include "model/TransferType.h"
#include "platform/Json.h"

#include <QJsonArray>

namespace ovrin {

QString StorySectionTransferable::contentType() { return TransferType::storySection(); }

QJsonObject StorySectionTransferable::toJson() const
{
    QJsonArray blockArray;
    for (const StoryBlock& block : blocks)
        blockArray.append(block.toJson());
    QJsonObject object{{QStringLiteral("sectionId"), json::uuidText(sectionId)},
                       {QStringLiteral("sourceSectionIndex"), sourceSectionIndex},
                       {QStringLiteral("sectionType"), sectionType.toJson()},
                       {QStringLiteral("isTransient"), isTransient},
                       {QStringLiteral("blocks"), blockArray}};
    // Added after the braces because this key is optional, and an initializer list cannot leave an
    // entry out.
    json::setOptional(object, QStringLiteral("sourceSectionId"), sourceSectionId, json::uuidText);
    return object;
}

StorySectionTransferable StorySectionTransferable::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("StorySectionTransferable"));
    StorySectionTransferable record;
    record.sectionId = json::requiredUuid(object, QStringLiteral("sectionId"));
    // Not range-checked here: -1 is a valid value, so test it before using it as a list index.
    record.sourceSectionIndex = json::requiredInt(object, QStringLiteral("sourceSectionIndex"));
    record.sectionType = StorySectionType::fromJson(json::required(object, QStringLiteral("sectionType")));
    record.isTransient = json::requiredBool(object, QStringLiteral("isTransient"));
    // The blocks come back with the ids they were written with; no new ones are made.
    for (const QJsonValue& block : json::requiredArray(object, QStringLiteral("blocks")))
        record.blocks.append(StoryBlock::fromJson(block));
    record.sourceSectionId = json::optionalUuid(object, QStringLiteral("sourceSectionId"));
    return record;
}

QByteArray StorySectionTransferable::encode() const { return json::compact(toJson()); }
StorySectionTransferable StorySectionTransferable::decode(const QByteArray& data)
{
    // Nothing is caught here, so a failure reaches the caller and no half-filled record is
    // returned.
    return fromJson(json::parse(data));
}

} // namespace ovrin

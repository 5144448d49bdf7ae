/*
 * Turns copied blocks and slides into JSON and back. Each record writes its list as an array under
 * a fixed key and reads it back in the same order, leaving the form of an entry to SerializedBlock
 * or Slide. The key names must match between toJson and fromJson.
 */
#include "editor/ClipboardRecords.h"

#include "platform/Json.h"

#include <QJsonArray>

namespace ovrin {

ContentBlockClipboardData ContentBlockClipboardData::of(const QList<ContentBlock>& blocks, const QUuid& sourceSlideId)
{
    ContentBlockClipboardData data;
    data.sourceSlideId = sourceSlideId;
    // Appending in turn keeps the caller's order, which is then the order on the clipboard.
    for (const ContentBlock& block : blocks)
        data.blocks.append(SerializedBlock::of(block));
    return data;
}

QJsonObject ContentBlockClipboardData::toJson() const
{
    QJsonArray entries;
    for (const SerializedBlock& entry : blocks)
        entries.append(entry.toJson());
    return QJsonObject{{QStringLiteral("blocks"), entries},
                       {QStringLiteral("sourceSlideId"), json::uuidText(sourceSlideId)}};
}

ContentBlockClipboardData ContentBlockClipboardData::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("ContentBlockClipboardData"));
    ContentBlockClipboardData data;
    // An exception from an entry leaves the function before data is returned, so a caller gets no
    // half-read record.
    for (const QJsonValue& entry : json::requiredArray(object, QStringLiteral("blocks")))
        data.blocks.append(SerializedBlock::fromJson(entry));
    data.sourceSlideId = json::requiredUuid(object, QStringLiteral("sourceSlideId"));
    return data;
}

QJsonObject SlideClipboardData::toJson() const
{
    QJsonArray array;
    for (const Slide& slide : slides)
        array.append(slide.toJson());
    return QJsonObject{{QStringLiteral("slides"), array}};
}

SlideClipboardData SlideClipboardData::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("SlideClipboardData"));
    SlideClipboardData data;
    // One slide is appended per array entry, so a slide that lost blocks in decoding still keeps
    // its place.
    for (const QJsonValue& slide : json::requiredArray(object, QStringLiteral("slides")))
        data.slides.append(Slide::fromJson(slide));
    return data;
}

} // namespace ovrin

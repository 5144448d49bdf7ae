/*
 * Turns a drag's origin into compact JSON bytes and back. encode goes through toJson, and decode
 * parses the bytes and hands the result to fromJson.
 */
#include "model/ContentBlockTransferable.h"

#include "model/TransferType.h"
#include "platform/Json.h"

namespace ovrin {

QString ContentBlockTransferable::contentType() { return TransferType::contentBlock(); }

QJsonObject ContentBlockTransferable::toJson() const
{
    // These keys must match the ones fromJson asks for; the block type goes out as its text, such
    // as "quote".
    return QJsonObject{{QStringLiteral("blockId"), json::uuidText(blockId)},
                       {QStringLiteral("sourceSlideId"), json::uuidText(sourceSlideId)},
                       {QStringLiteral("sourceBlockIndex"), sourceBlockIndex},
                       {QStringLiteral("blockType"), blockType.toJson()}};
}

ContentBlockTransferable ContentBlockTransferable::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("ContentBlockTransferable"));
    // Values are assigned by position, so they must keep the order of the struct's fields.
    // Swapping the two UUIDs would still compile.
    return ContentBlockTransferable{json::requiredUuid(object, QStringLiteral("blockId")),
                                    json::requiredUuid(object, QStringLiteral("sourceSlideId")),
                                    json::requiredInt(object, QStringLiteral("sourceBlockIndex")),
                                    BlockType::fromJson(json::required(object, QStringLiteral("blockType")))};
}

QByteArray ContentBlockTransferable::encode() const { return json::compact(toJson()); }
ContentBlockTransferable ContentBlockTransferable::decode(const QByteArray& data) { return fromJson(json::parse(data)); }

} // namespace ovrin

/*
 * Wraps a content block as its type plus its own JSON bytes, and unwraps it in two stages.
 * fromJson() checks only the envelope and the Base64; the bytes are parsed as a block when block()
 * is called. A caller can therefore read a whole list first and handle a bad block on its own.
 */
#include "model/SerializedBlock.h"

#include "platform/Json.h"

namespace ovrin {

SerializedBlock SerializedBlock::of(const ContentBlock& block)
{
    return SerializedBlock{block.type(), json::compact(block.toJson())};
}

ContentBlock SerializedBlock::block() const
{
    return ContentBlock::fromJson(blockType, json::parse(data));
}

QJsonObject SerializedBlock::toJson() const
{
    return QJsonObject{{QStringLiteral("blockType"), blockType.toJson()},
                       {QStringLiteral("data"), json::base64Text(data)}};
}

SerializedBlock SerializedBlock::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("SerializedBlock"));
    const BlockType type = BlockType::fromJson(json::required(object, QStringLiteral("blockType")));
    const auto data = json::parseBase64(json::requiredString(object, QStringLiteral("data")));
    if (!data)
        throw json::DecodingError(QStringLiteral("Encountered Data is not valid Base64."));
    return SerializedBlock{type, *data};
}

} // namespace ovrin

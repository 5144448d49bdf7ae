/*
 * Stores an image block as a JSON object, reads it back with its sizes held in range, and compares
 * two blocks.
 */
#include "model/ImageBlock.h"

#include "model/ModelRanges.h"
#include "platform/Json.h"
#include "platform/Text.h"

namespace ovrin {

QJsonObject ImageBlock::toJson() const
{
    return QJsonObject{{QStringLiteral("id"), json::uuidText(id)},
                       {QStringLiteral("contentAlignment"), contentAlignment.toJson()},
                       {QStringLiteral("imagePath"), imagePath},
                       {QStringLiteral("imageHeight"), imageHeight},
                       {QStringLiteral("cornerRadius"), cornerRadius}};
}

ImageBlock ImageBlock::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("ImageBlock"));
    ImageBlock block;
    block.id = json::requiredUuid(object, QStringLiteral("id"));
    block.contentAlignment = ContentAlignment::fromJson(json::required(object, QStringLiteral("contentAlignment")));
    block.imagePath = json::requiredString(object, QStringLiteral("imagePath"));
    block.imageHeight = json::requiredDouble(object, QStringLiteral("imageHeight"));
    block.cornerRadius = json::requiredDouble(object, QStringLiteral("cornerRadius"));
    // Comes last because it works on the sizes just read: a height of -5 becomes 0 and a corner
    // radius of 80 becomes 50.
    ModelRanges::hold(block);
    return block;
}

// Written out rather than defaulted because the path is compared through text::canonicallyEqual,
// not QString's own ==. The sizes are compared exactly, with no tolerance.
bool operator==(const ImageBlock& a, const ImageBlock& b)
{
    return a.id == b.id && a.contentAlignment == b.contentAlignment && text::canonicallyEqual(a.imagePath, b.imagePath)
        && a.imageHeight == b.imageHeight && a.cornerRadius == b.cornerRadius;
}

} // namespace ovrin

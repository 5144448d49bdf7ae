/*
 * Reads a reply from the outside in: the response reads its slides and each slide its blocks, with
 * listOf handling the elements. A fault in one block therefore fails the whole reply, and no
 * partial result is returned. Labels and colours stay raw text here; ContentMasterService
 * interprets them later.
 */
#include "director/ContentMasterResponse.h"

#include "director/ActionCoding.h"
#include "platform/Json.h"

namespace ovrin {

BlockCM BlockCM::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("BlockCM"));
    // Braced values are evaluated left to right, so with several keys missing the first one in
    // this order is reported.
    return BlockCM{json::requiredString(object, QStringLiteral("id")), json::requiredString(object, QStringLiteral("type")),
                   json::requiredString(object, QStringLiteral("contentAlignment")),
                   json::requiredString(object, QStringLiteral("content")),
                   json::optionalString(object, QStringLiteral("overrideColor"))};
}

SlideCM SlideCM::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("SlideCM"));
    // A missing "usesAltScheme" stays distinct from false until makeSlide picks the default.
    return SlideCM{json::requiredString(object, QStringLiteral("id")),
                   json::requiredString(object, QStringLiteral("contentArrangement")),
                   json::optionalBool(object, QStringLiteral("usesAltScheme")),
                   json::optionalString(object, QStringLiteral("overrideBackgroundColor")),
                   actioncoding::listOf<BlockCM>(json::requiredArray(object, QStringLiteral("blocks")))};
}

ContentMasterResponse ContentMasterResponse::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("ContentMasterResponse"));
    return ContentMasterResponse{json::requiredString(object, QStringLiteral("storyBlockId")),
                                 actioncoding::listOf<SlideCM>(json::requiredArray(object, QStringLiteral("slides")))};
}

} // namespace ovrin

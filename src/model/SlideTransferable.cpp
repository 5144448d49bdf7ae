/*
 * Carries a reference to a dragged slide as compact JSON bytes. encode() and decode() go through
 * toJson() and fromJson(), so both directions depend on the same three keys.
 */
#include "model/SlideTransferable.h"

#include "model/TransferType.h"
#include "platform/Json.h"

namespace ovrin {

QString SlideTransferable::contentType() { return TransferType::slide(); }

QJsonObject SlideTransferable::toJson() const
{
    return QJsonObject{{QStringLiteral("slideId"), json::uuidText(slideId)},
                       {QStringLiteral("sourceBlockId"), json::uuidText(sourceBlockId)},
                       {QStringLiteral("sourceSlideIndex"), sourceSlideIndex}};
}

SlideTransferable SlideTransferable::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("SlideTransferable"));
    // Filled in the order the members are declared; the two ids share a type, so swapping them
    // would compile. The index is not compared with any arc here, so check it before indexing with
    // it.
    return SlideTransferable{json::requiredUuid(object, QStringLiteral("slideId")),
                             json::requiredUuid(object, QStringLiteral("sourceBlockId")),
                             json::requiredInt(object, QStringLiteral("sourceSlideIndex"))};
}

QByteArray SlideTransferable::encode() const { return json::compact(toJson()); }
SlideTransferable SlideTransferable::decode(const QByteArray& data) { return fromJson(json::parse(data)); }

} // namespace ovrin

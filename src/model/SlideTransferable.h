#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QUuid>

namespace ovrin {

// A slide thumbnail dragged in the slides sidebar: where it came from, not its content.
struct SlideTransferable {
    QUuid slideId;
    QUuid sourceBlockId;
    qint64 sourceSlideIndex = 0;

    static QString contentType();

    QJsonObject toJson() const;
    static SlideTransferable fromJson(const QJsonValue& value);
    // The transfer data: compact JSON. decode throws json::DecodingError.
    QByteArray encode() const;
    static SlideTransferable decode(const QByteArray& data);
};

} // namespace ovrin

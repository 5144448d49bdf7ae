#pragma once

#include "model/BlockType.h"

#include <QByteArray>
#include <QJsonObject>
#include <QUuid>

namespace ovrin {

// A content block dragged on the slide canvas: where it came from, not its content.
struct ContentBlockTransferable {
    QUuid blockId;
    QUuid sourceSlideId;
    qint64 sourceBlockIndex = 0;
    BlockType blockType;

    static QString contentType();

    QJsonObject toJson() const;
    static ContentBlockTransferable fromJson(const QJsonValue& value);
    // The transfer data: compact JSON. decode throws json::DecodingError.
    QByteArray encode() const;
    static ContentBlockTransferable decode(const QByteArray& data);
};

} // namespace ovrin

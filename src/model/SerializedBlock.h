#pragma once

#include "model/BlockType.h"
#include "model/ContentBlock.h"

#include <QByteArray>
#include <QJsonObject>

namespace ovrin {

// One block inside a slide's JSON form: its type beside its own JSON as UTF-8 bytes,
// so that a list of blocks of different kinds reads back.
struct SerializedBlock {
    BlockType blockType;
    QByteArray data;

    // The block's type beside its own compact JSON.
    static SerializedBlock of(const ContentBlock& block);
    // The data read as the kind blockType names (the type chooses the decoder only);
    // throws json::DecodingError.
    ContentBlock block() const;

    // "data" is Base64 text.
    QJsonObject toJson() const;
    static SerializedBlock fromJson(const QJsonValue& value);
};

} // namespace ovrin

#pragma once

#include "model/BlockType.h"

#include <QByteArray>
#include <QJsonObject>

namespace ovrin {

// One block inside a slide's JSON form: its type beside its own JSON as UTF-8 bytes,
// so that a list of blocks of different kinds reads back.
struct SerializedBlock {
    BlockType blockType;
    QByteArray data;

    // "data" is Base64 text.
    QJsonObject toJson() const;
    static SerializedBlock fromJson(const QJsonValue& value);
};

} // namespace ovrin

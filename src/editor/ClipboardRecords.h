#pragma once

#include "model/SerializedBlock.h"
#include "model/Slide.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QUuid>

namespace ovrin {

// What a copy of content blocks puts on the clipboard under TransferType::contentBlock():
// the blocks in slide order and the slide they came from.
struct ContentBlockClipboardData {
    QList<SerializedBlock> blocks;
    QUuid sourceSlideId;

    static ContentBlockClipboardData of(const QList<ContentBlock>& blocks, const QUuid& sourceSlideId);

    QJsonObject toJson() const;
    // Throws json::DecodingError; an entry is only checked for its type and Base64 data.
    static ContentBlockClipboardData fromJson(const QJsonValue& value);
};

// What a copy of slides puts on the clipboard under TransferType::slide().
struct SlideClipboardData {
    QList<Slide> slides;

    QJsonObject toJson() const;
    // Throws json::DecodingError. Blocks whose data do not decode are left out.
    static SlideClipboardData fromJson(const QJsonValue& value);
};

} // namespace ovrin

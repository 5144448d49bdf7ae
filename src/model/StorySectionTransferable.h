#pragma once

#include "model/StoryBlock.h"
#include "model/StorySectionType.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QUuid>

#include <optional>

namespace ovrin {

// A story section dragged on the arc board, or loose story blocks dressed as one
// (transient: no section with sectionId exists). Carries the blocks whole.
struct StorySectionTransferable {
    QUuid sectionId;
    // -1 for a block taken from the library.
    qint64 sourceSectionIndex = 0;
    StorySectionType sectionType;
    bool isTransient = false;
    QList<StoryBlock> blocks;
    // Absent when the blocks come from no section.
    std::optional<QUuid> sourceSectionId;

    static QString contentType();

    QJsonObject toJson() const;
    static StorySectionTransferable fromJson(const QJsonValue& value);
    // The transfer data: compact JSON. decode throws json::DecodingError.
    QByteArray encode() const;
    static StorySectionTransferable decode(const QByteArray& data);
};

} // namespace ovrin

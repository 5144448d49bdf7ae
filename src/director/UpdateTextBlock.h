#pragma once

#include "director/ActionValidationError.h"
#include "model/BlockType.h"
#include "model/ContentAlignment.h"
#include "model/Presentation.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace ovrin {

// Changes the content, style or alignment of one text block; an absent new value keeps the old one.
// The old values record the block as it was when the action was made.
struct UpdateTextBlock {
    QUuid id;
    QUuid slideId;
    QUuid blockId;
    QString oldContent;
    BlockType oldType;
    ContentAlignment oldAlignment;
    std::optional<QString> newContent;
    std::optional<BlockType> newType;
    std::optional<ContentAlignment> newAlignment;

    std::optional<ActionValidationError> validate(const Presentation& presentation) const;
    // Changes the presentation, or throws ActionValidationError and leaves it as it was.
    void apply(Presentation& presentation) const;

    QJsonObject toJson() const;
    static UpdateTextBlock fromJson(const QJsonValue& value);

    friend bool operator==(const UpdateTextBlock& a, const UpdateTextBlock& b);
};

} // namespace ovrin

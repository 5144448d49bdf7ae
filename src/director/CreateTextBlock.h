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

// Adds a new text block to a slide, after a given block or last.
struct CreateTextBlock {
    QUuid id;
    QUuid slideId;
    QString content;
    BlockType blockType = BlockType::body;
    ContentAlignment alignment;
    std::optional<QUuid> insertAfterBlockId;

    std::optional<ActionValidationError> validate(const Presentation& presentation) const;
    // Changes the presentation, or throws ActionValidationError and leaves it as it was.
    void apply(Presentation& presentation) const;

    QJsonObject toJson() const;
    static CreateTextBlock fromJson(const QJsonValue& value);

    friend bool operator==(const CreateTextBlock& a, const CreateTextBlock& b);
};

} // namespace ovrin

#pragma once

#include "director/ActionValidationError.h"
#include "model/Presentation.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace ovrin {

// Moves a content block of any kind to another position on its own slide.
struct MoveTextBlock {
    QUuid id;
    QUuid slideId;
    QUuid blockId;
    qint64 fromIndex = 0;
    // The block's position after the move.
    qint64 toIndex = 0;

    std::optional<ActionValidationError> validate(const Presentation& presentation) const;
    // Changes the presentation, or throws ActionValidationError and leaves it as it was.
    void apply(Presentation& presentation) const;

    QJsonObject toJson() const;
    static MoveTextBlock fromJson(const QJsonValue& value);

    friend bool operator==(const MoveTextBlock& a, const MoveTextBlock& b);
};

} // namespace ovrin

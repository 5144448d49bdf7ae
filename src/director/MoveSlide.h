#pragma once

#include "director/ActionValidationError.h"
#include "model/Presentation.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace ovrin {

// Moves a slide into a story block, its own or another, at a position or last.
struct MoveSlide {
    QUuid id;
    QUuid slideId;
    QUuid targetStoryBlockId;
    // Counted after the slide has left its old place.
    std::optional<qint64> targetIndex;

    std::optional<ActionValidationError> validate(const Presentation& presentation) const;
    // Changes the presentation, or throws ActionValidationError and leaves it as it was.
    void apply(Presentation& presentation) const;

    QJsonObject toJson() const;
    static MoveSlide fromJson(const QJsonValue& value);

    friend bool operator==(const MoveSlide& a, const MoveSlide& b);
};

} // namespace ovrin

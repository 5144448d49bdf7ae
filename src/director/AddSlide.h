#pragma once

#include "director/ActionValidationError.h"
#include "model/Presentation.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace ovrin {

// Puts a complete slide into a story block, after a given slide or last.
struct AddSlide {
    QUuid id;
    QUuid storyBlockId;
    std::optional<QUuid> insertAfterSlideId;
    Slide slide;

    std::optional<ActionValidationError> validate(const Presentation& presentation) const;
    // Changes the presentation, or throws ActionValidationError and leaves it as it was.
    void apply(Presentation& presentation) const;

    QJsonObject toJson() const;
    static AddSlide fromJson(const QJsonValue& value);

    friend bool operator==(const AddSlide& a, const AddSlide& b);
};

} // namespace ovrin

#pragma once

#include "director/ActionValidationError.h"
#include "model/Presentation.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace ovrin {

// Deletes one slide.
struct RemoveSlide {
    QUuid id;
    QUuid slideId;

    std::optional<ActionValidationError> validate(const Presentation& presentation) const;
    // Changes the presentation, or throws ActionValidationError and leaves it as it was.
    void apply(Presentation& presentation) const;

    QJsonObject toJson() const;
    static RemoveSlide fromJson(const QJsonValue& value);

    friend bool operator==(const RemoveSlide& a, const RemoveSlide& b);
};

} // namespace ovrin

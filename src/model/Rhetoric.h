#pragma once

#include "model/RhetoricValue.h"

#include <QJsonObject>

namespace ovrin {

// The ethos, logos and pathos weighting of a story beat.
struct Rhetoric {
    RhetoricValue ethos;
    RhetoricValue logos;
    RhetoricValue pathos;

    QJsonObject toJson() const;
    static Rhetoric fromJson(const QJsonValue& value);

    friend bool operator==(const Rhetoric&, const Rhetoric&) = default;
};

} // namespace ovrin

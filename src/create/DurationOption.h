#pragma once

#include "model/PresentationDuration.h"

#include <QString>
#include <QUuid>

namespace ovrin {

// One talk length as the wizard shows it. Equal when the stored text and the description
// are equal: the id (fresh for every option) and the symbol take no part.
struct DurationOption {
    explicit DurationOption(PresentationDuration duration);

    QUuid id;
    QString icon;
    QString duration;
    QString description;

    friend bool operator==(const DurationOption& a, const DurationOption& b)
    {
        return a.duration == b.duration && a.description == b.description;
    }
};

} // namespace ovrin

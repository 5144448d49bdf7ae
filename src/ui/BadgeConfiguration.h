#pragma once

#include <QColor>
#include <QList>
#include <QString>

namespace ovrin {

// What a membership badge shows; every value comes from the caller, the activation date
// already formatted. All sizes of the card derive from cardWidth.
struct BadgeConfiguration {
    QString name;
    QString subtitle;
    QString activatedDate;
    QString badgeID;
    QColor subtitleColor;
    QList<QColor> gradientColors;
    QColor lanyardColor;
    double cardWidth = 0;
    double lanyardHeight = 0;

    friend bool operator==(const BadgeConfiguration&, const BadgeConfiguration&) = default;
};

} // namespace ovrin

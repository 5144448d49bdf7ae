#pragma once

#include "theme/Theme.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

namespace ovrin {

// One stored custom theme. Dates are kept as stored: seconds since 2001-01-01 00:00:00 UTC
// with a fraction, so an entry read and written again keeps its exact values.
struct CustomThemeEntry {
    QUuid id;
    QString name;
    Theme theme;
    double createdAt = 0;
    double modifiedAt = 0;

    // Seconds between 1970-01-01 and 2001-01-01, the origin of the stored dates.
    static constexpr double referenceOffset = 978307200;
    static double referenceSeconds(const QDateTime& date);
    static QDateTime date(double referenceSeconds);

    // Members "id", "name", "theme", "createdAt", "modifiedAt".
    QJsonObject toJson() const;
    // All five members are required; others are ignored. Throws json::DecodingError.
    static CustomThemeEntry fromJson(const QJsonValue& value);

    friend bool operator==(const CustomThemeEntry&, const CustomThemeEntry&) = default;
};

} // namespace ovrin

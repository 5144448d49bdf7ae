/*
 * Converts a stored custom theme to and from JSON, and dates between QDateTime and the stored
 * seconds.
 */
#include "themes/CustomThemeEntry.h"

#include "platform/Json.h"

namespace ovrin {

double CustomThemeEntry::referenceSeconds(const QDateTime& date)
{
    // 2001-01-01 00:00:01.500 UTC is 978307201500 ms since 1970, which gives 1.5.
    return double(date.toMSecsSinceEpoch()) / 1000.0 - referenceOffset;
}

QDateTime CustomThemeEntry::date(double referenceSeconds)
{
    // Rounded, not cut off, so that a product falling just below a whole millisecond is not one
    // too low. Finer fractions are lost here, so toJson() writes the stored doubles and never goes
    // through a QDateTime.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround((referenceSeconds + referenceOffset) * 1000.0)),
                                          Qt::UTC);
}

QJsonObject CustomThemeEntry::toJson() const
{
    return {
        {QStringLiteral("id"), json::uuidText(id)},
        {QStringLiteral("name"), name},
        {QStringLiteral("theme"), theme.toJson()},
        {QStringLiteral("createdAt"), createdAt},
        {QStringLiteral("modifiedAt"), modifiedAt},
    };
}

CustomThemeEntry CustomThemeEntry::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("CustomThemeEntry"));
    CustomThemeEntry entry;
    entry.id = json::requiredUuid(object, QStringLiteral("id"));
    entry.name = json::requiredString(object, QStringLiteral("name"));
    entry.theme = Theme::fromJson(json::required(object, QStringLiteral("theme")));
    entry.createdAt = json::requiredDouble(object, QStringLiteral("createdAt"));
    entry.modifiedAt = json::requiredDouble(object, QStringLiteral("modifiedAt"));
    return entry;
}

} // namespace ovrin

/*
 * Converts the reminder records to JSON objects and back. Each reader first takes the value as an
 * object, passing a label for the record, then picks its fields by key through the json helpers. A
 * key must be spelled alike in a record's writer and its reader, or what one writes the other does
 * not find.
 */
#include "backend/ReminderRecords.h"

#include "platform/Json.h"

namespace ovrin {

QJsonObject ScheduleReminderRequest::toJson() const
{
    // Both keys are written in every case, so an unknown day goes out as an empty string and not
    // as a missing key.
    return QJsonObject{{QStringLiteral("date"), date}, {QStringLiteral("topic"), topic}};
}

ScheduleReminderRequest ScheduleReminderRequest::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("reminder request"));
    // The values fill the members in declaration order; both are strings, so swapping them would
    // still compile.
    return ScheduleReminderRequest{json::requiredString(object, QStringLiteral("date")),
                                   json::requiredString(object, QStringLiteral("topic"))};
}

QJsonObject ReminderStatusResponse::toJson() const
{
    QJsonObject object{{QStringLiteral("hasReminder"), hasReminder}, {QStringLiteral("showBanner"), showBanner}};
    json::setOptional(object, QStringLiteral("daysUntil"), daysUntil, [](qint64 days) { return QJsonValue(days); });
    json::setOptional(object, QStringLiteral("topic"), topic, [](const QString& text) { return QJsonValue(text); });
    json::setOptional(object, QStringLiteral("date"), date, [](const QString& text) { return QJsonValue(text); });
    return object;
}

ReminderStatusResponse ReminderStatusResponse::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("reminder status"));
    ReminderStatusResponse status;
    status.hasReminder = json::requiredBool(object, QStringLiteral("hasReminder"));
    status.showBanner = json::requiredBool(object, QStringLiteral("showBanner"));
    status.daysUntil = json::optionalInt(object, QStringLiteral("daysUntil"));
    status.topic = json::optionalString(object, QStringLiteral("topic"));
    status.date = json::optionalString(object, QStringLiteral("date"));
    return status;
}

QJsonObject ReminderMessageResponse::toJson() const
{
    return QJsonObject{{QStringLiteral("message"), message}};
}

ReminderMessageResponse ReminderMessageResponse::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("reminder reply"));
    return ReminderMessageResponse{json::requiredString(object, QStringLiteral("message"))};
}

} // namespace ovrin

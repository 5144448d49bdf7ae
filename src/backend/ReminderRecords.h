#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// Records of the reminder endpoints, with camelCase field names; the backend client converts
// the keys to and from snake_case. Each can be written and read.
namespace ovrin {

// The talk to be reminded of: its day as the caller gives it ("yyyy-MM-dd", or empty when the
// user does not know it) and its topic.
struct ScheduleReminderRequest {
    QString date;
    QString topic;

    friend bool operator==(const ScheduleReminderRequest&, const ScheduleReminderRequest&) = default;
    QJsonObject toJson() const;
    static ScheduleReminderRequest fromJson(const QJsonValue& value);
};

struct ReminderStatusResponse {
    bool hasReminder = false;
    bool showBanner = false;
    std::optional<qint64> daysUntil;
    std::optional<QString> topic;
    // Kept as the backend's text; never read as a date.
    std::optional<QString> date;

    friend bool operator==(const ReminderStatusResponse&, const ReminderStatusResponse&) = default;
    QJsonObject toJson() const;
    static ReminderStatusResponse fromJson(const QJsonValue& value);
};

// The reply of scheduling and of dismissing the banner.
struct ReminderMessageResponse {
    QString message;

    friend bool operator==(const ReminderMessageResponse&, const ReminderMessageResponse&) = default;
    QJsonObject toJson() const;
    static ReminderMessageResponse fromJson(const QJsonValue& value);
};

} // namespace ovrin

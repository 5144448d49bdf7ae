#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// The JSON conventions of the account, reminder, statistics and analytics endpoints:
// records are written with their field names (camelCase) and the keys are converted to
// snake_case on the wire; reply keys are converted back before records read them.
namespace ovrin::backend {

// "hasReminder" -> "has_reminder"; a run of capitals is one word ("userID" -> "user_id").
QString snakeCaseKey(const QString& key);
// "has_reminder" -> "hasReminder"; keys without inner underscores stay as they are.
QString camelCaseKey(const QString& key);

// The same conversions applied to every key of every object inside a value.
QJsonValue convertKeysToSnakeCase(const QJsonValue& value);
QJsonValue convertKeysFromSnakeCase(const QJsonValue& value);

// Dates travel as RFC 3339 text. Writing: UTC, whole seconds, "Z". Reading accepts
// fractional seconds or none, and "Z" or an hours:minutes offset; anything else throws
// json::DecodingError "Cannot decode date: " followed by the text.
QString dateText(const QDateTime& date);
QDateTime readDate(const QJsonValue& value, const QString& what);
QDateTime requiredDate(const QJsonObject& object, const QString& key);

} // namespace ovrin::backend

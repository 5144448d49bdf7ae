#pragma once

#include "platform/Json.h"
#include "platform/Text.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

// JSON plumbing shared by the edit actions, their groups, the chat records and the Director
// services' records.
namespace ovrin::actioncoding {

// The one key of an enumeration-with-payload object that names a case; keys that name no
// case are ignored. None or several: DecodingError "Invalid number of keys found, expected one."
QString caseKey(const QJsonObject& object, const QStringList& caseNames);

// {"<caseName>": {"_0": payload}} and its reading: the case's value must be an object holding "_0".
QJsonObject withPayload(const QString& caseName, const QJsonValue& payload);
QJsonValue payload(const QJsonObject& object, const QString& caseName);

// An optional value of a type with fromJson; a missing key and null are absent.
template <typename T>
std::optional<T> optional(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return T::fromJson(value);
}

// A list of records with toJson, and a list read strictly with T::fromJson.
template <typename T>
QJsonArray arrayOf(const QList<T>& records)
{
    QJsonArray array;
    for (const T& record : records)
        array.append(record.toJson());
    return array;
}

template <typename T>
QList<T> listOf(const QJsonArray& array)
{
    QList<T> records;
    records.reserve(array.size());
    for (const QJsonValue& value : array)
        records.append(T::fromJson(value));
    return records;
}

// Optional texts are equal when both are absent or both hold canonically equal texts.
inline bool sameText(const std::optional<QString>& a, const std::optional<QString>& b)
{
    return a && b ? text::canonicallyEqual(*a, *b) : a.has_value() == b.has_value();
}

} // namespace ovrin::actioncoding

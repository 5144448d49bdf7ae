#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <optional>

// Helpers shared by every stored JSON form.
namespace ovrin::json {

// Raised by readers when a JSON value does not have the expected shape.
class DecodingError : public Error {
public:
    using Error::Error;
};

// UUIDs: 36 characters in groups 8-4-4-4-12, written upper case, read in either case.
QString uuidText(const QUuid& id);
std::optional<QUuid> parseUuid(const QString& text);

// Dates: ISO 8601 internet date and time in UTC with whole seconds ("2025-03-14T09:26:53Z").
// Reading accepts "Z" or a numeric offset and no fractional seconds.
QString dateText(const QDateTime& date);
std::optional<QDateTime> parseDate(const QString& text);
// The same form with exactly three digits of milliseconds ("2025-03-14T09:26:53.120Z"), for
// in-memory records whose dates must read back equal to themselves.
QString dateTextWithMilliseconds(const QDateTime& date);
std::optional<QDateTime> parseDateWithMilliseconds(const QString& text);

// Byte data: standard Base64 with "=" padding and no line breaks.
QString base64Text(const QByteArray& data);
std::optional<QByteArray> parseBase64(const QString& text);

// Serialisation. Object keys come out in ascending order at every depth.
QByteArray pretty(const QJsonValue& value);
QByteArray compact(const QJsonValue& value);
// Parses a complete JSON text of any kind (object, array or scalar); throws DecodingError.
QJsonValue parse(const QByteArray& bytes);

// Absent optionals are left out, never written as null.
template <typename T, typename ToJson>
void setOptional(QJsonObject& object, const QString& key, const std::optional<T>& value, ToJson toJson)
{
    if (value)
        object.insert(key, toJson(*value));
}

// Strict readers for one key of an object: a missing key or a value of the wrong kind
// throws DecodingError naming the key. The "optional" forms treat a missing key and null as absent.
QJsonValue required(const QJsonObject& object, const QString& key);
QString requiredString(const QJsonObject& object, const QString& key);
bool requiredBool(const QJsonObject& object, const QString& key);
double requiredDouble(const QJsonObject& object, const QString& key);
qint64 requiredInt(const QJsonObject& object, const QString& key);
QJsonObject requiredObject(const QJsonObject& object, const QString& key);
QJsonArray requiredArray(const QJsonObject& object, const QString& key);
QUuid requiredUuid(const QJsonObject& object, const QString& key);
QDateTime requiredDateWithMilliseconds(const QJsonObject& object, const QString& key);

std::optional<QString> optionalString(const QJsonObject& object, const QString& key);
std::optional<bool> optionalBool(const QJsonObject& object, const QString& key);
std::optional<double> optionalDouble(const QJsonObject& object, const QString& key);
std::optional<qint64> optionalInt(const QJsonObject& object, const QString& key);
std::optional<QJsonObject> optionalObject(const QJsonObject& object, const QString& key);
std::optional<QJsonArray> optionalArray(const QJsonObject& object, const QString& key);
std::optional<QUuid> optionalUuid(const QJsonObject& object, const QString& key);

// Value conversions with the same strictness, for array elements and nested values.
QString toString(const QJsonValue& value, const QString& what);
bool toBool(const QJsonValue& value, const QString& what);
double toDouble(const QJsonValue& value, const QString& what);
// Integers: a whole number read from JSON text is exact over the whole signed 64-bit range;
// a fraction, or a number beyond 64 bits, fails. A double made in code must be whole and
// inside the range a double represents exactly.
qint64 toInt(const QJsonValue& value, const QString& what);
QJsonObject toObject(const QJsonValue& value, const QString& what);
QJsonArray toArray(const QJsonValue& value, const QString& what);
QUuid toUuid(const QJsonValue& value, const QString& what);

} // namespace ovrin::json

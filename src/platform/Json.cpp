/*
 * Converts UUIDs, dates and base64 to and from text in strict forms, writes and parses JSON, and
 * reads typed values out of parsed objects. The text parsers return none for bad input, while
 * parse() and the typed readers throw DecodingError with a message that names the value at fault.
 * A required reader looks up the key with required() and hands the value to the matching
 * converter, such as toString(); an optional reader uses the same converter but first turns a
 * missing key or a null into none. Top-level scalars take a detour through a one-element array,
 * both in writing and in parsing.
 */
#include "platform/Json.h"

#include <QCborValue>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace ovrin::json {

namespace {

bool isHex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

const char* kindName(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null: return "null";
    case QJsonValue::Bool: return "a boolean";
    case QJsonValue::Double: return "a number";
    case QJsonValue::String: return "a string";
    case QJsonValue::Array: return "an array";
    case QJsonValue::Object: return "an object";
    case QJsonValue::Undefined: return "nothing";
    }
    return "nothing";
}

// Never returns, so the converters can read the value right after their check. A number under
// "title" gives: Expected a string for "title" but found a number.
[[noreturn]] void mismatch(const QString& what, const char* expected, const QJsonValue& value)
{
    // All three texts go into one arg() call, which replaces the places in a single pass: a key
    // that itself contains "%3" is left as it is.
    throw DecodingError(QStringLiteral("Expected %1 for \"%2\" but found %3.")
                            .arg(QLatin1String(expected), what, QLatin1String(kindName(value))));
}

} // namespace

QString uuidText(const QUuid& id)
{
    // Qt writes the digits in lower case; the text form here is upper case. parseUuid() reads
    // either.
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> parseUuid(const QString& text)
{
    // The form is checked by hand since QUuid::fromString() also accepts others, such as one in
    // braces.
    if (text.size() != 36)
        return std::nullopt;
    for (int i = 0; i < 36; ++i) {
        // The places of the dashes between groups of 8, 4, 4, 4 and 12 digits; every other place
        // must be a hex digit.
        const bool dash = (i == 8 || i == 13 || i == 18 || i == 23);
        if (dash ? text[i] != u'-' : !isHex(text[i]))
            return std::nullopt;
    }
    return QUuid::fromString(text);
}

// Whole seconds in UTC: the milliseconds are cut off, not rounded, so 10:20:30.900 is written as
// 10:20:30Z.
QString dateText(const QDateTime& date)
{
    return date.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + u'Z';
}

// Takes a date and time with "Z" or a numeric offset, with or without its colon, and returns it in
// UTC. Text without a zone is refused instead of being read as local time, and so is a fraction of
// a second.
std::optional<QDateTime> parseDate(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})[Tt](\d{2}):(\d{2}):(\d{2})(?:([Zz])|([+-])(\d{2}):?(\d{2}))$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // The pattern checks digits only: 2024-02-30 gets past it and is refused here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    int offsetSeconds = 0;
    // Group 7 holds the "Z"; when it is empty, groups 8 to 10 hold the sign, hours and minutes of
    // the offset.
    if (m.captured(7).isEmpty()) {
        const int hours = m.captured(9).toInt();
        const int minutes = m.captured(10).toInt();
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        // Seconds east of UTC: "+02:00" gives 7200, so 12:00 there becomes 10:00 UTC, while
        // "-02:00" gives -7200 and 14:00.
        offsetSeconds = (hours * 3600 + minutes * 60) * (m.captured(8) == u'-' ? -1 : 1);
    }
    return QDateTime(date, time, QTimeZone(offsetSeconds)).toUTC();
}

QString dateTextWithMilliseconds(const QDateTime& date)
{
    return date.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + u'Z';
}

std::optional<QDateTime> parseDateWithMilliseconds(const QString& text)
{
    // The whole-second form with ".SSS" after the seconds.
    static const QRegularExpression pattern(QStringLiteral(R"(^(.{19})\.(\d{3})(.*)$)"));
    // Takes the fraction out and leaves the rest to parseDate(): "2024-05-01T10:20:30.250Z" is
    // read as "2024-05-01T10:20:30Z" plus 250 ms. The fraction must have exactly three digits: a
    // fourth stays in front of the zone and makes parseDate() refuse the text.
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const std::optional<QDateTime> seconds = parseDate(m.captured(1) + m.captured(3));
    if (!seconds)
        return std::nullopt;
    return seconds->addMSecs(m.captured(2).toInt());
}

QString base64Text(const QByteArray& data)
{
    return QString::fromLatin1(data.toBase64());
}

std::optional<QByteArray> parseBase64(const QString& text)
{
    // Padding is required: "TQ==" decodes to one byte, "TQ" is refused. Empty text passes and
    // gives empty bytes.
    if (text.size() % 4 != 0)
        return std::nullopt;
    for (const QChar c : text) {
        // Checked before toLatin1(), which would replace characters it can't represent.
        if (c.unicode() > 0x7f)
            return std::nullopt;
    }
    // With this option a character outside the alphabet is an error; by default Qt would skip it
    // and decode the rest.
    auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return *result;
}

namespace {

QByteArray serialise(const QJsonValue& value, QJsonDocument::JsonFormat format)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(format);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(format);
    // A scalar: write it as the single element of an array and take it out again.
    QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Drops the brackets: "[true]" has 6 bytes, and the 4 from index 1 are "true". The wrapping is
    // compact in either format, so no line breaks or indents are left around the scalar.
    return wrapped.mid(1, wrapped.size() - 2);
}

// Where the scalar that starts at `begin` ends: after a string's closing quote (or at the end
// of an unclosed one), else after the letters, digits and signs of a number or a literal; -1
// when nothing there starts a JSON value.
qsizetype scalarEnd(const QByteArray& bytes, qsizetype begin)
{
    // The caller passes the index of a byte that exists: parse() comes here only after finding one
    // that is not a space.
    const char first = bytes[begin];
    if (first == '"') {
        for (qsizetype i = begin + 1; i < bytes.size(); ++i) {
            // Skips the byte after a backslash, so an escaped quote doesn't end the string.
            if (bytes[i] == '\\')
                ++i;
            else if (bytes[i] == '"')
                return i + 1;
        }
        // The text is then wrapped without its closing quote, and the JSON parser reports the
        // error.
        return bytes.size();
    }
    if (!std::isdigit(uchar(first)) && !QByteArrayView("-tfn").contains(first))
        return -1;
    // Takes more than a valid number or literal may hold: "12abc" is one run, which the parser
    // then refuses as a whole.
    const auto end = std::find_if(bytes.begin() + begin, bytes.end(),
                                  [](char c) { return !std::isalnum(uchar(c)) && c != '+' && c != '-' && c != '.'; });
    return end - bytes.begin();
}

} // namespace

QByteArray pretty(const QJsonValue& value)
{
    return serialise(value, QJsonDocument::Indented);
}

QByteArray compact(const QJsonValue& value)
{
    return serialise(value, QJsonDocument::Compact);
}

QJsonValue parse(const QByteArray& bytes)
{
    const auto start = std::find_if(bytes.begin(), bytes.end(), [](char c) { return !std::isspace(uchar(c)); });
    const bool container = start != bytes.end() && (*start == '{' || *start == '[');
    QJsonParseError error;
    // Input that is empty or all spaces goes this way too, so that the parser supplies the error
    // for it.
    if (container || start == bytes.end()) {
        const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
        if (error.error == QJsonParseError::NoError)
            return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    } else {
        // A scalar at the top level, which the parser reads only inside an array: the scalar's
        // own text is copied into one, never the text around it.
        const qsizetype begin = start - bytes.begin();
        const qsizetype end = scalarEnd(bytes, begin);
        if (end < 0) {
            error.error = QJsonParseError::IllegalValue;
        } else if (std::any_of(bytes.begin() + end, bytes.end(), [](char c) { return !std::isspace(uchar(c)); })) {
            // Only spaces may follow the scalar. Text such as "1, 2" ends here; wrapped whole, it
            // would have been read as an array of two.
            error.error = QJsonParseError::GarbageAtEnd;
        } else {
            QByteArray wrapped;
            wrapped.reserve(end - begin + 2);
            // The text 42 becomes [42], from which the first element is returned below.
            wrapped.append('[').append(QByteArrayView(bytes).sliced(begin, end - begin)).append(']');
            const QJsonDocument document = QJsonDocument::fromJson(wrapped, &error);
            if (error.error == QJsonParseError::NoError && document.array().size() == 1)
                return document.array().first();
            if (error.error == QJsonParseError::NoError)
                error.error = QJsonParseError::GarbageAtEnd;
        }
    }
    // Each failure above ends here with its code in error, be it set by the parser or by hand.
    throw DecodingError(QStringLiteral("The data couldn't be read because it isn't in the correct format (%1).")
                            .arg(error.errorString()));
}

// Only a missing key throws. A key with an explicit null is returned as null, and the converter
// then refuses it as the wrong kind.
QJsonValue required(const QJsonObject& object, const QString& key)
{
    const auto it = object.constFind(key);
    if (it == object.constEnd())
        throw DecodingError(QStringLiteral("No value associated with key \"%1\".").arg(key));
    return it.value();
}

QString toString(const QJsonValue& value, const QString& what)
{
    if (!value.isString())
        mismatch(what, "a string", value);
    return value.toString();
}

bool toBool(const QJsonValue& value, const QString& what)
{
    if (!value.isBool())
        mismatch(what, "a boolean", value);
    return value.toBool();
}

double toDouble(const QJsonValue& value, const QString& what)
{
    if (!value.isDouble())
        mismatch(what, "a number", value);
    return value.toDouble();
}

qint64 toInt(const QJsonValue& value, const QString& what)
{
    // Refuses values that are not numbers before the integer forms are tried.
    const double d = toDouble(value, what);
    // The parser keeps a whole number that fits 64 bits as an integer: read it exactly.
    if (const QCborValue exact = QCborValue::fromJsonValue(value); exact.isInteger())
        return exact.toInteger();
    // Past this size a double can't hold every whole number, so its value may not be the one that
    // was written. Fractions such as 1.5 are refused as well.
    constexpr double limit = 9007199254740992.0; // 2^53
    if (!std::isfinite(d) || std::trunc(d) != d || d > limit || d < -limit)
        throw DecodingError(QStringLiteral("Expected a whole number for \"%1\".").arg(what));
    return qint64(d);
}

QJsonObject toObject(const QJsonValue& value, const QString& what)
{
    if (!value.isObject())
        mismatch(what, "an object", value);
    return value.toObject();
}

QJsonArray toArray(const QJsonValue& value, const QString& what)
{
    if (!value.isArray())
        mismatch(what, "an array", value);
    return value.toArray();
}

// Fails in two ways with different messages: the value is not a string, or the string is not a
// UUID in the form parseUuid() takes.
QUuid toUuid(const QJsonValue& value, const QString& what)
{
    const auto id = parseUuid(toString(value, what));
    if (!id)
        throw DecodingError(QStringLiteral("Attempted to decode UUID from invalid UUID string for \"%1\".").arg(what));
    return *id;
}

// In these readers the key serves twice: to find the value and to name it in the error message.
QString requiredString(const QJsonObject& o, const QString& key) { return toString(required(o, key), key); }
bool requiredBool(const QJsonObject& o, const QString& key) { return toBool(required(o, key), key); }
double requiredDouble(const QJsonObject& o, const QString& key) { return toDouble(required(o, key), key); }
qint64 requiredInt(const QJsonObject& o, const QString& key) { return toInt(required(o, key), key); }
QJsonObject requiredObject(const QJsonObject& o, const QString& key) { return toObject(required(o, key), key); }
QJsonArray requiredArray(const QJsonObject& o, const QString& key) { return toArray(required(o, key), key); }
QUuid requiredUuid(const QJsonObject& o, const QString& key) { return toUuid(required(o, key), key); }

QDateTime requiredDateWithMilliseconds(const QJsonObject& object, const QString& key)
{
    const auto date = parseDateWithMilliseconds(requiredString(object, key));
    if (!date)
        throw DecodingError(QStringLiteral("Expected date string to be ISO8601-formatted for \"%1\".").arg(key));
    return *date;
}

namespace {

// A missing key comes back as undefined and counts the same as a null. A value of the wrong kind
// is not treated as absent: the converter throws, so optionalInt() on a string is an error, not
// none.
template <typename T, typename Convert>
std::optional<T> optionalValue(const QJsonObject& object, const QString& key, Convert convert)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return convert(value, key);
}

} // namespace

std::optional<QString> optionalString(const QJsonObject& o, const QString& key) { return optionalValue<QString>(o, key, toString); }
std::optional<bool> optionalBool(const QJsonObject& o, const QString& key) { return optionalValue<bool>(o, key, toBool); }
std::optional<double> optionalDouble(const QJsonObject& o, const QString& key) { return optionalValue<double>(o, key, toDouble); }
std::optional<qint64> optionalInt(const QJsonObject& o, const QString& key) { return optionalValue<qint64>(o, key, toInt); }
std::optional<QJsonObject> optionalObject(const QJsonObject& o, const QString& key) { return optionalValue<QJsonObject>(o, key, toObject); }
std::optional<QJsonArray> optionalArray(const QJsonObject& o, const QString& key) { return optionalValue<QJsonArray>(o, key, toArray); }
std::optional<QUuid> optionalUuid(const QJsonObject& o, const QString& key) { return optionalValue<QUuid>(o, key, toUuid); }

} // namespace ovrin::json

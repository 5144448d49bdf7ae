/*
 * Converts JSON keys between camelCase and snake_case and reads and writes the dates of the
 * backend's records. One recursive walk serves both directions and takes the key function as a
 * parameter. The two key functions are not exact inverses: userID becomes user_id, which comes
 * back as userId, so a record must look up the latter form.
 */
#include "backend/BackendCoding.h"

#include "platform/Json.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace ovrin::backend {

QString snakeCaseKey(const QString& key)
{
    if (key.isEmpty())
        return key;
    QStringList words;
    qsizetype start = 0;
    for (qsizetype i = 1; i < key.size(); ++i) {
        if (!key[i].isUpper())
            continue;
        const bool afterLower = !key[i - 1].isUpper();
        // Splits before the last capital of a run when a lowercase letter follows, so that capital
        // starts the next word: URLPath breaks at P and gives url_path. In userID nothing follows
        // the D, so ID stays whole.
        const bool endsCapitalRun = key[i - 1].isUpper() && i + 1 < key.size() && key[i + 1].isLower();
        if (afterLower || endsCapitalRun) {
            words.append(key.mid(start, i - start));
            start = i;
        }
    }
    words.append(key.mid(start));
    return words.join(u'_').toLower();
}

QString camelCaseKey(const QString& key)
{
    qsizetype first = 0;
    while (first < key.size() && key[first] == u'_')
        ++first;
    // A key of nothing but underscores is returned as it is; past this point the inner part has at
    // least one character.
    if (first == key.size())
        return key;
    qsizetype last = key.size() - 1;
    while (last > first && key[last] == u'_')
        --last;
    const QString inner = key.mid(first, last - first + 1);
    if (!inner.contains(u'_'))
        return key;
    const QStringList words = inner.split(u'_', Qt::SkipEmptyParts);
    // The first word keeps its case, and outer underscores are put back around the result:
    // _foo_bar_ has the inner part foo_bar and becomes _fooBar_.
    QString result = key.left(first) + words.first();
    for (qsizetype i = 1; i < words.size(); ++i)
        result += words[i].left(1).toUpper() + words[i].mid(1).toLower();
    return result + key.mid(last + 1);
}

namespace {

QJsonValue convertKeys(const QJsonValue& value, QString (*convert)(const QString&))
{
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        QJsonObject result;
        // Two keys that convert to the same name collide here, and the one visited later replaces
        // the other.
        for (auto it = object.constBegin(); it != object.constEnd(); ++it)
            result.insert(convert(it.key()), convertKeys(it.value(), convert));
        return result;
    }
    if (value.isArray()) {
        QJsonArray result;
        for (const QJsonValue& element : value.toArray())
            result.append(convertKeys(element, convert));
        return result;
    }
    return value;
}

} // namespace

QJsonValue convertKeysToSnakeCase(const QJsonValue& value)
{
    return convertKeys(value, snakeCaseKey);
}

QJsonValue convertKeysFromSnakeCase(const QJsonValue& value)
{
    return convertKeys(value, camelCaseKey);
}

QString dateText(const QDateTime& date)
{
    return json::dateText(date);
}

QDateTime readDate(const QJsonValue& value, const QString& what)
{
    const QString text = json::toString(value, what);
    // Fractional seconds first, then whole seconds; the zone must be "Z" or "+hh:mm".
    static const QRegularExpression fractional(
        QStringLiteral(R"(^(\d{4}-\d{2}-\d{2}[Tt]\d{2}:\d{2}:\d{2})\.(\d+)([Zz]|[+-]\d{2}:\d{2})$)"));
    static const QRegularExpression whole(
        QStringLiteral(R"(^\d{4}-\d{2}-\d{2}[Tt]\d{2}:\d{2}:\d{2}([Zz]|[+-]\d{2}:\d{2})$)"));
    std::optional<QDateTime> date;
    if (const auto m = fractional.match(text); m.hasMatch()) {
        // Parses the text without its fraction, then adds the fraction as milliseconds:
        // 03:04:05.25Z is read as 03:04:05Z plus 250 ms. Digits beyond the third are rounded, so
        // .9996 carries into the next second.
        date = json::parseDate(m.captured(1) + m.captured(3));
        if (date)
            *date = date->addMSecs(qRound((QStringLiteral("0.") + m.captured(2)).toDouble() * 1000));
    } else if (whole.match(text).hasMatch()) {
        date = json::parseDate(text);
    }
    // Reached both by text of another shape and by text that matches a pattern but that parseDate
    // refuses.
    if (!date)
        throw json::DecodingError(QStringLiteral("Cannot decode date: ") + text);
    return *date;
}

QDateTime requiredDate(const QJsonObject& object, const QString& key)
{
    return readDate(json::required(object, key), key);
}

} // namespace ovrin::backend

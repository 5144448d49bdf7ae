#include "themes/ThemeStorageManager.h"

#include "platform/Defaults.h"
#include "platform/Json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ovrin {

namespace {

// JSON has no form for these; the document writer would turn them into null.
bool allFinite(const QJsonValue& value)
{
    if (value.isDouble())
        return std::isfinite(value.toDouble());
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        return std::all_of(array.begin(), array.end(), [](const QJsonValue& v) { return allFinite(v); });
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        return std::all_of(object.begin(), object.end(), [](const QJsonValue& v) { return allFinite(v); });
    }
    return true;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Where the elements of a JSON array text lie, found in one pass without reading them: the
// brackets, strings and escapes are followed, and each element is read on its own later. None
// when the text is no array.
template <class Span>
std::optional<QList<Span>> arrayElements(QByteArrayView text)
{
    qsizetype i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    if (i == text.size() || text[i] != '[')
        return std::nullopt;
    QList<Span> elements;
    std::vector<char> open{'['};
    qsizetype start = -1;
    qsizetype end = -1;
    bool inString = false;
    bool escaped = false;
    for (++i; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            end = i + 1;
            continue;
        }
        if (isSpace(c))
            continue;
        if (open.size() == 1 && (c == ',' || c == ']')) {
            if (start >= 0)
                elements.append(Span{start, end - start});
            else if (c == ',' || !elements.isEmpty())
                return std::nullopt; // an element missing before a comma or after the last one
            start = -1;
            if (c == ',')
                continue;
            while (++i < text.size()) {
                if (!isSpace(text[i]))
                    return std::nullopt;
            }
            return elements;
        }
        if (start < 0)
            start = i;
        end = i + 1;
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            open.push_back(c);
        } else if (c == ']' || c == '}') {
            if (open.back() != (c == ']' ? '[' : '{'))
                return std::nullopt;
            open.pop_back();
        }
    }
    return std::nullopt;
}

QString counted(qsizetype number)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(qint64(number));
}

} // namespace

QString ThemeStorageManager::Library::note() const
{
    QStringList said;
    if (unlisted > 0)
        said.append(QStringLiteral("Showing the %1 most recently changed of your %2 themes.")
                        .arg(counted(themes.size()), counted(themes.size() + unlisted)));
    if (tooLarge > 0)
        said.append(tooLarge == 1 ? QStringLiteral("1 theme is too large to show.")
                                  : QStringLiteral("%1 themes are too large to show.").arg(counted(tooLarge)));
    if (unlisted > 0 || tooLarge > 0)
        said.append(QStringLiteral("Themes not shown are kept in your settings as they are."));
    if (namesCut > 0)
        said.append((namesCut == 1 ? QStringLiteral("1 name is") : QStringLiteral("%1 names are").arg(counted(namesCut)))
                    + QStringLiteral(" shown cut to %1 characters.").arg(counted(maximumNameLength)));
    return said.join(u' ');
}

ThemeStorageManager::ThemeStorageManager(Defaults* defaults, Clock clock)
    : m_defaults(defaults)
    , m_clock(std::move(clock))
{
}

ThemeStorageManager& ThemeStorageManager::shared()
{
    return SharedInstance<ThemeStorageManager>::get([] { return new ThemeStorageManager; });
}

Defaults& ThemeStorageManager::defaults() const { return m_defaults ? *m_defaults : Defaults::shared(); }

double ThemeStorageManager::now() const { return CustomThemeEntry::referenceSeconds(m_clock()); }

ThemeStorageManager::Stored ThemeStorageManager::read() const
{
    Stored stored;
    const std::optional<QByteArray> data = defaults().dataValue(key);
    if (!data)
        return stored;
    stored.bytes = *data;
    const std::optional<QList<Span>> elements = arrayElements<Span>(stored.bytes);
    if (!elements) {
        stored.garbage = stored.bytes;
        stored.bytes.clear();
        return stored;
    }
    for (const Span& span : *elements) {
        if (span.size > maximumEntryBytes) {
            ++stored.tooLarge;
            stored.unreadable.append(span);
            continue;
        }
        const QJsonDocument document =
            QJsonDocument::fromJson(QByteArray::fromRawData(stored.bytes.constData() + span.from, span.size));
        try {
            if (!document.isObject())
                throw json::DecodingError(QStringLiteral("An entry is no object."));
            Item item{CustomThemeEntry::fromJson(document.object()), false, span};
            if (item.entry.name.size() > maximumNameLength) {
                item.entry.name.truncate(maximumNameLength);
                item.nameCut = true;
            }
            stored.items.append(std::move(item));
        } catch (const json::DecodingError&) {
            stored.unreadable.append(span);
        }
    }
    std::stable_sort(stored.items.begin(), stored.items.end(),
                     [](const Item& a, const Item& b) { return a.entry.modifiedAt > b.entry.modifiedAt; });
    return stored;
}

void ThemeStorageManager::write(const Stored& stored, const QList<Item>& items)
{
    QByteArray array("[");
    const auto add = [&](QByteArrayView element) {
        if (array.size() > 1)
            array.append(',');
        array.append(element);
    };
    for (const Item& item : items) {
        if (item.stored) {
            add(QByteArrayView(stored.bytes).sliced(item.stored->from, item.stored->size));
            continue;
        }
        const QJsonObject entry = item.entry.toJson();
        if (!allFinite(entry))
            return;
        add(QJsonDocument(entry).toJson(QJsonDocument::Compact));
    }
    for (const Span& span : stored.unreadable)
        add(QByteArrayView(stored.bytes).sliced(span.from, span.size));
    array.append(']');
    if (stored.garbage) {
        // Kept before it is replaced, never over an earlier copy.
        QString copyKey = unreadableKey;
        for (int n = 2; defaults().contains(copyKey); ++n)
            copyKey = unreadableKey + QLatin1Char('.') + QString::number(n);
        defaults().setData(copyKey, *stored.garbage);
    }
    defaults().setData(key, array);
}

ThemeStorageManager::Library ThemeStorageManager::loadLibrary() const
{
    const Stored stored = read();
    Library library;
    library.tooLarge = stored.tooLarge;
    for (const Item& item : stored.items) {
        if (library.themes.size() == maximumListedThemes) {
            ++library.unlisted;
            continue;
        }
        library.themes.append(item.entry);
        library.namesCut += item.nameCut;
    }
    return library;
}

void ThemeStorageManager::saveTheme(const QString& name, const Theme& theme)
{
    const Stored stored = read();
    QList<Item> items = stored.items;
    Item item;
    item.entry.id = QUuid::createUuid();
    item.entry.name = name;
    item.entry.theme = theme;
    item.entry.createdAt = now();
    item.entry.modifiedAt = now();
    items.append(item);
    write(stored, items);
}

void ThemeStorageManager::updateTheme(const QUuid& id, const QString& name, const Theme& theme)
{
    const Stored stored = read();
    QList<Item> items = stored.items;
    const auto found = std::find_if(items.begin(), items.end(), [&](const Item& item) { return item.entry.id == id; });
    if (found == items.end())
        return;
    found->entry.name = name;
    found->entry.theme = theme;
    found->entry.modifiedAt = now();
    found->stored.reset();
    write(stored, items);
}

void ThemeStorageManager::deleteTheme(const QUuid& id)
{
    const Stored stored = read();
    QList<Item> items = stored.items;
    items.removeIf([&](const Item& item) { return item.entry.id == id; });
    write(stored, items);
}

} // namespace ovrin

#include "themes/ThemeStorageManager.h"

#include "platform/Defaults.h"
#include "platform/Json.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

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

} // namespace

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
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*data, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        stored.garbage = *data;
        return stored;
    }
    const QJsonArray array = document.array();
    for (const QJsonValue& element : array) {
        try {
            stored.entries.append(CustomThemeEntry::fromJson(element));
        } catch (const json::DecodingError&) {
            stored.unreadable.append(element);
        }
    }
    std::stable_sort(stored.entries.begin(), stored.entries.end(),
                     [](const CustomThemeEntry& a, const CustomThemeEntry& b) { return a.modifiedAt > b.modifiedAt; });
    return stored;
}

void ThemeStorageManager::write(const Stored& stored, const QList<CustomThemeEntry>& entries)
{
    QJsonArray array;
    for (const CustomThemeEntry& entry : entries)
        array.append(entry.toJson());
    if (!allFinite(array))
        return;
    for (const QJsonValue& element : stored.unreadable)
        array.append(element);
    if (stored.garbage) {
        // Kept before it is replaced, never over an earlier copy.
        QString copyKey = unreadableKey;
        for (int n = 2; defaults().contains(copyKey); ++n)
            copyKey = unreadableKey + QLatin1Char('.') + QString::number(n);
        defaults().setData(copyKey, *stored.garbage);
    }
    defaults().setData(key, QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QList<CustomThemeEntry> ThemeStorageManager::loadThemes() const { return read().entries; }

void ThemeStorageManager::saveTheme(const QString& name, const Theme& theme)
{
    const Stored stored = read();
    QList<CustomThemeEntry> entries = stored.entries;
    CustomThemeEntry entry;
    entry.id = QUuid::createUuid();
    entry.name = name;
    entry.theme = theme;
    entry.createdAt = now();
    entry.modifiedAt = now();
    entries.append(entry);
    write(stored, entries);
}

void ThemeStorageManager::updateTheme(const QUuid& id, const QString& name, const Theme& theme)
{
    const Stored stored = read();
    QList<CustomThemeEntry> entries = stored.entries;
    const auto found =
        std::find_if(entries.begin(), entries.end(), [&](const CustomThemeEntry& entry) { return entry.id == id; });
    if (found == entries.end())
        return;
    found->name = name;
    found->theme = theme;
    found->modifiedAt = now();
    write(stored, entries);
}

void ThemeStorageManager::deleteTheme(const QUuid& id)
{
    const Stored stored = read();
    QList<CustomThemeEntry> entries = stored.entries;
    entries.removeIf([&](const CustomThemeEntry& entry) { return entry.id == id; });
    write(stored, entries);
}

} // namespace ovrin

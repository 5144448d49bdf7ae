#pragma once

#include "platform/SharedInstance.h"
#include "themes/CustomThemeEntry.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QUuid>

#include <functional>

namespace ovrin {

class Defaults;

// The user's own themes, one JSON array in the user defaults under `key`. Nothing is kept in
// memory: every call reads the stored value afresh. No call fails or reports; a write that
// cannot be encoded (a number that is not finite) leaves the stored value as it was.
//
// Custom themes are never lost to a damaged store: the array is read entry by entry, an entry
// that cannot be read is never shown but is written back unchanged after the readable ones,
// and a stored value that is no JSON array is copied byte for byte to `unreadableKey` (".2",
// ".3" ... after an earlier copy) before it is first replaced.
class ThemeStorageManager {
public:
    using Clock = std::function<QDateTime()>;

    // Without a store of its own it uses the shared user defaults at each call.
    explicit ThemeStorageManager(Defaults* defaults = nullptr, Clock clock = &QDateTime::currentDateTimeUtc);

    static ThemeStorageManager& shared();

    static inline const QString key = QStringLiteral("app.ovrin.customThemes");
    static inline const QString unreadableKey = QStringLiteral("app.ovrin.customThemes.unreadable");

    // The readable entries, most recently modified first; entries modified at the same
    // moment keep their stored order.
    QList<CustomThemeEntry> loadThemes() const;
    // A new entry with a fresh id, created and modified now, stored after the others.
    void saveTheme(const QString& name, const Theme& theme);
    // The entry with that id takes the name and theme and is modified now; nothing is
    // written when no entry has the id.
    void updateTheme(const QUuid& id, const QString& name, const Theme& theme);
    // Every entry with that id goes; the list is rewritten even when none had it.
    void deleteTheme(const QUuid& id);

private:
    struct Stored {
        QList<CustomThemeEntry> entries;
        // Array elements that did not read as an entry, in stored order.
        QJsonArray unreadable;
        // The stored bytes when they are no JSON array at all.
        std::optional<QByteArray> garbage;
    };

    Stored read() const;
    void write(const Stored& stored, const QList<CustomThemeEntry>& entries);
    double now() const;
    Defaults& defaults() const;

    Defaults* m_defaults;
    Clock m_clock;
};

} // namespace ovrin

#pragma once

#include "platform/SharedInstance.h"
#include "themes/CustomThemeEntry.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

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
//
// The store is the person's to edit by hand, so a read holds what it lists to caps, as a package's
// records are held: what it costs follows what is shown, not what is stored. Every entry a read
// does not list, or lists with its name cut, stays in the store as it is: the writes copy each
// entry's stored bytes back unchanged until the entry itself is saved.
class ThemeStorageManager {
public:
    using Clock = std::function<QDateTime()>;

    // Without a store of its own it uses the shared user defaults at each call.
    explicit ThemeStorageManager(Defaults* defaults = nullptr, Clock clock = &QDateTime::currentDateTimeUtc);

    static ThemeStorageManager& shared();

    static inline const QString key = QStringLiteral("app.ovrin.customThemes");
    static inline const QString unreadableKey = QStringLiteral("app.ovrin.customThemes.unreadable");

    // What the Themes page lays out and draws within a second, measured by bench/themes: this
    // many themes (their tiles and miniatures) with names of up to this many characters. A theme
    // Ovrin writes is some 3 KB of JSON and its name field takes no more than the cap; an entry
    // past `maximumEntryBytes` is no theme of Ovrin's and is not read at all.
    static constexpr qsizetype maximumListedThemes = 500;
    static constexpr qsizetype maximumNameLength = 256;
    static constexpr qsizetype maximumEntryBytes = 64 * 1024;

    // The themes a read lists, and what it held back.
    struct Library {
        // The most recently modified readable entries, at most maximumListedThemes, each name cut
        // to maximumNameLength.
        QList<CustomThemeEntry> themes;
        // Readable entries past the listed ones.
        qsizetype unlisted = 0;
        // Entries past maximumEntryBytes.
        qsizetype tooLarge = 0;
        // Listed entries whose names are cut.
        qsizetype namesCut = 0;

        // What was held back and that it is kept, in words for the person; empty when nothing was.
        QString note() const;
    };
    Library loadLibrary() const;
    // The listed entries, most recently modified first; entries modified at the same moment keep
    // their stored order.
    QList<CustomThemeEntry> loadThemes() const { return loadLibrary().themes; }
    // A new entry with a fresh id, created and modified now, stored after the others.
    void saveTheme(const QString& name, const Theme& theme);
    // The entry with that id (listed or not) takes the name and theme and is modified now;
    // nothing is written when no entry has the id.
    void updateTheme(const QUuid& id, const QString& name, const Theme& theme);
    // Every entry with that id goes; the list is rewritten even when none had it.
    void deleteTheme(const QUuid& id);

private:
    // Where an array element lies in the stored bytes.
    struct Span {
        qsizetype from = 0;
        qsizetype size = 0;
    };
    struct Item {
        // The name cut to maximumNameLength.
        CustomThemeEntry entry;
        bool nameCut = false;
        // Where it is stored; none once it changed, when it is written from `entry`.
        std::optional<Span> stored;
    };
    struct Stored {
        QByteArray bytes;
        // The readable entries, most recently modified first.
        QList<Item> items;
        // Array elements that did not read as an entry, or were too large to read, in stored order.
        QList<Span> unreadable;
        qsizetype tooLarge = 0;
        // The stored bytes when they are no JSON array at all.
        std::optional<QByteArray> garbage;
    };

    Stored read() const;
    void write(const Stored& stored, const QList<Item>& items);
    double now() const;
    Defaults& defaults() const;

    Defaults* m_defaults;
    Clock m_clock;
};

} // namespace ovrin

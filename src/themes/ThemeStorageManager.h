#pragma once

#include "platform/SharedInstance.h"
#include "platform/WholeFile.h"
#include "themes/CustomThemeEntry.h"

#include <QByteArray>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QUuid>

#include <QFuture>

#include <atomic>
#include <functional>
#include <optional>

namespace ovrin {

// The user's own themes, each a file of its own, "<id>.json" in `folder` (by default
// $XDG_DATA_HOME/ovrin/themes), holding the entry's JSON. The file's name is the theme's id, so two
// themes never share one. A file is written whole or not at all; a file that cannot be read as a
// theme is set aside (renamed with ".unreadable" after its name, where the folder lets it be
// renamed) and never written over; files with other names are not the store's and are left alone.
//
// The store is the person's to edit by hand, so a read holds what it lists to caps, as a package's
// records are held: what it costs follows what is shown, not what is stored. Files a read does not
// list stay as they are.
//
// Two ways in. The blocking calls (loadLibrary, saveTheme ...) wait for the disk, for workers and
// tools. The GUI thread asks through read() and the ...Later calls, which run the same on the
// store's own worker one after another, in the order asked: a read sees every write asked before it.
class ThemeStorageManager : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    // `folder` empty: the user's data folder's "ovrin/themes".
    explicit ThemeStorageManager(QString folder = {}, Clock clock = &QDateTime::currentDateTimeUtc,
                                 QObject* parent = nullptr);
    // Waits for the writes asked for.
    ~ThemeStorageManager() override;

    static ThemeStorageManager& shared();
    static QString defaultFolder();
    const QString& folder() const { return m_folder; }

    // What the Themes page lays out and draws within a second, measured by bench/themes: this
    // many themes (their tiles and miniatures) with names of up to this many characters. A theme
    // Ovrin writes is some 3 KB of JSON and its name field takes no more than the cap; a file
    // past `maximumEntryBytes` is no theme of Ovrin's and is not read at all.
    static constexpr qsizetype maximumListedThemes = 500;
    static constexpr qsizetype maximumNameLength = 256;
    static constexpr qsizetype maximumEntryBytes = 64 * 1024;

    static inline const QString unreadableSuffix = QStringLiteral(".unreadable");
    // "<ID>.json", the id in capitals as the entries spell it.
    static QString fileName(const QUuid& id);

    // The themes a read lists, and what it held back.
    struct Library {
        // The most recently modified readable themes, at most maximumListedThemes, each name cut
        // to maximumNameLength.
        QList<CustomThemeEntry> themes;
        // Readable themes past the listed ones.
        qsizetype unlisted = 0;
        // Files past maximumEntryBytes.
        qsizetype tooLarge = 0;
        // Listed themes whose names are cut.
        qsizetype namesCut = 0;
        // Files set aside as unreadable, by this read or earlier, still in the folder.
        qsizetype setAside = 0;
        // The names of unreadable files that could not be set aside either (a folder that cannot
        // be written): they stay as they are, under their own names.
        QStringList leftAsTheyAre;
        // Custom themes of an earlier version not in the folder yet, and why, in words for the
        // person; empty when none wait.
        QString oldThemesWaiting;
        QString folder;

        // What was held back and that it is kept, in words for the person; empty when nothing was.
        QString note() const;
    };

    // What a write gives: the theme's id, or why it was not written, in words for the person.
    struct Written {
        std::optional<QUuid> id;
        QString failure;

        explicit operator bool() const { return id.has_value(); }
    };

    // Blocking calls.
    Library loadLibrary() const;
    // The listed themes, most recently modified first.
    QList<CustomThemeEntry> loadThemes() const { return loadLibrary().themes; }
    // A new theme with a fresh id, created and modified now.
    Written saveTheme(const QString& name, const Theme& theme);
    // The theme with that id takes the name and theme and is modified now. One whose file went
    // (deleted by another Ovrin sharing the folder, or by hand) is written again, created now, as
    // an edited presentation whose file was deleted is written again by its save; one that cannot
    // be read is set aside first and written anew. A file in its place that the store does not
    // read (a link, one past maximumEntryBytes) is left as it is and the write refused.
    Written updateTheme(const QUuid& id, const QString& name, const Theme& theme);
    // Removes the theme's file. Gives why it is still there, in words for the person; none once
    // it is gone, also when it was gone before.
    std::optional<QString> deleteTheme(const QUuid& id);

    // For the GUI thread. The library read on the store's worker; lastRead() holds it once the
    // event loop took the answer.
    QFuture<Library> read();
    QFuture<Written> saveThemeLater(const QString& name, const Theme& theme);
    QFuture<Written> updateThemeLater(const QUuid& id, const QString& name, const Theme& theme);
    QFuture<std::optional<QString>> deleteThemeLater(const QUuid& id);
    // Moves what OldThemeLibrary set aside beside the settings at `settingsPath` into the folder,
    // then reads the library. A move cut short (the quit) is taken up at the next start.
    // `keptInSettings`: why OldThemeLibrary could not take the library out of the settings. What
    // waits there or beside them, not listed, is said by every later read.
    QFuture<Library> moveOldLibrary(const QString& settingsPath, const std::optional<QString>& keptInSettings = {});
    // The library of the last read(): what the theme picker offers without waiting.
    const Library& lastRead() const { return m_lastRead; }

    // Waits for what was asked for to be done, until `deadline`; a move under way stops at its
    // next theme. For the quit, after the event loop, and for tests. False when the deadline came
    // first: the store's worker still runs (a disk that does not answer), and a move it does stops
    // at its next theme, to be taken up at the next start.
    bool waitForAsked(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));

Q_SIGNALS:
    // lastRead() changed.
    void libraryRead();

private:
    // What a read did with a file it could not read.
    enum class Unreadable { no, setAside, leftAsItIs };
    std::optional<CustomThemeEntry> readFile(const QString& path, Unreadable* unreadable) const;
    bool setAside(const QString& path) const;
    Written write(const CustomThemeEntry& entry) const;
    double now() const;

    QString m_folder;
    Clock m_clock;
    Library m_lastRead;
    // Library::oldThemesWaiting, set by the move; read by reads on any thread.
    mutable QMutex m_oldThemesMutex;
    QString m_oldThemesWaiting;
    std::atomic_bool m_stopping = false;
    // One thread: what is asked runs in the order asked.
    QThreadPool m_worker;
};

} // namespace ovrin

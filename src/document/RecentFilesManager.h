#pragma once

#include "platform/Defaults.h"
#include "platform/SerialUpkeep.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

namespace ovrin {

// The ten documents most recently opened or saved, newest first, with a thumbnail and a
// bookmark of each, stored as JSON in the user defaults.
//
// Keeping the list looks at every entry's file (its bookmark resolved, its identity compared,
// its existence checked), and a file on a disk that no longer answers (a network share whose
// server went away) holds whoever looks for as long as the system waits. So that upkeep runs on
// a worker, one at a time (SerialUpkeep), on a copy of the stored list, while the list in memory
// shows every change at once: a change is applied to it as written (by its URL), and again, by the
// files themselves, in the upkeep. The upkeep's result is stored, and the changes asked for while
// it ran are applied on top of it, so that none is lost and the newest wins; an upkeep that fails
// leaves its changes for the next one.
class RecentFilesManager : public QObject {
    Q_OBJECT
public:
    struct RecentFile {
        QUuid id;
        QUrl url;
        QString title;
        QDateTime lastOpenedDate;
        std::optional<QByteArray> thumbnailData;
        std::optional<QByteArray> bookmarkData;
        // The digest of the file's bytes when it was last opened or saved (KnownFile::digest), so
        // that its thumbnail is shown again for the same bytes alone.
        std::optional<QByteArray> contentDigest = std::nullopt;

        friend bool operator==(const RecentFile&, const RecentFile&) = default;
    };

    static constexpr int maxRecentFiles = 10;
    static constexpr auto userDefaultsKey = "app.ovrin.recentFiles";
    // The stored list as entries, one a file by its id, so that a write changes it entry by entry
    // and keeps the files another Ovrin added meanwhile.
    static const Defaults::ListForm& storedForm();

    // How the upkeep looks at the entries' files: checked() unless a test gives its own.
    using Check = std::function<QList<RecentFile>(const QList<RecentFile>& entries, QList<RecentFile>* leftOut)>;

    // Shows the stored list at once and checks it on a worker.
    explicit RecentFilesManager(QObject* parent = nullptr, Check check = &RecentFilesManager::checked);
    ~RecentFilesManager() override;

    static RecentFilesManager& shared();

    // The list in memory, with every change asked for: what menus and the launcher show.
    const QList<RecentFile>& recentFiles() const { return m_recentFiles; }

    // Replaces any entry of the same file, however its URL spells it, keeping that entry's id.
    // The title is kept cut to a sane length (text::elided): it comes from the file. Without a
    // date, the entry is dated now.
    void addRecentFile(const QUrl& url, const QString& title, const std::optional<QDateTime>& date = std::nullopt,
                       const std::optional<QByteArray>& thumbnail = std::nullopt,
                       const std::optional<QByteArray>& contentDigest = std::nullopt);
    // Has `draw` make the entry's thumbnail of the file at `url` on a worker, after the open or the
    // save that made the entry, so that neither waits for its pictures: drawings run one at a time,
    // a newer one of the same file takes the place of one still waiting, and those not drawn by the
    // end of the quit (which gives them a moment: thumbnailsDrawn) are dropped. The entry takes the
    // thumbnail while it stands for the bytes `contentDigest` names; `draw` giving none leaves it
    // without one.
    void drawThumbnail(const QUrl& url, const QByteArray& contentDigest,
                       std::function<std::optional<QByteArray>()> draw);
    // Done once no thumbnail is being drawn or waits to be, each drawn one given to its entry, or
    // once `within` has passed: the quit lets those of the saves it just made land, rather than
    // drop them and leave their files without a picture in the launcher.
    QCoro::Task<> thumbnailsDrawn(std::chrono::milliseconds within);
    // Removes the entry of the file, however its URL spells it.
    void removeRecentFile(const QUrl& url);
    // The entry of a file that was at `from` names it at `to`, where it was renamed or moved,
    // and keeps its place, title, date and thumbnail; another entry of the file at `to` goes.
    // The entry is found by its standardized URL (FileAccess::standardized), however it is spelt.
    void renameRecentFile(const QUrl& from, const QUrl& to);

    // Done once every change asked for so far has been upkept and stored.
    QCoro::Task<> settled();
    // At the quit (connected to it): stores the changes no upkeep has stored yet as written,
    // looking at no file; an upkeep that ends later stores nothing.
    void applicationWillTerminate();
    // For the quit's step that writes the settings: done once every change asked for so far is
    // stored, or at `deadline`, when the changes an upkeep still holds are stored as written; the
    // upkeep goes on.
    QCoro::Task<> storedBy(QDeadlineTimer deadline);

    // The entries as their files are now: those whose bookmark or file is gone are left out
    // (into `leftOut`, where given); every other is kept, bound to no number. An entry keeps its URL while that still
    // names the bookmarked file, else it takes the bookmark's; it keeps its id, one without a
    // usable id gets the id of its file. Looks at every entry's file: never on the GUI thread.
    static QList<RecentFile> checked(const QList<RecentFile>& entries, QList<RecentFile>* leftOut = nullptr);

    // The id of an entry for `url` that has none of its own: the same for every spelling
    // of the file's path.
    static QUuid idForFile(const QUrl& url);

    // The stored form: a compact JSON array; dates as seconds since 1 January 2001 UTC.
    static QByteArray encode(const QList<RecentFile>& files);
    // Gives nothing when any element cannot be read.
    static std::optional<QList<RecentFile>> decode(const QByteArray& bytes);

Q_SIGNALS:
    // Only when the list differs from the one before.
    void recentFilesChanged();
    // No thumbnail is being drawn or waits to be any more.
    void thumbnailsIdle();

private:
    // A change asked for: a file added (its entry, with no bookmark yet), removed (`url`) or
    // renamed (`url` to `to`; its entry as the list showed it then, where it showed one under
    // `url`, so that the entry is not lost to an upkeep that looked for the file after it moved);
    // or a check of the stored list alone, which changes nothing.
    // A thumbnail given to the entry of `url` made for the bytes of `entry`'s digest (`entry`
    // holding the two).
    struct Change {
        enum class Kind { add, remove, rename, check, thumbnail };
        Kind kind;
        std::optional<RecentFile> entry;
        QUrl url;
        QUrl to;
    };

    // The stored list with `changes` applied in order, checked: what an upkeep stores, and the
    // entries it left out.
    struct Upkept {
        QList<RecentFile> files;
        QList<RecentFile> leftOut;
        // The ids (as stored) of the entries the changes or the check removed on purpose: only
        // these remove an entry another Ovrin's list holds.
        QSet<QString> removed;
        // The stored list it began from, as stored (none where there was none).
        std::optional<QByteArray> from;
    };
    static Upkept upkept(const QList<RecentFile>& stored, const QList<Change>& changes, const Check& check);
    // `change` applied to `files` as written, looking at no file: what the list shows until the
    // upkeep of the change is done. The ids of the entries it removes go into `removed`.
    static QList<RecentFile> applied(QList<RecentFile> files, const Change& change, QSet<QString>& removed);
    static QList<RecentFile> appliedAll(QList<RecentFile> files, const QList<Change>& changes, QSet<QString>& removed);

    void ask(Change change);
    // The upkeep of the changes `taken` is done: `result` is stored and shown.
    void upkeepDone(Upkept result, const QList<Change>& taken);
    // Writes the list into the user defaults, where it differs, with the ids of the entries removed
    // on purpose. `from`: the stored list it was made from, where that may have changed since: what
    // this process changed is applied to the list as stored now (another Ovrin's files, taken in
    // meanwhile, stay).
    static void store(const QList<RecentFile>& files, const QSet<QString>& removed,
                      const std::optional<std::optional<QByteArray>>& from = std::nullopt);
    // Takes `files` as the list in memory.
    void show(const QList<RecentFile>& files);
    // Whether a change no upkeep has stored yet is more than a check, which stores nothing.
    bool storesAnything() const;
    // The changes no upkeep has stored yet but checks, stored as written.
    void storePending();

    struct ThumbnailDrawing {
        QUrl url;
        QByteArray contentDigest;
        std::function<std::optional<QByteArray>()> draw;
    };
    QCoro::Task<> drawThumbnails();

    Check m_check;
    // The thumbnails asked for that wait for the one being drawn.
    QList<ThumbnailDrawing> m_thumbnailsWaiting;
    bool m_drawingThumbnail = false;
    bool m_ended = false;
    // Holds the changes asked for that no upkeep has stored yet.
    SerialUpkeep<Change, Upkept> m_upkeep;
    QList<RecentFile> m_recentFiles;
    // The entries the last upkeeps left out, newest first: a file not found where its entry said
    // may have been moved, and the rename that follows it, asked for after the upkeep looked,
    // brings its entry back.
    QList<RecentFile> m_leftOut;
};

} // namespace ovrin

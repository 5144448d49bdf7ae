#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace ovrin {

// The ten documents most recently opened or saved, newest first, with a thumbnail and a
// bookmark of each, stored as JSON in the user defaults.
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

    explicit RecentFilesManager(QObject* parent = nullptr);

    static RecentFilesManager& shared();

    const QList<RecentFile>& recentFiles() const { return m_recentFiles; }

    // The stored list, with entries whose bookmark or file is gone left out, newest first.
    // An entry keeps its stored URL while that still names the bookmarked file, else it
    // takes the bookmark's; it keeps its stored id, one without a usable id gets the id of its file.
    QList<RecentFile> loadRecentFiles() const;
    // Replaces any entry of the same file, however its URL spells it, keeping that entry's id.
    // The title is kept cut to a sane length (text::elided): it comes from the file.
    void addRecentFile(const QUrl& url, const QString& title, const std::optional<QDateTime>& date = std::nullopt,
                       const std::optional<QByteArray>& thumbnail = std::nullopt,
                       const std::optional<QByteArray>& contentDigest = std::nullopt);
    // Removes the entry of the file, however its URL spells it.
    void removeRecentFile(const QUrl& url);
    // The entry of a file that was at `from` names it at `to`, where it was renamed or moved,
    // and keeps its place, title, date and thumbnail; another entry of the file at `to` goes.
    // The entry is found by its standardized URL (FileAccess::standardized), however it is spelt.
    void renameRecentFile(const QUrl& from, const QUrl& to);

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

private:
    void store(const QList<RecentFile>& files);

    QList<RecentFile> m_recentFiles;
};

} // namespace ovrin

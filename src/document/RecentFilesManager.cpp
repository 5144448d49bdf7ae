#include "document/RecentFilesManager.h"

#include "platform/Defaults.h"
#include "platform/FileAccess.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/SharedInstance.h"
#include "platform/Text.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace ovrin {

namespace {

// Seconds between 1970-01-01 and 2001-01-01, the reference date of stored dates.
constexpr double referenceDateOffset = 978307200.0;

QString key()
{
    return QString::fromLatin1(RecentFilesManager::userDefaultsKey);
}

std::optional<QByteArray> optionalData(const QJsonObject& object, const QString& name)
{
    const auto text = json::optionalString(object, name);
    if (!text)
        return std::nullopt;
    auto data = json::parseBase64(*text);
    if (!data)
        throw json::DecodingError(QStringLiteral("Invalid Base64 for \"%1\".").arg(name));
    return data;
}

} // namespace

RecentFilesManager::RecentFilesManager(QObject* parent)
    : QObject(parent)
    , m_recentFiles(loadRecentFiles())
{
}

RecentFilesManager& RecentFilesManager::shared()
{
    return SharedInstance<RecentFilesManager>::get([] { return new RecentFilesManager; });
}

QUuid RecentFilesManager::idForFile(const QUrl& url)
{
    // A fixed namespace of our own for name-based ids of recent files.
    static const QUuid space(QStringLiteral("{6f1d6c1e-2b8a-4c55-9a53-0c7e3f0b9d21}"));
    QString path = url.isLocalFile() ? QFileInfo(url.toLocalFile()).canonicalFilePath() : QString();
    if (path.isEmpty())
        path = FileAccess::standardized(url).toString(QUrl::FullyEncoded);
    return QUuid::createUuidV5(space, path);
}

QByteArray RecentFilesManager::encode(const QList<RecentFile>& files)
{
    QJsonArray array;
    for (const RecentFile& file : files) {
        QJsonObject object{
            {QStringLiteral("id"), json::uuidText(file.id)},
            {QStringLiteral("url"), file.url.toString(QUrl::FullyEncoded)},
            {QStringLiteral("title"), file.title},
            {QStringLiteral("lastOpenedDate"), file.lastOpenedDate.toMSecsSinceEpoch() / 1000.0 - referenceDateOffset},
        };
        json::setOptional(object, QStringLiteral("thumbnailData"), file.thumbnailData, json::base64Text);
        json::setOptional(object, QStringLiteral("bookmarkData"), file.bookmarkData, json::base64Text);
        json::setOptional(object, QStringLiteral("contentDigest"), file.contentDigest, json::base64Text);
        array.append(object);
    }
    return json::compact(array);
}

std::optional<QList<RecentFilesManager::RecentFile>> RecentFilesManager::decode(const QByteArray& bytes)
{
    try {
        QList<RecentFile> files;
        for (const QJsonValue& element : json::toArray(json::parse(bytes), QStringLiteral("recentFiles"))) {
            const QJsonObject object = json::toObject(element, QStringLiteral("recentFile"));
            RecentFile file;
            // A missing or unreadable id is made later from the file; the element still counts.
            file.id = json::parseUuid(object.value(QStringLiteral("id")).toString()).value_or(QUuid());
            file.url = QUrl(json::requiredString(object, QStringLiteral("url")), QUrl::StrictMode);
            if (!file.url.isValid() || file.url.isEmpty())
                throw json::DecodingError(QStringLiteral("Invalid URL string."));
            file.title = json::requiredString(object, QStringLiteral("title"));
            const double seconds = json::requiredDouble(object, QStringLiteral("lastOpenedDate"));
            // Beyond the year 5000 either way is no date a file was opened on.
            if (!(std::abs(seconds) < 1e11))
                throw json::DecodingError(QStringLiteral("Date out of range."));
            file.lastOpenedDate = QDateTime::fromMSecsSinceEpoch(qint64((seconds + referenceDateOffset) * 1000.0), Qt::UTC);
            file.thumbnailData = optionalData(object, QStringLiteral("thumbnailData"));
            file.bookmarkData = optionalData(object, QStringLiteral("bookmarkData"));
            file.contentDigest = optionalData(object, QStringLiteral("contentDigest"));
            files.append(file);
        }
        return files;
    } catch (const json::DecodingError&) {
        return std::nullopt;
    }
}

QList<RecentFilesManager::RecentFile> RecentFilesManager::loadRecentFiles() const
{
    const auto bytes = Defaults::shared().dataValue(key());
    if (!bytes)
        return {};
    const auto decoded = decode(*bytes);
    if (!decoded)
        return {};

    QList<RecentFile> kept;
    QSet<QUuid> taken;
    for (const RecentFile& entry : *decoded) {
        if (!entry.bookmarkData)
            continue;
        QString error;
        const auto resolved = FileAccess::resolveBookmark(*entry.bookmarkData, &error);
        if (!resolved) {
            logLine(QStringLiteral("[RecentFilesManager] Failed to resolve bookmark for ") + text::elided(entry.title)
                    + QStringLiteral(": ") + error);
            continue;
        }
        if (!QFileInfo::exists(resolved->toLocalFile()))
            continue;
        RecentFile file = entry;
        // The spelling the file was reached by, while it still names the bookmarked file.
        if (!FileAccess::sameFile(entry.url, *resolved))
            file.url = *resolved;
        // Ids stay unique within the list even when the stored ones are not.
        if (file.id.isNull() || taken.contains(file.id))
            file.id = idForFile(file.url);
        if (taken.contains(file.id))
            file.id = QUuid::createUuid();
        taken.insert(file.id);
        kept.append(file);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const RecentFile& a, const RecentFile& b) {
        return a.lastOpenedDate > b.lastOpenedDate;
    });
    return kept;
}

void RecentFilesManager::addRecentFile(const QUrl& url, const QString& title, const std::optional<QDateTime>& date,
                                       const std::optional<QByteArray>& thumbnail,
                                       const std::optional<QByteArray>& contentDigest)
{
    QList<RecentFile> files = loadRecentFiles();
    QUuid id;
    const auto isThisFile = [&](const RecentFile& file) { return FileAccess::sameFile(file.url, url); };
    for (const RecentFile& file : files) {
        if (isThisFile(file) && id.isNull())
            id = file.id;
    }
    files.removeIf(isThisFile);
    if (id.isNull())
        id = idForFile(url);
    // Another entry may hold that id (stored lists are not trusted to keep ids unique).
    if (std::any_of(files.cbegin(), files.cend(), [&](const RecentFile& file) { return file.id == id; }))
        id = QUuid::createUuid();

    QDateTime lastOpened = date.value_or(QDateTime());
    if (!lastOpened.isValid() && url.isLocalFile())
        lastOpened = QFileInfo(url.toLocalFile()).lastModified().toUTC();
    if (!lastOpened.isValid())
        lastOpened = QDateTime::currentDateTimeUtc();

    // The title comes from the file: the entry keeps what can be shown of it.
    const QString shownTitle = text::elided(title);
    QString error;
    const auto bookmark = FileAccess::createBookmark(url, &error);
    if (!bookmark)
        logLine(QStringLiteral("[RecentFilesManager] Failed to create bookmark for ") + shownTitle + QStringLiteral(": ")
                + error);

    files.prepend(RecentFile{id, url, shownTitle, lastOpened, thumbnail, bookmark, contentDigest});
    if (files.size() > maxRecentFiles)
        files.resize(maxRecentFiles);
    store(files);
}

void RecentFilesManager::renameRecentFile(const QUrl& from, const QUrl& to)
{
    // As stored: loading leaves out the entry, whose file is no longer at `from`.
    const std::optional<QByteArray> bytes = Defaults::shared().dataValue(key());
    const std::optional<QList<RecentFile>> stored = bytes ? decode(*bytes) : std::nullopt;
    if (!stored)
        return;
    // However the entry spells the path it was reached by.
    const QUrl old = FileAccess::standardized(from);
    const auto renamed = std::find_if(stored->cbegin(), stored->cend(),
                                      [&](const RecentFile& file) { return FileAccess::standardized(file.url) == old; });
    if (renamed == stored->cend())
        return;
    QList<RecentFile> files;
    for (auto file = stored->cbegin(); file != stored->cend(); ++file) {
        if (file == renamed) {
            RecentFile moved = *file;
            moved.url = to;
            moved.bookmarkData = FileAccess::createBookmark(to);
            files.append(moved);
        } else if (!FileAccess::sameFile(file->url, to)) {
            files.append(*file);
        }
    }
    store(files);
}

void RecentFilesManager::removeRecentFile(const QUrl& url)
{
    QList<RecentFile> files = loadRecentFiles();
    files.removeIf([&](const RecentFile& file) { return FileAccess::sameFile(file.url, url); });
    store(files);
}

void RecentFilesManager::store(const QList<RecentFile>& files)
{
    Defaults& defaults = Defaults::shared();
    const QByteArray bytes = encode(files);
    if (defaults.dataValue(key()) != bytes)
        defaults.setData(key(), bytes);
    // Observers update their lists in place by id; an unchanged list is no news.
    if (m_recentFiles == files)
        return;
    m_recentFiles = files;
    Q_EMIT recentFilesChanged();
}

} // namespace ovrin

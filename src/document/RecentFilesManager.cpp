#include "document/RecentFilesManager.h"

#include "platform/Defaults.h"
#include "platform/FileAccess.h"
#include "platform/Json.h"
#include "platform/Log.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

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
    static auto* manager = new RecentFilesManager;
    return *manager;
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
            file.id = QUuid::createUuid();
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
    for (const RecentFile& entry : *decoded) {
        if (!entry.bookmarkData)
            continue;
        QString error;
        const auto resolved = FileAccess::resolveBookmark(*entry.bookmarkData, &error);
        if (!resolved) {
            logLine(QStringLiteral("[RecentFilesManager] Failed to resolve bookmark for ") + entry.title
                    + QStringLiteral(": ") + error);
            continue;
        }
        if (!QFileInfo::exists(resolved->toLocalFile()))
            continue;
        RecentFile file = entry;
        file.id = QUuid::createUuid();
        file.url = *resolved;
        kept.append(file);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const RecentFile& a, const RecentFile& b) {
        return a.lastOpenedDate > b.lastOpenedDate;
    });
    return kept;
}

void RecentFilesManager::addRecentFile(const QUrl& url, const QString& title, const std::optional<QDateTime>& date,
                                       const std::optional<QByteArray>& thumbnail)
{
    QList<RecentFile> files = loadRecentFiles();
    files.removeIf([&](const RecentFile& file) { return file.url == url; });

    QDateTime lastOpened = date.value_or(QDateTime());
    if (!lastOpened.isValid() && url.isLocalFile())
        lastOpened = QFileInfo(url.toLocalFile()).lastModified().toUTC();
    if (!lastOpened.isValid())
        lastOpened = QDateTime::currentDateTimeUtc();

    QString error;
    const auto bookmark = FileAccess::createBookmark(url, &error);
    if (!bookmark)
        logLine(QStringLiteral("[RecentFilesManager] Failed to create bookmark for ") + title + QStringLiteral(": ") + error);

    files.prepend(RecentFile{QUuid::createUuid(), url, title, lastOpened, thumbnail, bookmark});
    if (files.size() > maxRecentFiles)
        files.resize(maxRecentFiles);
    store(files);
}

void RecentFilesManager::removeRecentFile(const QUrl& url)
{
    QList<RecentFile> files = loadRecentFiles();
    files.removeIf([&](const RecentFile& file) { return file.url == url; });
    store(files);
}

void RecentFilesManager::store(const QList<RecentFile>& files)
{
    Defaults::shared().setData(key(), encode(files));
    m_recentFiles = files;
    Q_EMIT recentFilesChanged();
}

} // namespace ovrin

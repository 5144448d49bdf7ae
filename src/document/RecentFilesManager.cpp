#include "document/RecentFilesManager.h"

#include "platform/Defaults.h"
#include "platform/ErrorBoundary.h"
#include "platform/FileAccess.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/SharedInstance.h"
#include "platform/Text.h"
#include "platform/WorkerThread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSet>

#include <qcorosignal.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace ovrin {

namespace {

// Seconds between 1970-01-01 and 2001-01-01, the reference date of stored dates.
constexpr double referenceDateOffset = 978307200.0;

QString key()
{
    return QString::fromLatin1(RecentFilesManager::userDefaultsKey);
}

// The list the user defaults hold; an unreadable one is empty.
QList<RecentFilesManager::RecentFile> storedList()
{
    const std::optional<QByteArray> bytes = Defaults::shared().dataValue(key());
    return bytes ? RecentFilesManager::decode(*bytes).value_or(QList<RecentFilesManager::RecentFile>())
                 : QList<RecentFilesManager::RecentFile>();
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

RecentFilesManager::RecentFilesManager(QObject* parent, Check check)
    : QObject(parent)
    , m_check(std::move(check))
    , m_upkeep(
          this, QStringLiteral("Recent files"),
          [this](const QList<Change>& changes) {
              return [stored = storedList(), from = Defaults::shared().dataValue(key()), changes, check = m_check] {
                  Upkept result = upkept(stored, changes, check);
                  result.from = from;
                  return result;
              };
          },
          [this](Upkept result, const QList<Change>& taken) { upkeepDone(std::move(result), taken); },
          // The saves of one file that follow one another while an upkeep waits come to the last one.
          [](const Change& waiting, const Change& next) {
              return next.kind == Change::Kind::add && waiting.kind == Change::Kind::add && waiting.url == next.url;
          })
{
    m_recentFiles = storedList();
    m_upkeep.ask(Change{Change::Kind::check, std::nullopt, QUrl(), QUrl()});
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &RecentFilesManager::applicationWillTerminate);
}

RecentFilesManager::~RecentFilesManager() = default;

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

const Defaults::ListForm& RecentFilesManager::storedForm()
{
    static const Defaults::ListForm form = [] {
        Defaults::ListForm made;
        made.parted = [](const QVariant& value) -> std::optional<QList<Defaults::Entry>> {
            QList<Defaults::Entry> entries;
            if (!value.isValid())
                return entries;
            if (value.typeId() != QMetaType::QByteArray)
                return std::nullopt;
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(value.toByteArray(), &error);
            if (error.error != QJsonParseError::NoError || !document.isArray())
                return std::nullopt;
            for (const QJsonValue& element : document.array()) {
                const QJsonObject object = element.toObject();
                // An entry without its id is told by its URL.
                QString id = object.value(QStringLiteral("id")).toString();
                if (id.isEmpty())
                    id = QStringLiteral("@") + object.value(QStringLiteral("url")).toString();
                entries.append({id, json::compact(object)});
            }
            return entries;
        };
        made.joined = [](const QList<QVariant>& values) {
            QJsonArray array;
            for (const QVariant& value : values)
                array.append(QJsonDocument::fromJson(value.toByteArray()).object());
            return QVariant(json::compact(array));
        };
        made.most = maxRecentFiles;
        return made;
    }();
    return form;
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

QList<RecentFilesManager::RecentFile> RecentFilesManager::checked(const QList<RecentFile>& entries,
                                                                  QList<RecentFile>* leftOut)
{
    QList<RecentFile> kept;
    QSet<QUuid> taken;
    const auto leave = [&](const RecentFile& entry) {
        if (leftOut)
            leftOut->append(entry);
    };
    for (const RecentFile& entry : entries) {
        if (!entry.bookmarkData) {
            leave(entry);
            continue;
        }
        QString error;
        const auto resolved = FileAccess::resolveBookmark(*entry.bookmarkData, &error);
        if (!resolved) {
            qCInfo(logDocument).noquote() << QStringLiteral("[RecentFilesManager] Failed to resolve bookmark for ") + loggedText(entry.title)
                    + QStringLiteral(": ") + error;
            continue;
        }
        if (!QFileInfo::exists(resolved->toLocalFile())) {
            leave(entry);
            continue;
        }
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
    return kept;
}

namespace {

// The file an entry stands for: the one its bookmark names, else the one its URL names.
QUrl fileOf(const RecentFilesManager::RecentFile& entry)
{
    if (entry.bookmarkData)
        if (const std::optional<QUrl> resolved = FileAccess::resolveBookmark(*entry.bookmarkData))
            return *resolved;
    return entry.url;
}

// Where `entry` goes in `files`, newest first: after every entry not older than it.
void insertByDate(QList<RecentFilesManager::RecentFile>& files, const RecentFilesManager::RecentFile& entry)
{
    const auto older = std::find_if(files.cbegin(), files.cend(), [&](const RecentFilesManager::RecentFile& file) {
        return file.lastOpenedDate < entry.lastOpenedDate;
    });
    files.insert(older - files.cbegin(), entry);
}

// The id by which the stored list tells the entry from the others (storedForm).
QString storedId(const RecentFilesManager::RecentFile& entry)
{
    return json::uuidText(entry.id);
}

// Takes out of `files` the entries `which` names, noting them in `removed`: the list's bound is no
// removal, and only what is taken out here removes an entry that another Ovrin's list holds.
template <class Which>
void takeOut(QList<RecentFilesManager::RecentFile>& files, QSet<QString>& removed, Which which)
{
    files.removeIf([&](const RecentFilesManager::RecentFile& file) {
        if (!which(file))
            return false;
        removed.insert(storedId(file));
        return true;
    });
}

// What a bookmark of `url` is until the upkeep makes it: the path as given, when it is absolute.
std::optional<QByteArray> pathAsGiven(const QUrl& url)
{
    const QString path = url.toLocalFile();
    if (!path.startsWith(u'/'))
        return std::nullopt;
    return path.toUtf8();
}

} // namespace

RecentFilesManager::Upkept RecentFilesManager::upkept(const QList<RecentFile>& stored, const QList<Change>& changes,
                                                      const Check& check)
{
    // The stored list newest first, then each change in turn, as written: an entry left out only
    // at the end, so that a change asked for before its file moved still finds its entry.
    Upkept result;
    QList<RecentFile> files = stored;
    std::stable_sort(files.begin(), files.end(), [](const RecentFile& a, const RecentFile& b) {
        return a.lastOpenedDate > b.lastOpenedDate;
    });
    for (const Change& change : changes) {
        switch (change.kind) {
        case Change::Kind::add: {
            RecentFile entry = *change.entry;
            QUuid id;
            takeOut(files, result.removed, [&](const RecentFile& file) {
                if (!FileAccess::sameFile(fileOf(file), entry.url))
                    return false;
                if (id.isNull())
                    id = file.id;
                return true;
            });
            // The id it was given when asked for, unless another entry holds it (stored lists
            // are not trusted to keep ids unique).
            if (!id.isNull())
                entry.id = id;
            if (entry.id.isNull()
                || std::any_of(files.cbegin(), files.cend(), [&](const RecentFile& file) { return file.id == entry.id; }))
                entry.id = QUuid::createUuid();
            QString error;
            entry.bookmarkData = FileAccess::createBookmark(entry.url, &error);
            if (!entry.bookmarkData)
                qCInfo(logDocument).noquote() << QStringLiteral("[RecentFilesManager] Failed to create bookmark for ") + loggedText(entry.title)
                        + QStringLiteral(": ") + error;
            files.prepend(entry);
            break;
        }
        case Change::Kind::remove:
            takeOut(files, result.removed, [&](const RecentFile& file) { return FileAccess::sameFile(fileOf(file), change.url); });
            break;
        case Change::Kind::rename: {
            // However the entry spells the path it was reached by.
            const QUrl old = FileAccess::standardized(change.url);
            std::optional<RecentFile> moved;
            qsizetype at = 0;
            QList<RecentFile> kept;
            for (const RecentFile& file : std::as_const(files)) {
                if (!moved && FileAccess::standardized(file.url) == old) {
                    moved = file;
                    at = kept.size();
                } else if (FileAccess::sameFile(fileOf(file), change.to)) {
                    result.removed.insert(storedId(file));
                } else {
                    kept.append(file);
                }
            }
            // Left out by an upkeep that looked for the file after it moved: as it was shown.
            if (!moved && change.entry) {
                moved = change.entry;
                at = -1;
            }
            if (!moved)
                break;
            moved->url = change.to;
            moved->bookmarkData = FileAccess::createBookmark(change.to);
            if (at < 0)
                insertByDate(kept, *moved);
            else
                kept.insert(at, *moved);
            files = kept;
            break;
        }
        case Change::Kind::thumbnail:
            for (RecentFile& file : files) {
                if (file.contentDigest == change.entry->contentDigest && FileAccess::sameFile(fileOf(file), change.url))
                    file.thumbnailData = change.entry->thumbnailData;
            }
            break;
        case Change::Kind::check:
            break;
        }
    }
    // What the check leaves out, its file gone, is removed; what the bound cuts off is not.
    result.files = check(files, &result.leftOut);
    QSet<QString> checkedIds;
    for (const RecentFile& file : std::as_const(result.files))
        checkedIds.insert(storedId(file));
    for (const RecentFile& file : std::as_const(files))
        if (!checkedIds.contains(storedId(file)))
            result.removed.insert(storedId(file));
    if (result.files.size() > maxRecentFiles)
        result.files.resize(maxRecentFiles);
    return result;
}

QList<RecentFilesManager::RecentFile> RecentFilesManager::applied(QList<RecentFile> files, const Change& change,
                                                                  QSet<QString>& removed)
{
    switch (change.kind) {
    case Change::Kind::add: {
        RecentFile entry = *change.entry;
        entry.bookmarkData = pathAsGiven(entry.url);
        takeOut(files, removed, [&](const RecentFile& file) {
            if (file.url != entry.url)
                return false;
            // Made by the upkeep of an earlier change: what this one's will make too.
            entry.bookmarkData = file.bookmarkData;
            return true;
        });
        files.prepend(entry);
        if (files.size() > maxRecentFiles)
            files.resize(maxRecentFiles);
        break;
    }
    case Change::Kind::remove:
        takeOut(files, removed, [&](const RecentFile& file) { return file.url == change.url; });
        break;
    case Change::Kind::rename: {
        takeOut(files, removed, [&](const RecentFile& file) { return file.url == change.to; });
        const auto renamed =
            std::find_if(files.begin(), files.end(), [&](const RecentFile& file) { return file.url == change.url; });
        if (renamed != files.end()) {
            renamed->url = change.to;
            renamed->bookmarkData = pathAsGiven(change.to);
        } else if (change.entry) {
            // Left out by an upkeep that looked for the file after it moved: as it was shown.
            RecentFile entry = *change.entry;
            entry.url = change.to;
            entry.bookmarkData = pathAsGiven(change.to);
            insertByDate(files, entry);
        }
        break;
    }
    case Change::Kind::thumbnail:
        for (RecentFile& file : files) {
            if (file.url == change.url && file.contentDigest == change.entry->contentDigest)
                file.thumbnailData = change.entry->thumbnailData;
        }
        break;
    case Change::Kind::check:
        break;
    }
    return files;
}

QList<RecentFilesManager::RecentFile> RecentFilesManager::appliedAll(QList<RecentFile> files, const QList<Change>& changes,
                                                                     QSet<QString>& removed)
{
    for (const Change& change : changes)
        files = applied(std::move(files), change, removed);
    return files;
}

void RecentFilesManager::addRecentFile(const QUrl& url, const QString& title, const std::optional<QDateTime>& date,
                                       const std::optional<QByteArray>& thumbnail,
                                       const std::optional<QByteArray>& contentDigest)
{
    // The id of the entry it replaces, where one is listed under the same URL; else a new one.
    // The upkeep gives it the id of an entry of the same file under another spelling.
    const auto listed = std::find_if(m_recentFiles.cbegin(), m_recentFiles.cend(),
                                     [&](const RecentFile& file) { return file.url == url; });
    const QUuid id = listed != m_recentFiles.cend() ? listed->id : QUuid::createUuid();
    const QDateTime lastOpened = date && date->isValid() ? *date : QDateTime::currentDateTimeUtc();
    // The title comes from the file: the entry keeps what can be shown of it.
    const RecentFile entry{id, url, text::elided(title), lastOpened, thumbnail, std::nullopt, contentDigest};
    ask(Change{Change::Kind::add, entry, url, QUrl()});
}

void RecentFilesManager::drawThumbnail(const QUrl& url, const QByteArray& contentDigest,
                                       std::function<std::optional<QByteArray>()> draw)
{
    if (m_ended || !draw)
        return;
    m_thumbnailsWaiting.removeIf([&](const ThumbnailDrawing& waiting) { return waiting.url == url; });
    m_thumbnailsWaiting.append({url, contentDigest, std::move(draw)});
    if (!m_drawingThumbnail)
        ErrorBoundary::spawn(this, QStringLiteral("Recent thumbnails"), [this] { return drawThumbnails(); });
}

QCoro::Task<> RecentFilesManager::drawThumbnails()
{
    const QPointer<RecentFilesManager> self(this);
    m_drawingThumbnail = true;
    while (!m_thumbnailsWaiting.isEmpty() && !m_ended) {
        const ThumbnailDrawing drawing = m_thumbnailsWaiting.takeFirst();
        std::optional<QByteArray> thumbnail;
        try {
            // One at a time, so that the workers of opens and saves are never all drawing.
            QCoro::Task<std::optional<QByteArray>> drawn = onWorkerThread(drawing.draw);
            thumbnail = co_await std::move(drawn);
        } catch (...) {
            // A thumbnail that cannot be drawn is none.
        }
        if (!self)
            co_return;
        if (thumbnail && !m_ended) {
            RecentFile given;
            given.thumbnailData = thumbnail;
            given.contentDigest = drawing.contentDigest;
            ask(Change{Change::Kind::thumbnail, given, drawing.url, QUrl()});
        }
    }
    m_drawingThumbnail = false;
    Q_EMIT thumbnailsIdle();
}

QCoro::Task<> RecentFilesManager::thumbnailsDrawn(std::chrono::milliseconds within)
{
    const QPointer<RecentFilesManager> self(this);
    const QDeadlineTimer deadline(within);
    while (self && m_drawingThumbnail && !deadline.hasExpired()) {
        auto idle = qCoro(this, &RecentFilesManager::thumbnailsIdle,
                          std::chrono::ceil<std::chrono::milliseconds>(deadline.remainingTimeAsDuration()));
        co_await std::move(idle);
    }
}

void RecentFilesManager::removeRecentFile(const QUrl& url)
{
    ask(Change{Change::Kind::remove, std::nullopt, url, QUrl()});
}

void RecentFilesManager::renameRecentFile(const QUrl& from, const QUrl& to)
{
    const auto isFrom = [&](const RecentFile& file) { return file.url == from; };
    std::optional<RecentFile> entry;
    if (const auto listed = std::find_if(m_recentFiles.cbegin(), m_recentFiles.cend(), isFrom);
        listed != m_recentFiles.cend())
        entry = *listed;
    else if (const auto left = std::find_if(m_leftOut.cbegin(), m_leftOut.cend(), isFrom); left != m_leftOut.cend())
        entry = *left;
    m_leftOut.removeIf(isFrom);
    ask(Change{Change::Kind::rename, entry, from, to});
}

void RecentFilesManager::ask(Change change)
{
    QSet<QString> removed;
    show(applied(m_recentFiles, change, removed));
    m_upkeep.ask(std::move(change));
}

void RecentFilesManager::upkeepDone(Upkept result, const QList<Change>& taken)
{
    // A check alone writes nothing back: a disk away for a while brings its entries back.
    if (std::any_of(taken.cbegin(), taken.cend(), [](const Change& change) { return change.kind != Change::Kind::check; }))
        store(result.files, result.removed, result.from);
    m_leftOut = result.leftOut + m_leftOut;
    m_leftOut.resize(std::min(m_leftOut.size(), qsizetype(maxRecentFiles)));
    // Asked for meanwhile: applied again on top of what the upkeep gives, and upkept next.
    const QList<Change>& meanwhile = m_upkeep.pending();
    QSet<QString> removed;
    show(appliedAll(result.files, meanwhile, removed));
}

void RecentFilesManager::applicationWillTerminate()
{
    // The quit waits for no upkeep (one may wait on a disk that never answers again): the changes
    // it has not stored are stored as written, and the next start checks them. No thumbnail is
    // drawn for the list any more.
    m_ended = true;
    m_thumbnailsWaiting.clear();
    m_upkeep.end();
    storePending();
}

QCoro::Task<> RecentFilesManager::storedBy(QDeadlineTimer deadline)
{
    // A check alone stores nothing: no upkeep is waited for.
    if (!storesAnything())
        co_return;
    const QPointer<RecentFilesManager> self(this);
    auto settling = m_upkeep.settled(deadline);
    co_await std::move(settling);
    if (self)
        storePending();
}

bool RecentFilesManager::storesAnything() const
{
    const QList<Change>& pending = m_upkeep.pending();
    return std::any_of(pending.cbegin(), pending.cend(), [](const Change& change) { return change.kind != Change::Kind::check; });
}

void RecentFilesManager::storePending()
{
    if (!storesAnything())
        return;
    QSet<QString> removed;
    const QList<RecentFile> files = appliedAll(storedList(), m_upkeep.pending(), removed);
    store(files, removed);
}

QCoro::Task<> RecentFilesManager::settled()
{
    return m_upkeep.settled();
}

void RecentFilesManager::store(const QList<RecentFile>& files, const QSet<QString>& removed,
                               const std::optional<std::optional<QByteArray>>& from)
{
    Defaults& defaults = Defaults::shared();
    const std::optional<QByteArray> now = defaults.dataValue(key());
    QByteArray bytes = encode(files);
    if (from && *from != now)
        bytes = Defaults::mergedList(from->has_value() ? QVariant(**from) : QVariant(), bytes, now ? QVariant(*now) : QVariant(),
                                     storedForm(), removed)
                    .toByteArray();
    if (now != bytes)
        defaults.setList(key(), bytes, storedForm(), removed);
}

void RecentFilesManager::show(const QList<RecentFile>& files)
{
    // Observers update their lists in place by id; an unchanged list is no news.
    if (m_recentFiles == files)
        return;
    m_recentFiles = files;
    Q_EMIT recentFilesChanged();
}

} // namespace ovrin

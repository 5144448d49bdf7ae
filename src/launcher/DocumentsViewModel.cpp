#include "launcher/DocumentsViewModel.h"

#include "document/DocumentCoordinator.h"
#include "document/DocumentTitle.h"
#include "document/ImageDecoder.h"
#include "platform/ErrorBoundary.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/WorkerThread.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace ovrin {

DocumentsViewModel::DocumentsViewModel(QObject* parent) : QObject(parent) {}

void DocumentsViewModel::setPresentations(QList<PresentationListItem> presentations)
{
    m_presentations = std::move(presentations);
    Q_EMIT presentationsChanged();
}

void DocumentsViewModel::readPresentations()
{
    // The list as it is in memory; its files are looked at on a worker.
    QList<RecentFilesManager::RecentFile> entries = RecentFilesManager::shared().recentFiles();
    // Reads side by side would each hold what they read: the launcher's window comes to the
    // front again and again while a large file is read.
    if (m_reading) {
        m_waiting = std::move(entries);
        return;
    }
    startReading(std::move(entries));
}

void DocumentsViewModel::startReading(QList<RecentFilesManager::RecentFile> entries)
{
    m_reading = true;
    // The worker's watcher goes with this object, and the result with it.
    auto* watcher = new QFutureWatcher<Read>(this);
    connect(watcher, &QFutureWatcher<Read>::finished, this, [this, watcher] {
        watcher->deleteLater();
        Read read = watcher->result();
        m_summaries = std::move(read.summaries);
        m_reading = false;
        if (m_waiting) {
            startReading(*std::exchange(m_waiting, std::nullopt));
            return;
        }
        Q_EMIT presentationsRead(read.items);
    });
    watcher->setFuture(
        QtConcurrent::run(lookingPool(), [entries = std::move(entries), known = m_summaries, read = m_readSummary] {
            return readItems(RecentFilesManager::checked(entries), known, read);
        }));
}

DocumentsViewModel::Read DocumentsViewModel::readItems(const QList<RecentFilesManager::RecentFile>& entries,
                                                       const KnownSummaries& known, const ReadSummary& read)
{
    Read result;
    for (const RecentFilesManager::RecentFile& entry : entries) {
        // Taken before the read: a change while it reads makes the next look read it again.
        const FileIdentity file = FileIdentity::of(entry.url);
        const auto found = known.constFind(entry.url);
        KnownSummary summary{file, std::nullopt, std::nullopt, std::nullopt};
        if (found != known.cend() && found->file == file) {
            summary = *found;
        } else {
            const bool access = FileAccess::startAccessing(entry.url);
            try {
                // Only what a card shows: a start with a large presentation among the recent
                // ones neither reads its slides nor copies its pictures. What is kept of it is
                // what can be shown, whatever the file holds.
                const OvrnFileManager::Summary whole = read(entry.url);
                summary.summary = OvrnFileManager::Summary{text::elided(whole.title), text::elided(whole.description)};
            } catch (...) {
                logLine(QStringLiteral("[DocumentsViewModel] Failed to load presentation: ")
                        + ErrorBoundary::textOf(std::current_exception()));
            }
            if (access)
                FileAccess::stopAccessing(entry.url);
        }
        // The store's thumbnail is decoded again only when it holds other bytes.
        if (found != known.cend() && found->thumbnailData == entry.thumbnailData) {
            summary.thumbnailData = found->thumbnailData;
            summary.thumbnail = found->thumbnail;
        } else {
            summary.thumbnailData = entry.thumbnailData;
            summary.thumbnail.reset();
            // Through the one decoder of pictures: the settings file that holds it is a file like any other.
            if (entry.thumbnailData)
                summary.thumbnail = ImageDecoder::decode(*entry.thumbnailData);
        }
        if (file.exists())
            result.summaries.insert(entry.url, summary);
        if (!summary.summary)
            continue;
        PresentationListItem item;
        item.title = summary.summary->title;
        item.description = summary.summary->description;
        item.thumbnailImage = summary.thumbnail;
        item.id = QUuid::createUuid();
        item.fileURL = entry.url;
        item.lastModified = entry.lastOpenedDate;
        result.items.append(std::move(item));
    }
    // Cards of one title (copies of one file, files of one name) show what tells their files apart.
    QList<DocumentTitle::Titled> titled;
    for (const PresentationListItem& item : std::as_const(result.items))
        titled.append({item.title, item.fileURL});
    const QStringList shown = DocumentTitle::shown(titled);
    for (qsizetype i = 0; i < result.items.size(); ++i)
        result.items[i].title = shown[i];
    std::stable_sort(result.items.begin(), result.items.end(),
                     [](const PresentationListItem& a, const PresentationListItem& b) {
                         return a.lastModified > b.lastModified;
                     });
    return result;
}

QCoro::Task<PresentationDocument::Pointer> DocumentsViewModel::openPresentation(QUrl url)
{
    QCoro::Task<PresentationDocument::Pointer> opening = DocumentCoordinator::shared().openDocument(url);
    co_return co_await std::move(opening);
}

} // namespace ovrin

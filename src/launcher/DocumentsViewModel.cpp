#include "launcher/DocumentsViewModel.h"

#include "document/DocumentCoordinator.h"
#include "document/DocumentTitle.h"
#include "document/OvrnError.h"
#include "platform/ErrorBoundary.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "render/DecodedPictureCache.h"

#include <QPointer>

#include <qcorofuture.h>

#include <algorithm>

namespace ovrin {

namespace {

// The digest of the bytes the file at `url` holds now; none where they could not be read whole.
std::optional<QByteArray> digestOf(const QUrl& url)
{
    const std::optional<KnownFile> file = KnownFile::read(url.toLocalFile());
    if (!file || file->digest().isEmpty())
        return std::nullopt;
    return file->digest();
}

// No more than the thumbnails are drawn at (480 x 270 at twice the pixels): a card shows less,
// and the settings file holding one may have been given any picture.
const QSize thumbnailPixels(960, 540);

} // namespace

DocumentsViewModel::DocumentsViewModel(QObject* parent)
    : QObject(parent)
    , m_reads(
          this, QStringLiteral("Recent presentations"),
          [this](const QList<QList<RecentFilesManager::RecentFile>>& asked) {
              return [entries = asked.last(), known = m_summaries, read = m_readSummary] {
                  return readItems(RecentFilesManager::checked(entries).mid(0, RecentFilesManager::maxRecentFiles), known, read);
              };
          },
          [this](Read read, const QList<QList<RecentFilesManager::RecentFile>>&) { readDone(std::move(read)); },
          [](const auto&, const auto&) { return true; })
{
}

void DocumentsViewModel::setPresentations(QList<PresentationListItem> presentations)
{
    m_presentations = std::move(presentations);
    Q_EMIT presentationsChanged();
}

void DocumentsViewModel::readPresentations()
{
    // The list as it is in memory; its files are looked at on a worker. Reads side by side would
    // each hold what they read: the launcher's window comes to the front again and again while a
    // large file is read.
    m_reads.ask(RecentFilesManager::shared().recentFiles());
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
        bool keep = file.exists();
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
                const std::exception_ptr failure = std::current_exception();
                qCInfo(logLauncher).noquote() << QStringLiteral("[DocumentsViewModel] Failed to load presentation: ")
                        + ErrorBoundary::textOf(failure);
                // A damaged file stays damaged until it changes; a failure of the system (too many
                // files open, a disk error) says nothing of it, and the next look tries again.
                keep = keep && isContentFailure(failure);
            }
            if (access)
                FileAccess::stopAccessing(entry.url);
        }
        // The store's thumbnail is decoded again only when it holds other bytes.
        if (found != known.cend() && found->thumbnailData == entry.thumbnailData) {
            summary.thumbnailData = found->thumbnailData;
            summary.thumbnail = found->thumbnail;
            summary.thumbnailDecoded = found->thumbnailDecoded;
        } else {
            summary.thumbnailData = entry.thumbnailData;
            summary.thumbnail.reset();
            summary.thumbnailDecoded = false;
        }
        // The thumbnail was drawn when this program last opened or saved the file: once another
        // program changed the file, it shows what the file no longer holds. The file's digest,
        // read once for each state of the file, tells.
        if (summary.summary && summary.thumbnailData && entry.contentDigest && !summary.digest)
            summary.digest = digestOf(entry.url);
        if (keep)
            result.summaries.insert(entry.url, summary);
        if (!summary.summary)
            continue;
        PresentationListItem item;
        item.title = summary.summary->title;
        item.description = summary.summary->description;
        if (summary.digest && summary.digest == entry.contentDigest) {
            item.thumbnailImage = summary.thumbnail;
            if (!summary.thumbnailDecoded)
                result.thumbnailsToDecode.insert(entry.url, *summary.thumbnailData);
        }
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

void DocumentsViewModel::readDone(Read read)
{
    // What was decoded while this read ran, which it did not know of, is kept.
    for (auto summary = read.summaries.begin(); summary != read.summaries.end(); ++summary) {
        const auto known = m_summaries.constFind(summary.key());
        if (known != m_summaries.cend() && known->thumbnailDecoded && !summary->thumbnailDecoded
            && known->thumbnailData == summary->thumbnailData) {
            summary->thumbnail = known->thumbnail;
            summary->thumbnailDecoded = true;
        }
    }
    for (PresentationListItem& item : read.items) {
        if (const auto waits = read.thumbnailsToDecode.constFind(item.fileURL); waits != read.thumbnailsToDecode.cend()) {
            const auto summary = read.summaries.constFind(item.fileURL);
            if (summary != read.summaries.cend() && summary->thumbnailDecoded) {
                item.thumbnailImage = summary->thumbnail;
                read.thumbnailsToDecode.erase(waits);
            }
        }
    }
    m_summaries = std::move(read.summaries);
    m_lastRead = std::move(read.items);
    m_lastReadWaits = std::move(read.thumbnailsToDecode);
    decodeThumbnails();
    // A read's result is given only when no request came after it.
    if (m_reads.pending().isEmpty())
        Q_EMIT presentationsRead(m_lastRead);
}

void DocumentsViewModel::decodeThumbnails()
{
    for (auto waits = m_lastReadWaits.cbegin(); waits != m_lastReadWaits.cend(); ++waits) {
        if (const auto decoding = m_decodingThumbnails.constFind(waits.key());
            decoding != m_decodingThumbnails.cend() && *decoding == *waits)
            continue;
        m_decodingThumbnails.insert(waits.key(), *waits);
        ErrorBoundary::spawn(this, QStringLiteral("Recent thumbnails"),
                             [this, url = waits.key(), bytes = *waits] { return decodeThumbnail(url, bytes); });
    }
}

QCoro::Task<> DocumentsViewModel::decodeThumbnail(QUrl url, QByteArray bytes)
{
    const QPointer<DocumentsViewModel> self(this);
    // Through the one decoder of pictures, in the shared cache's turn: the settings file that
    // holds it is a file like any other, and may hold any picture.
    QFuture<std::optional<QImage>> decoding = DecodedPictureCache::shared().decodedData(bytes, thumbnailPixels);
    const std::optional<QImage> image = co_await decoding;
    if (!self)
        co_return;
    if (const auto decoding = m_decodingThumbnails.constFind(url); decoding != m_decodingThumbnails.cend() && *decoding == bytes)
        m_decodingThumbnails.erase(decoding);
    // Stopped at the quit: nothing was decoded, and nothing is kept as if it had been.
    if (DecodedPictureCache::shared().isStopped())
        co_return;
    if (const auto known = m_summaries.find(url); known != m_summaries.end() && known->thumbnailData == bytes) {
        known->thumbnail = image;
        known->thumbnailDecoded = true;
    }
    const auto waits = m_lastReadWaits.constFind(url);
    if (waits == m_lastReadWaits.cend() || *waits != bytes)
        co_return;
    m_lastReadWaits.erase(waits);
    if (!image)
        co_return;
    for (PresentationListItem& item : m_lastRead) {
        if (item.fileURL == url)
            item.thumbnailImage = image;
    }
    // The cards again, with this picture; a read asked for meanwhile gives its own.
    if (m_reads.pending().isEmpty())
        Q_EMIT presentationsRead(m_lastRead);
}

QCoro::Task<PresentationDocument::Pointer> DocumentsViewModel::openPresentation(QUrl url)
{
    QCoro::Task<PresentationDocument::Pointer> opening = DocumentCoordinator::shared().openDocument(url);
    co_return co_await std::move(opening);
}

} // namespace ovrin

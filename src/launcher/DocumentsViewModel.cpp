#include "launcher/DocumentsViewModel.h"

#include "document/DocumentCoordinator.h"
#include "document/DocumentTitle.h"
#include "document/ImageDecoder.h"
#include "document/OvrnError.h"
#include "platform/ErrorBoundary.h"
#include "platform/Log.h"
#include "platform/Text.h"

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
                  return readItems(RecentFilesManager::checked(entries), known, read);
              };
          },
          [this](Read read, const QList<QList<RecentFilesManager::RecentFile>>&) {
              m_summaries = std::move(read.summaries);
              // A read's result is given only when no request came after it.
              if (m_reads.pending().isEmpty())
                  Q_EMIT presentationsRead(read.items);
          },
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
                logLine(QStringLiteral("[DocumentsViewModel] Failed to load presentation: ")
                        + ErrorBoundary::textOf(failure));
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
        } else {
            summary.thumbnailData = entry.thumbnailData;
            summary.thumbnail.reset();
            // Through the one decoder of pictures: the settings file that holds it is a file like any other.
            if (entry.thumbnailData)
                summary.thumbnail = ImageDecoder::decodeWithin(*entry.thumbnailData, thumbnailPixels);
        }
        // The thumbnail was drawn when this program last opened or saved the file: once another
        // program changed the file, it shows what the file no longer holds. The file's digest,
        // read once for each state of the file, tells.
        if (summary.summary && summary.thumbnail && entry.contentDigest && !summary.digest)
            summary.digest = digestOf(entry.url);
        if (keep)
            result.summaries.insert(entry.url, summary);
        if (!summary.summary)
            continue;
        PresentationListItem item;
        item.title = summary.summary->title;
        item.description = summary.summary->description;
        if (summary.digest && summary.digest == entry.contentDigest)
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

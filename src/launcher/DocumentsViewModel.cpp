#include "launcher/DocumentsViewModel.h"

#include "document/DocumentCoordinator.h"
#include "document/DocumentTitle.h"
#include "document/OvrnFileManager.h"
#include "platform/ErrorBoundary.h"
#include "platform/FileAccess.h"
#include "platform/Log.h"

#include <QHash>

#include <algorithm>

namespace ovrin {

DocumentsViewModel::DocumentsViewModel(QObject* parent) : QObject(parent) {}

void DocumentsViewModel::setPresentations(QList<PresentationListItem> presentations)
{
    m_presentations = std::move(presentations);
    Q_EMIT presentationsChanged();
}

void DocumentsViewModel::loadPresentations()
{
    setPresentations(readItems(RecentFilesManager::shared().loadRecentFiles()));
}

QList<DocumentsViewModel::PresentationListItem>
DocumentsViewModel::readItems(const QList<RecentFilesManager::RecentFile>& entries)
{
    QList<PresentationListItem> items;
    for (const RecentFilesManager::RecentFile& entry : entries) {
        const bool access = FileAccess::startAccessing(entry.url);
        PresentationListItem item;
        try {
            // Only what a card shows: a start with a large presentation among the recent ones
            // neither reads its slides nor copies its pictures.
            const OvrnFileManager::Summary summary = OvrnFileManager::loadSummary(entry.url);
            item.title = summary.title;
            item.description = summary.description;
        } catch (...) {
            logLine(QStringLiteral("[DocumentsViewModel] Failed to load presentation: ")
                    + ErrorBoundary::textOf(std::current_exception()));
            if (access)
                FileAccess::stopAccessing(entry.url);
            continue;
        }
        if (access)
            FileAccess::stopAccessing(entry.url);
        if (entry.thumbnailData) {
            QImage image = QImage::fromData(*entry.thumbnailData);
            if (!image.isNull())
                item.thumbnailImage = std::move(image);
        }
        item.id = QUuid::createUuid();
        item.fileURL = entry.url;
        item.lastModified = entry.lastOpenedDate;
        items.append(std::move(item));
    }
    // Cards of one title (copies of one file, files of one name) show what tells their files apart.
    QList<DocumentTitle::Titled> titled;
    for (const PresentationListItem& item : std::as_const(items))
        titled.append({item.title, item.fileURL});
    const QStringList shown = DocumentTitle::shown(titled);
    for (qsizetype i = 0; i < items.size(); ++i)
        items[i].title = shown[i];
    std::stable_sort(items.begin(), items.end(), [](const PresentationListItem& a, const PresentationListItem& b) {
        return a.lastModified > b.lastModified;
    });
    return items;
}

QCoro::Task<PresentationDocument::Pointer> DocumentsViewModel::openPresentation(QUrl url)
{
    QCoro::Task<PresentationDocument::Pointer> opening = DocumentCoordinator::shared().openDocument(url);
    co_return co_await std::move(opening);
}

} // namespace ovrin

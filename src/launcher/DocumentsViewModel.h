#pragma once

#include "document/PresentationDocument.h"
#include "document/RecentFilesManager.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <qcorotask.h>

#include <optional>

namespace ovrin {

// The recent presentations of the launcher's Presentations page: one item per recent file
// whose package's summary can be read, newest first, titled as the package says. It keeps
// nothing between loads. Lives on the GUI thread; readItems alone may run on a worker.
class DocumentsViewModel : public QObject {
    Q_OBJECT
public:
    struct PresentationListItem {
        // New on every load: it names the item, not the file.
        QUuid id;
        QUrl fileURL;
        QString title;
        QString description;
        // The date the recent-files store recorded for the file.
        QDateTime lastModified;
        std::optional<QImage> thumbnailImage;
    };

    explicit DocumentsViewModel(QObject* parent = nullptr);

    const QList<PresentationListItem>& presentations() const { return m_presentations; }
    // Replaces the list in one step.
    void setPresentations(QList<PresentationListItem> presentations);

    // Rebuilds the list from the shared recent-files store and the packages themselves.
    void loadPresentations();
    // The reading part of a load: each entry's package summary (OvrnFileManager::loadSummary),
    // its thumbnail decoded, the items sorted newest first (equal dates keep the entries'
    // order). A package whose summary cannot be read is skipped with a line. Touches no shared
    // object and writes nothing, so it may run on a worker.
    static QList<PresentationListItem> readItems(const QList<RecentFilesManager::RecentFile>& entries);

    // The document of the file through the shared document coordinator; its failure is thrown on.
    QCoro::Task<PresentationDocument::Pointer> openPresentation(QUrl url);

Q_SIGNALS:
    void presentationsChanged();

private:
    QList<PresentationListItem> m_presentations;
};

} // namespace ovrin

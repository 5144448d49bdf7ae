#include "document/DocumentCoordinator.h"

#include "platform/FileAccess.h"
#include "platform/RecentDocuments.h"

#include <QCoreApplication>

namespace ovrin {

namespace {

std::function<void()>& closeAnalyticsSessions()
{
    static std::function<void()> close;
    return close;
}

} // namespace

DocumentCoordinator::DocumentCoordinator(QObject* parent)
    : QObject(parent)
{
    observeAppTermination();
}

DocumentCoordinator& DocumentCoordinator::shared()
{
    static auto* coordinator = new DocumentCoordinator;
    return *coordinator;
}

void DocumentCoordinator::setCloseAnalyticsSessions(std::function<void()> close)
{
    closeAnalyticsSessions() = std::move(close);
}

DocumentCoordinator::Document DocumentCoordinator::findDocument(const QUrl& url) const
{
    const QUrl wanted = FileAccess::standardized(url);
    for (const Document& document : m_openDocuments) {
        if (document->fileURL() && FileAccess::standardized(*document->fileURL()) == wanted)
            return document;
    }
    return nullptr;
}

void DocumentCoordinator::noteRecentDocument(const QUrl& url)
{
    if (!url.isLocalFile())
        return;
    const bool access = FileAccess::startAccessing(url);
    RecentDocuments::noteNewRecentDocumentURL(url);
    if (access)
        FileAccess::stopAccessing(url);
}

QCoro::Task<DocumentCoordinator::Document> DocumentCoordinator::openDocument(QUrl url)
{
    if (Document open = findDocument(url)) {
        noteRecentDocument(*open->fileURL());
        co_return open;
    }
    Document document = co_await PresentationDocument::load(url);
    m_openDocuments.append(document);
    Q_EMIT openDocumentsChanged();
    noteRecentDocument(url);
    co_return document;
}

QCoro::Task<DocumentCoordinator::Document> DocumentCoordinator::reloadDocument(QUrl url)
{
    // Load first: a package that cannot be read must not cost the open document
    // and its unsaved changes.
    Document document = co_await PresentationDocument::load(url);
    if (Document old = findDocument(url))
        m_openDocuments.removeOne(old);
    m_openDocuments.append(document);
    Q_EMIT openDocumentsChanged();
    noteRecentDocument(url);
    co_return document;
}

QCoro::Task<> DocumentCoordinator::saveAllDocuments()
{
    const QList<Document> documents = m_openDocuments;
    for (const Document& document : documents) {
        if (!document->isDirty() || !document->fileURL())
            continue;
        try {
            co_await document->saveAs(*document->fileURL());
        } catch (const std::exception&) {
            // Recorded in the document's errorMessage; the others are still saved.
        }
    }
}

QCoro::Task<DocumentCoordinator::Document> DocumentCoordinator::openExternalDocument(QUrl url)
{
    if (Document open = findDocument(url)) {
        noteRecentDocument(*open->fileURL());
        co_return open;
    }
    co_return co_await reloadDocument(url);
}

void DocumentCoordinator::observeAppTermination()
{
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &DocumentCoordinator::applicationWillTerminate);
}

void DocumentCoordinator::applicationWillTerminate()
{
    // Only the analytics sessions are closed here: saving at this point would override
    // a "Don't Save" given in the quit alert, whose "Save All" is the save that counts.
    if (const auto& close = closeAnalyticsSessions())
        close();
}

} // namespace ovrin

#include "document/DocumentCoordinator.h"

#include "platform/ErrorBoundary.h"
#include "platform/FileAccess.h"
#include "platform/RecentDocuments.h"
#include "platform/SharedInstance.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPromise>

#include <algorithm>
#include <optional>

#include <qcorofuture.h>

namespace ovrin {

namespace {

std::function<void()>& closeAnalyticsSessions()
{
    static std::function<void()> close;
    return close;
}

} // namespace

// A load under way of the file at `url`: `finished` ends when it does, with the document or the failure.
struct DocumentCoordinator::PendingLoad {
    QUrl url;
    QFuture<void> finished;
    Document document;
    std::exception_ptr failure;
};

DocumentCoordinator::DocumentCoordinator(PresentationDocument::Collaborators collaborators, QObject* parent)
    : QObject(parent)
    , m_collaborators(std::move(collaborators))
{
    observeAppTermination();
}

DocumentCoordinator& DocumentCoordinator::shared()
{
    return SharedInstance<DocumentCoordinator>::get([] { return new DocumentCoordinator; });
}

void DocumentCoordinator::setCloseAnalyticsSessions(std::function<void()> close)
{
    closeAnalyticsSessions() = std::move(close);
}

DocumentCoordinator::Document DocumentCoordinator::findDocument(const QUrl& url) const
{
    return findDocument(FileIdentity::of(url));
}

DocumentCoordinator::Document DocumentCoordinator::findDocument(const FileIdentity& file) const
{
    for (const Document& document : m_openDocuments) {
        if (document->holdsFile(file))
            return document;
    }
    return nullptr;
}

QCoro::Task<DocumentCoordinator::Document> DocumentCoordinator::openDocument(QUrl url)
{
    // One look at the file for all the questions below.
    const FileIdentity file = FileIdentity::of(url);
    QPointer<DocumentCoordinator> self(this);
    Document open = findDocument(file);
    // A file renamed or moved within its disk, or given a mode, a link or an extended attribute,
    // is still the one its document last read or wrote: its content says so.
    for (const Document& document : QList<Document>(m_openDocuments)) {
        if (open)
            break;
        QCoro::Task<bool> recognising = document->recognise(url, file);
        if (co_await std::move(recognising) && self && !document->isClosed())
            open = document;
    }
    if (open) {
        open->followMovedFile(url, file);
        RecentDocuments::noteNewRecentDocumentURL(*open->fileURL());
        co_return open;
    }
    if (!self)
        throw DocumentError::documentNotFound();
    const auto loading = std::find_if(m_pendingLoads.cbegin(), m_pendingLoads.cend(),
                                       [&](const auto& pending) { return FileIdentity::of(pending->url) == file; });
    if (loading != m_pendingLoads.cend()) {
        const std::shared_ptr<PendingLoad> pending = *loading;
        // The file is being read already: its document, not a second reading.
        QFuture<void> finished = pending->finished;
        co_await finished;
        if (pending->failure)
            std::rethrow_exception(pending->failure);
        // A copy: QCoro 0.8 moves from whatever lvalue is co_returned, and other
        // requests may be waiting for the same load.
        if (Document document = pending->document) {
            RecentDocuments::noteNewRecentDocumentURL(*document->fileURL());
            co_return document;
        }
    }

    // The coordinator may go away while the file is read.
    auto pending = std::make_shared<PendingLoad>();
    pending->url = url;
    QPromise<void> finished;
    finished.start();
    pending->finished = finished.future();
    m_pendingLoads.append(pending);
    try {
        QCoro::Task<Document> loading = PresentationDocument::load(url, m_collaborators);
        Document loaded = co_await std::move(loading);
        pending->document = std::move(loaded);
    } catch (...) {
        pending->failure = std::current_exception();
    }
    if (self) {
        m_pendingLoads.removeOne(pending);
        if (pending->document) {
            m_openDocuments.append(pending->document);
            Q_EMIT openDocumentsChanged();
            RecentDocuments::noteNewRecentDocumentURL(url);
        }
    }
    finished.finish();
    if (pending->failure)
        std::rethrow_exception(pending->failure);
    // A copy, for the same reason: the requests that waited read it after this returns.
    Document document = pending->document;
    co_return document;
}

void DocumentCoordinator::closeDocument(const Document& document)
{
    if (!document)
        return;
    document->close();
    const qsizetype removed = m_openDocuments.removeIf([&](const Document& open) { return open->id() == document->id(); });
    if (removed > 0)
        Q_EMIT openDocumentsChanged();
}

QCoro::Task<DocumentCoordinator::Document> DocumentCoordinator::reloadDocument(QUrl url)
{
    // Load first: a package that cannot be read must not cost the open document
    // and its unsaved changes.
    QPointer<DocumentCoordinator> self(this);
    QCoro::Task<Document> loading = PresentationDocument::load(url, m_collaborators);
    Document document = co_await std::move(loading);
    if (!self)
        co_return document;
    // The replaced document must not write over the file it was read from.
    if (Document old = findDocument(url)) {
        old->close();
        m_openDocuments.removeOne(old);
    }
    m_openDocuments.append(document);
    Q_EMIT openDocumentsChanged();
    RecentDocuments::noteNewRecentDocumentURL(url);
    co_return document;
}

void DocumentCoordinator::addDocument(const Document& document)
{
    if (!document || m_openDocuments.contains(document))
        return;
    m_openDocuments.append(document);
    Q_EMIT openDocumentsChanged();
}

QCoro::Task<> DocumentCoordinator::saveAllDocuments()
{
    // Held weakly while the others are written: a document closed meanwhile goes at once, with
    // its file, and is no longer to be written.
    const QList<std::weak_ptr<PresentationDocument>> documents(m_openDocuments.cbegin(), m_openDocuments.cend());
    for (const std::weak_ptr<PresentationDocument>& held : documents) {
        std::optional<QCoro::Task<>> saving;
        if (const Document document = held.lock();
            document && document->isDirty() && document->fileURL() && !document->isClosed())
            saving.emplace(document->saveAs(*document->fileURL()));
        if (!saving)
            continue;
        try {
            co_await std::move(*saving);
        } catch (const std::exception&) {
            // Recorded in the document's errorMessage; the others are still saved.
        }
    }
}

QCoro::Task<DocumentCoordinator::Document> DocumentCoordinator::openExternalDocument(QUrl url)
{
    // With no open document of the file, a reload is an open; opening also joins a load
    // of the file that is under way instead of reading it twice.
    QCoro::Task<Document> opening = openDocument(url);
    co_return co_await std::move(opening);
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
        ErrorBoundary::guard(QStringLiteral("DocumentCoordinator"), close);
}

} // namespace ovrin

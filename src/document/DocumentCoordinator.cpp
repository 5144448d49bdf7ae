#include "document/DocumentCoordinator.h"

#include "platform/ErrorBoundary.h"
#include "platform/FileAccess.h"
#include "platform/OpenFilesLimit.h"
#include "platform/RecentDocuments.h"
#include "platform/SharedInstance.h"
#include "platform/WorkerThread.h"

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
    FileIdentity file;
    QFuture<void> finished;
    Document document;
    std::exception_ptr failure;
};

namespace {

struct Looked {
    FileIdentity identity;
    QList<std::optional<FileIdentity>> atTheirPaths;
};

// The identity of the file `url` names, and of those that open documents' own paths lead to: only
// where that may be it (on the same disk, or by the same name), so that a document on another
// disk, which may not answer, is not looked at.
Looked lookAt(const QUrl& url, const QList<QUrl>& ownPaths, const QList<std::optional<quint64>>& ownDisks)
{
    Looked looked{FileIdentity::of(url), {}};
    looked.atTheirPaths.reserve(ownPaths.size());
    for (qsizetype index = 0; index < ownPaths.size(); ++index) {
        const bool mayBeIt = (ownDisks[index] && looked.identity.exists() && *ownDisks[index] == looked.identity.device())
                          || ownPaths[index].fileName() == url.fileName();
        looked.atTheirPaths.append(mayBeIt ? std::optional(FileIdentity::of(ownPaths[index])) : std::nullopt);
    }
    return looked;
}

} // namespace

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

DocumentCoordinator::Document DocumentCoordinator::openFor(const FileIdentity& file, const AtTheirPaths& atTheirPaths) const
{
    // By the file it last read or wrote, or by the one its own path led to; the first in the
    // registry's order is the one found.
    for (const Document& document : m_openDocuments) {
        if (!document->isClosed() && document->fileIdentity() == file)
            return document;
        const auto there = atTheirPaths.constFind(document.get());
        if (!document->isClosed() && there != atTheirPaths.cend() && *there == file)
            return document;
    }
    return nullptr;
}

QCoro::Task<DocumentCoordinator::Search> DocumentCoordinator::search(QUrl url)
{
    // The file is looked at on a worker, on its own: a disk that stopped answering holds up the
    // open of its own files alone.
    QPointer<DocumentCoordinator> self(this);
    QList<std::weak_ptr<PresentationDocument>> documents;
    QList<QUrl> ownPaths;
    QList<std::optional<quint64>> ownDisks;
    for (const Document& document : std::as_const(m_openDocuments)) {
        if (!document->fileURL())
            continue;
        documents.append(document);
        ownPaths.append(*document->fileURL());
        const std::optional<FileIdentity> known = document->fileIdentity();
        ownDisks.append(known && known->exists() ? std::optional(known->device()) : std::nullopt);
    }
    // A pool of its own: the quit does not wait for a look at a disk that stopped answering.
    QCoro::Task<Looked> looking = onWorkerThread([url, ownPaths, ownDisks] { return lookAt(url, ownPaths, ownDisks); },
                                                 lookingPool());
    const Looked looked = co_await std::move(looking);
    if (!self)
        throw DocumentError::documentNotFound();
    Search result;
    result.file = looked.identity;
    for (qsizetype index = 0; index < documents.size(); ++index) {
        const Document document = documents[index].lock();
        if (document && looked.atTheirPaths[index])
            result.atTheirPaths.insert(document.get(), *looked.atTheirPaths[index]);
    }
    // Found among the documents open now, not those open when the look started.
    result.open = openFor(result.file, result.atTheirPaths);
    // A file renamed or moved within its disk, or given a mode, a link or an extended attribute,
    // is still the one its document last read or wrote: its content says so.
    if (!result.open && result.file.exists()) {
        QList<Document> recognisable;
        for (const Document& document : std::as_const(m_openDocuments)) {
            const std::optional<FileIdentity> known = document->fileIdentity();
            if (!document->isClosed() && known && known->differsOnlyInChangeTime(result.file))
                recognisable.append(document);
        }
        for (const Document& document : std::as_const(recognisable)) {
            QCoro::Task<bool> recognising = document->recognise(url, result.file);
            if (co_await std::move(recognising) && self && !document->isClosed()) {
                result.open = document;
                break;
            }
        }
    }
    if (!self)
        throw DocumentError::documentNotFound();
    co_return result;
}

QCoro::Task<DocumentCoordinator::Document> DocumentCoordinator::documentOf(QUrl url)
{
    QCoro::Task<Search> searching = search(url);
    const Search found = co_await std::move(searching);
    co_return found.open;
}

QCoro::Task<DocumentCoordinator::Document> DocumentCoordinator::openDocument(QUrl url)
{
    QPointer<DocumentCoordinator> self(this);
    // A file not open by its own path is read: only with the room for it (see OpenRoom).
    std::optional<OpenRoom> room;
    if (std::none_of(m_openDocuments.cbegin(), m_openDocuments.cend(),
                     [&url](const Document& open) { return !open->isClosed() && open->fileURL() == url; })) {
        QCoro::Task<OpenRoom> taking = OpenRoom::take();
        room.emplace(co_await std::move(taking));
        if (!self)
            throw DocumentError::documentNotFound();
    }
    QCoro::Task<Search> searching = search(url);
    const Search found = co_await std::move(searching);
    const FileIdentity& file = found.file;
    if (!self)
        throw DocumentError::documentNotFound();
    // Looked for again in the same stretch as the loads under way below: a load of the file that
    // ended while this open recognised it has registered its document by now.
    if (const Document open = found.open ? found.open : openFor(file, found.atTheirPaths)) {
        if (const auto there = found.atTheirPaths.constFind(open.get()); there != found.atTheirPaths.cend())
            open->followMovedFile(url, file, *there);
        RecentDocuments::noteNewRecentDocumentURL(*open->fileURL());
        co_return open;
    }
    if (const std::shared_ptr<PendingLoad> pending = m_pendingLoads.value(file)) {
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
    pending->file = file;
    QPromise<void> finished;
    finished.start();
    pending->finished = finished.future();
    m_pendingLoads.insert(file, pending);
    try {
        QCoro::Task<Document> loading = PresentationDocument::load(url, m_collaborators);
        Document loaded = co_await std::move(loading);
        pending->document = std::move(loaded);
    } catch (...) {
        pending->failure = std::current_exception();
    }
    if (self) {
        if (m_pendingLoads.value(pending->file) == pending)
            m_pendingLoads.remove(pending->file);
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

QCoro::Task<bool> DocumentCoordinator::saveAllDocuments()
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
        } catch (const DocumentError& error) {
            if (error.isDeclined())
                co_return false;
            // Recorded in the document's errorMessage; the others are still saved.
        } catch (const std::exception&) {
            // As above.
        }
    }
    co_return true;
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

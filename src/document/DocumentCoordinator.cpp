#include "document/DocumentCoordinator.h"

#include "platform/ErrorBoundary.h"
#include "platform/FileAccess.h"
#include "platform/RecentDocuments.h"
#include "platform/SharedInstance.h"
#include "platform/WorkerThread.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPromise>
#include <QScopeGuard>
#include <QSet>
#include <QTimer>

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

// One look at the disk for the opens asked for together (a hand-over of many files, or a single
// open): the identity of each file named, and of the file each open document's own path leads to
// where that may be one of them, each taken once, on a worker, so that neither a disk that stops
// answering nor the number of files holds up the GUI thread.
struct DocumentCoordinator::Lookup {
    // What a file named is among the open documents.
    struct Found {
        // The open document of the file, if any.
        Document open;
        // Documents whose file it may be with only its attributes changed: their content decides.
        QList<Document> recognisable;
    };

    QList<QUrl> urls;
    QFuture<void> done;
    // Set once done: the identity of each of `urls`, in order, and what it found.
    QList<FileIdentity> identities;
    QList<Found> found;
    // What the open documents' own paths led to, where they were looked at.
    QHash<const PresentationDocument*, FileIdentity> atTheirPaths;
};

namespace {

struct Looked {
    QList<FileIdentity> identities;
    QList<std::optional<FileIdentity>> atTheirPaths;
};

// The identities of the files `urls` name, and of those that open documents' own paths lead to:
// only where that may be one of them (on the same disk, or by the same name), so that a document
// on another disk, which may not answer, is not looked at.
Looked lookAt(const QList<QUrl>& urls, const QList<QUrl>& ownPaths, const QList<std::optional<quint64>>& ownDisks)
{
    Looked looked;
    QSet<quint64> disks;
    QSet<QString> names;
    looked.identities.reserve(urls.size());
    for (const QUrl& url : urls) {
        looked.identities.append(FileIdentity::of(url));
        if (looked.identities.last().exists())
            disks.insert(looked.identities.last().device());
        names.insert(url.fileName());
    }
    looked.atTheirPaths.reserve(ownPaths.size());
    for (qsizetype index = 0; index < ownPaths.size(); ++index) {
        const bool mayBeOne = (ownDisks[index] && disks.contains(*ownDisks[index])) || names.contains(ownPaths[index].fileName());
        looked.atTheirPaths.append(mayBeOne ? std::optional(FileIdentity::of(ownPaths[index])) : std::nullopt);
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

std::shared_ptr<DocumentCoordinator::Lookup> DocumentCoordinator::lookUp(const QUrl& url)
{
    if (!m_nextLookup) {
        m_nextLookup = std::make_shared<Lookup>();
        QPromise<void> done;
        done.start();
        m_nextLookup->done = done.future();
        // Started once the event loop runs again, with every open asked for until then.
        QTimer::singleShot(0, this, [this, lookup = m_nextLookup, done = std::make_shared<QPromise<void>>(std::move(done))] {
            if (m_nextLookup == lookup)
                m_nextLookup.reset();
            ErrorBoundary::spawn(this, QStringLiteral("DocumentCoordinator"), [this, lookup, done]() -> QCoro::Task<> {
                // Done however the look ends: the opens waiting for it go on.
                const auto finishing = qScopeGuard([done] { done->finish(); });
                QCoro::Task<> running = runLookup(lookup);
                co_await std::move(running);
            });
        });
    }
    m_nextLookup->urls.append(url);
    return m_nextLookup;
}

QCoro::Task<> DocumentCoordinator::runLookup(std::shared_ptr<Lookup> lookup)
{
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
    QCoro::Task<Looked> looking =
        onWorkerThread([urls = lookup->urls, ownPaths, ownDisks] { return lookAt(urls, ownPaths, ownDisks); }, lookingPool());
    Looked looked = co_await std::move(looking);
    lookup->identities = std::move(looked.identities);
    for (qsizetype index = 0; index < documents.size(); ++index) {
        const Document document = documents[index].lock();
        if (document && looked.atTheirPaths[index])
            lookup->atTheirPaths.insert(document.get(), *looked.atTheirPaths[index]);
    }
    if (self)
        resolve(*lookup);
}

void DocumentCoordinator::resolve(Lookup& lookup) const
{
    // Every open document once: by the file it last read or wrote, and by the one its own path
    // led to. The first document of a file in the registry's order is the one found.
    QHash<FileIdentity, Document> byFile;
    QMultiHash<QPair<quint64, quint64>, Document> byInode;
    for (const Document& document : m_openDocuments) {
        if (document->isClosed())
            continue;
        if (const std::optional<FileIdentity> known = document->fileIdentity()) {
            if (!byFile.contains(*known))
                byFile.insert(*known, document);
            if (known->exists())
                byInode.insert({known->device(), known->inode()}, document);
        }
        const auto there = lookup.atTheirPaths.constFind(document.get());
        if (there != lookup.atTheirPaths.cend() && !byFile.contains(*there))
            byFile.insert(*there, document);
    }
    lookup.found.reserve(lookup.identities.size());
    for (const FileIdentity& file : std::as_const(lookup.identities)) {
        Lookup::Found found;
        found.open = byFile.value(file);
        if (!found.open && file.exists()) {
            for (const Document& document : byInode.values({file.device(), file.inode()}))
                if (document->fileIdentity()->differsOnlyInChangeTime(file))
                    found.recognisable.prepend(document);
        }
        lookup.found.append(found);
    }
}

QCoro::Task<DocumentCoordinator::Search> DocumentCoordinator::search(QUrl url)
{
    // One look at the file for all the questions below, taken on a worker with that of every
    // file asked for with it.
    QPointer<DocumentCoordinator> self(this);
    const std::shared_ptr<Lookup> lookup = lookUp(url);
    const qsizetype index = lookup->urls.size() - 1;
    QFuture<void> looked = lookup->done;
    co_await looked;
    if (!self || index >= lookup->found.size())
        throw DocumentError::documentNotFound();
    Search result;
    result.file = lookup->identities[index];
    result.open = lookup->found[index].open;
    // A file renamed or moved within its disk, or given a mode, a link or an extended attribute,
    // is still the one its document last read or wrote: its content says so.
    for (const Document& document : lookup->found[index].recognisable) {
        if (result.open)
            break;
        QCoro::Task<bool> recognising = document->recognise(url, result.file);
        if (co_await std::move(recognising) && self && !document->isClosed())
            result.open = document;
    }
    if (!self)
        throw DocumentError::documentNotFound();
    if (result.open)
        result.atItsPath = lookup->atTheirPaths.value(result.open.get());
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
    QCoro::Task<Search> searching = search(url);
    const Search found = co_await std::move(searching);
    const FileIdentity& file = found.file;
    if (const Document open = found.open) {
        if (found.atItsPath)
            open->followMovedFile(url, file, *found.atItsPath);
        RecentDocuments::noteNewRecentDocumentURL(*open->fileURL());
        co_return open;
    }
    if (!self)
        throw DocumentError::documentNotFound();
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

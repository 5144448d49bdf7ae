#pragma once

#include "document/PresentationDocument.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QUrl>

#include <qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace ovrin {

// The registry of open documents: opening a file that is already open gives the document
// object that is already there, so its window can be brought to the front.
class DocumentCoordinator : public QObject {
    Q_OBJECT
public:
    using Document = PresentationDocument::Pointer;

    // Registers for the application's termination, like the shared instance does. The
    // documents it loads work with `collaborators`.
    explicit DocumentCoordinator(PresentationDocument::Collaborators collaborators = {}, QObject* parent = nullptr);

    static DocumentCoordinator& shared();

    // Called first when the application is about to terminate: closes the analytics
    // sessions of the open editors. The application installs it; none does nothing.
    static void setCloseAnalyticsSessions(std::function<void()> close);

    const QList<Document>& openDocuments() const { return m_openDocuments; }

    // The open document of the same file, or the file loaded and registered. While a
    // load of that file is under way, its document (or its failure) once it ends. An open
    // document found at another path than its own, which no longer reaches it, moves there.
    QCoro::Task<Document> openDocument(QUrl url);
    // Registers a document made in memory rather than read from a file (a new one has no file yet).
    void addDocument(const Document& document);
    // Lets go of a document (its window closed): it leaves the registry, its autosave stops and
    // its file is watched no longer, so it is neither found by an open nor written by
    // saveAllDocuments; once its last holder lets go (a presenter window may still show it), it
    // is deleted, and its file closed with it.
    void closeDocument(const Document& document);
    // The file loaded anew; it replaces the open document of that file only once loaded.
    QCoro::Task<Document> reloadDocument(QUrl url);
    // Saves every dirty document that has a file, one after another; failures stay
    // recorded in their documents, and the others are still saved. Each is a save the person
    // asked for: one whose file another program changed, or holds more than the document, asks
    // first. Their Cancel there stops it: that document and those after it are left unsaved, and
    // it gives false. Else it gives true.
    QCoro::Task<bool> saveAllDocuments();
    // Files opened from outside: the open document, or the file loaded and registered
    // (the same as openDocument).
    QCoro::Task<Document> openExternalDocument(QUrl url);
    void observeAppTermination();
    // What happens when the application is about to terminate.
    void applicationWillTerminate();
    // The open document of the file `url` names, however either path spells it, also one
    // whose file was moved there with its folder since it last read or wrote it, unchanged;
    // none when none is (a new file given the inode of a deleted one is nobody's). Looks at the
    // files on the caller's thread: documentOf is for the GUI thread.
    Document findDocument(const QUrl& url) const;
    // The same for a file's identity, taken just now.
    Document findDocument(const FileIdentity& file) const;
    // The same, with the files looked at on a worker, never on the caller's thread: a disk that
    // stopped answering holds up this task alone.
    QCoro::Task<Document> documentOf(QUrl url);

Q_SIGNALS:
    void openDocumentsChanged();

private:
    struct PendingLoad;
    // What open documents' own paths led to, where they were looked at.
    using AtTheirPaths = QHash<const PresentationDocument*, FileIdentity>;
    // What a file asked for is among the open documents: its identity, its document if open, and
    // what the documents' own paths led to, where they were looked at.
    struct Search {
        FileIdentity file;
        Document open;
        AtTheirPaths atTheirPaths;
    };

    // Looks at the file `url` names on a worker, then finds it among the documents open then.
    QCoro::Task<Search> search(QUrl url);
    // The open document of `file` (an identity taken just now), by what the documents hold in
    // memory and what their own paths led to: nothing is looked at on the disk.
    Document openFor(const FileIdentity& file, const AtTheirPaths& atTheirPaths) const;

    PresentationDocument::Collaborators m_collaborators;
    QList<Document> m_openDocuments;
    // Loads under way, by the identity of their file taken as they started.
    QHash<FileIdentity, std::shared_ptr<PendingLoad>> m_pendingLoads;
};

} // namespace ovrin

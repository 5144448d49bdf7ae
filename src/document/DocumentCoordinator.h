#pragma once

#include "document/PresentationDocument.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <qcorotask.h>

#include <functional>
#include <memory>

namespace ovrin {

// The registry of open documents: opening a file that is already open gives the document
// object that is already there, so its window can be brought to the front.
class DocumentCoordinator : public QObject {
    Q_OBJECT
public:
    using Document = std::shared_ptr<PresentationDocument>;

    // Registers for the application's termination, like the shared instance does.
    explicit DocumentCoordinator(QObject* parent = nullptr);

    static DocumentCoordinator& shared();

    // Called first when the application is about to terminate: closes the analytics
    // sessions of the open editors. The application installs it; none does nothing.
    static void setCloseAnalyticsSessions(std::function<void()> close);

    const QList<Document>& openDocuments() const { return m_openDocuments; }

    // The open document with the same file, or the file loaded and registered.
    QCoro::Task<Document> openDocument(QUrl url);
    // The file loaded anew; it replaces the open document of that file only once loaded.
    QCoro::Task<Document> reloadDocument(QUrl url);
    // Saves every dirty document that has a file, one after another; failures stay
    // recorded in their documents.
    QCoro::Task<> saveAllDocuments();
    // Files opened from outside: the open document, or the file loaded and registered.
    QCoro::Task<Document> openExternalDocument(QUrl url);
    void observeAppTermination();
    // What happens when the application is about to terminate.
    void applicationWillTerminate();

Q_SIGNALS:
    void openDocumentsChanged();

private:
    Document findDocument(const QUrl& url) const;
    static void noteRecentDocument(const QUrl& url);

    QList<Document> m_openDocuments;
};

} // namespace ovrin

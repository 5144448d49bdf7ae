#pragma once

#include "document/OvrnFileManager.h"
#include "document/PresentationDocument.h"
#include "document/RecentFilesManager.h"
#include "platform/FileAccess.h"
#include "platform/SerialUpkeep.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <qcorotask.h>

#include <functional>
#include <optional>

namespace ovrin {

// The recent presentations of the launcher's Presentations page: one item per recent file
// whose package's summary can be read, newest first, titled as the package says. Reading runs
// off the GUI thread, one read at a time (SerialUpkeep), and a file is read again only when it
// changed on disk: what each file gave is kept with the file's identity (FileIdentity) then. A
// card shows the store's thumbnail only while the file holds the bytes it was drawn from. The
// cards are given as soon as the files are read; the thumbnails are decoded after, each on its
// own in the shared cache's turn, and the cards are given again as each lands: no thumbnail
// holds up a card. Lives on the GUI thread; readItems alone may run on a worker.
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

    // How a package's summary is read: OvrnFileManager::loadSummary, whose caps are an open's.
    using ReadSummary = std::function<OvrnFileManager::Summary(const QUrl&)>;
    // What a file gave when it was last read, its texts cut to what can be shown of them
    // (text::elided), and the file as it was then; no summary where what it holds could not be
    // read (its line was written then). A read that failed for the system (too many files open,
    // a disk error) is not kept: the next look reads the file again.
    struct KnownSummary {
        FileIdentity file;
        std::optional<OvrnFileManager::Summary> summary;
        // The thumbnail the store held for the file then, and its picture once decoded.
        std::optional<QByteArray> thumbnailData;
        std::optional<QImage> thumbnail;
        // Whether those bytes were decoded, whatever came of it.
        bool thumbnailDecoded = false;
        // The digest of the file's bytes (KnownFile::digest), read once a thumbnail was to be
        // shown for it: the picture shows only where the store's entry was made for these bytes.
        std::optional<QByteArray> digest = std::nullopt;
    };
    using KnownSummaries = QHash<QUrl, KnownSummary>;
    struct Read {
        QList<PresentationListItem> items;
        // Of the entries read, those whose file was there.
        KnownSummaries summaries;
        // The stored thumbnails the items show once decoded, by file.
        QHash<QUrl, QByteArray> thumbnailsToDecode;
    };

    explicit DocumentsViewModel(QObject* parent = nullptr);

    const QList<PresentationListItem>& presentations() const { return m_presentations; }
    // Replaces the list in one step.
    void setPresentations(QList<PresentationListItem> presentations);

    // Reads the entries of the shared recent files' list as it is in memory, checked on the
    // worker (RecentFilesManager::checked), and gives their items through presentationsRead. One
    // read runs at a time: a request while one runs waits, and a later request takes the place of
    // one still waiting, so a read's result is given only when no request came after it.
    void readPresentations();
    bool isReading() const { return m_reads.isRunning(); }
    // Whether a thumbnail of the cards is still being decoded.
    bool isDecodingThumbnails() const { return !m_decodingThumbnails.isEmpty(); }

    // The reading part of a load: each entry's package summary, read with `read` unless `known`
    // holds it for the file as it is now, its texts cut to what can be shown, its thumbnail as
    // `known` decoded it for the same bytes, else listed to be decoded, and shown only where the
    // entry's digest is the file's (read unless `known` holds it for the file as it is now), the
    // items sorted newest first (equal dates keep the entries' order). A package whose summary
    // cannot be read is skipped, with a line when it is read. Decodes nothing, touches no shared
    // object and writes nothing, so it may run on a worker.
    static Read readItems(const QList<RecentFilesManager::RecentFile>& entries, const KnownSummaries& known = {},
                          const ReadSummary& read = OvrnFileManager::loadSummary);

    // Tests count or hold the reads through their own function.
    void setReadSummary(ReadSummary read) { m_readSummary = std::move(read); }

    // The document of the file through the shared document coordinator; its failure is thrown on.
    QCoro::Task<PresentationDocument::Pointer> openPresentation(QUrl url);

Q_SIGNALS:
    void presentationsChanged();
    // A read's result, when no request came after it.
    void presentationsRead(const QList<ovrin::DocumentsViewModel::PresentationListItem>& items);

private:
    void readDone(Read read);
    void decodeThumbnails();
    QCoro::Task<> decodeThumbnail(QUrl url, QByteArray bytes);

    QList<PresentationListItem> m_presentations;
    // What the last read gave, with the thumbnails decoded since, and those it waits for.
    QList<PresentationListItem> m_lastRead;
    QHash<QUrl, QByteArray> m_lastReadWaits;
    QHash<QUrl, QByteArray> m_decodingThumbnails;
    ReadSummary m_readSummary = OvrnFileManager::loadSummary;
    KnownSummaries m_summaries;
    // The entries each request asked to read; a later request takes the place of one waiting.
    SerialUpkeep<QList<RecentFilesManager::RecentFile>, Read> m_reads;
};

} // namespace ovrin

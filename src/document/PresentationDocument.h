#pragma once

#include "platform/Preferences.h"
#include "model/Presentation.h"
#include "platform/Error.h"
#include "platform/FileAccess.h"

#include <QByteArray>
#include <QDateTime>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace ovrin {

// Failures of saving an open document; the message is the text a user sees.
class DocumentError : public Error {
public:
    enum class Kind { saveFailed, noFileURL, documentNotFound, folderGone, changedElsewhere };

    static DocumentError saveFailed(const QString& reason);
    static DocumentError noFileURL();
    static DocumentError documentNotFound();
    // The folder of the document's file is no longer where it was.
    static DocumentError folderGone(const QUrl& file);
    // Another program changed the document's file, or put another in its place, and the save
    // did not write over it.
    static DocumentError changedElsewhere(const QUrl& file);

    Kind kind() const { return m_kind; }

private:
    DocumentError(Kind kind, const QString& message) : Error(message), m_kind(kind) {}
    Kind m_kind;
};

class Defaults;
class RecentFilesManager;

// What an open document works with; each one left out is the shared one (the thumbnail
// generator: the one installed with PresentationDocument::setThumbnailGenerator at the
// time of use). The thumbnail generator renders the JPEG of the first slide, or nothing;
// it is called on a worker thread with a copy of the presentation: QImage and QPainter only.
struct DocumentCollaborators {
    Defaults* settings = nullptr;
    RecentFilesManager* recentFiles = nullptr;
    std::function<std::optional<QByteArray>(const Presentation&)> thumbnails;
};

// One presentation held in memory with the package file it was read from or last written
// to: the dirty flag, the state of the last save and the autosave timer. Lives on the GUI
// thread; the file and image work of saving and loading runs on a worker thread on a copy.
class PresentationDocument : public QObject {
    Q_OBJECT
public:
    using ThumbnailGenerator = decltype(DocumentCollaborators::thumbnails);
    using Collaborators = DocumentCollaborators;
    using Pointer = std::shared_ptr<PresentationDocument>;
    // Who wants a save. Before writing its own file, every save checks that the file there is
    // still the one it last read or wrote; where another program changed it or put another in
    // its place, a save the person asked for (a command, closing, Save All, quitting) asks
    // whether to replace it, and an autosave leaves it alone.
    enum class Origin { person, autosave };

    static constexpr auto autosaveIntervalKey = Preferences::autosaveIntervalKey;
    static constexpr int defaultAutosaveInterval = int(Preferences::defaultAutosaveInterval);

    // Starts the autosave timer as the "app.ovrin.autosaveInterval" setting says, and
    // follows later changes of that setting.
    explicit PresentationDocument(Presentation presentation, std::optional<QUrl> fileURL = std::nullopt,
                                  Collaborators collaborators = {}, QObject* parent = nullptr);
    ~PresentationDocument() override;

    // A document shared by its holders; when the last lets go it is deleted on the event
    // loop, never in the middle of one of its own signals.
    static Pointer make(Presentation presentation, std::optional<QUrl> fileURL = std::nullopt,
                        Collaborators collaborators = {});

    // Reads the package at `url` and makes a document of it; throws the reader's error.
    static QCoro::Task<Pointer> load(QUrl url, Collaborators collaborators = {});

    // Installed by the application once the renderer exists; none gives no thumbnails. It
    // runs on a worker thread (see DocumentCollaborators).
    static void setThumbnailGenerator(ThumbnailGenerator generator);

    QUuid id() const { return m_id; }
    const Presentation& presentation() const { return m_presentation; }
    // Replaces the presentation; the very value already held (an unchanged copy of it)
    // announces nothing.
    void setPresentation(const Presentation& presentation);
    const std::optional<QUrl>& fileURL() const { return m_fileURL; }
    // Whether `file` (an identity taken just now) is this document's file: the file its own path
    // reaches, or the very file it last read or wrote, unchanged, wherever it has moved.
    bool holdsFile(const FileIdentity& file) const;
    // Its file was found at `url` (whose identity, taken just now, is `file`): when that is the
    // file it last read or wrote and its own path no longer reaches it (its folder was renamed or
    // moved), `url` becomes the document's file.
    void followMovedFile(const QUrl& url, const FileIdentity& file);
    bool isDirty() const { return m_isDirty; }
    void setDirty(bool dirty);
    // After an edit has reached the presentation: dirty, unless the presentation stores what
    // its file held when it was last read or written, so that nothing is left to save (an
    // edit taken back, a cancelled insertion). A document never read nor written is dirty.
    void markEdited();
    const std::optional<QDateTime>& lastSaveDate() const { return m_lastSaveDate; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    const QTimer* autoSaveTimer() const { return m_autoSaveTimer; }
    // True once closed: no autosave any more.
    bool isClosed() const { return m_closed; }
    // True from a save that found its file changed by another program (and did not write over
    // it) until a save writes the file again.
    bool isChangedElsewhere() const { return m_changedElsewhere; }

    // Writes the presentation to its file; throws DocumentError::noFileURL without one.
    QCoro::Task<> save(Origin origin = Origin::person);
    // Writes the presentation to `url` and makes that the document's file; throws the
    // writer's error, which is also kept in errorMessage. A save asked for while another
    // runs waits for it, then writes. A save to the file the document was read from or last
    // written to never makes its folder again: with the folder gone it fails with
    // DocumentError::folderGone and the document stays as it was, edits and all. Nor does it
    // write over another program's file there (see Origin): with the person's Cancel, or in an
    // autosave, it fails with DocumentError::changedElsewhere, edits kept. A file deleted from
    // a folder still there is written again.
    QCoro::Task<> saveAs(QUrl url, Origin origin = Origin::person);
    void startAutoSaveTimer(double seconds);
    // The document's window and registry let go of it: its timer stops for good.
    void close();

Q_SIGNALS:
    // The content changed by an edit; saving never announces it.
    void presentationChanged();
    // A save wrote the file (the presentation's modifiedAt now holds its time).
    void saved();
    void fileURLChanged();
    void dirtyChanged(bool dirty);
    void lastSaveDateChanged();
    void loadingChanged(bool loading);
    void errorMessageChanged();
    void changedElsewhereChanged(bool changed);

private:
    // Whether its own path reaches `file` now.
    bool isAtItsPath(const FileIdentity& file) const;
    void setLoading(bool loading);
    void setErrorMessage(const std::optional<QString>& message);
    void setChangedElsewhere(bool changed);
    void applyAutosaveInterval(qint64 interval);
    void autosaveTick();
    static QCoro::Task<> autosave(QPointer<PresentationDocument> self);
    ThumbnailGenerator thumbnailGenerator() const;
    Defaults& settings() const;
    RecentFilesManager& recentFiles() const;

    const QUuid m_id = QUuid::createUuid();
    Presentation m_presentation;
    // Counts edits (new presentations, the dirty flag set), so a save can tell whether
    // the document changed while it wrote.
    quint64 m_revision = 0;
    std::optional<QUrl> m_fileURL;
    // What its file was when it was read and after each save: the file it holds, whatever its
    // folder has been renamed to since, while nobody else has changed it. None before the first
    // save of a new document.
    std::optional<FileIdentity> m_fileIdentity;
    // What its file held when it was read and after each save; none before the first save of
    // a new document.
    std::optional<Presentation> m_fileContent;
    bool m_isDirty = false;
    std::optional<QDateTime> m_lastSaveDate;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    QPointer<QTimer> m_autoSaveTimer;
    bool m_closed = false;
    bool m_changedElsewhere = false;
    // Finishes when the running save ends; a later save waits for it.
    QFuture<void> m_runningSave;
    QPointer<Defaults> m_settings;
    QPointer<RecentFilesManager> m_recentFiles;
    ThumbnailGenerator m_thumbnails;
};

} // namespace ovrin

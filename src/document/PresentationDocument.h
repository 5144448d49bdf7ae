#pragma once

#include "platform/Preferences.h"
#include "model/Presentation.h"
#include "platform/Error.h"
#include "platform/FileAccess.h"
#include "platform/FileWatcher.h"
#include "platform/Prompter.h"

#include <QByteArray>
#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace ovrin {

// Failures of saving an open document; the message is the text a user sees, and the cause says
// why in a few words, for where the window shows the edited state ("Not saved: " and the cause).
class DocumentError : public Error {
public:
    enum class Kind {
        saveFailed,
        noFileURL,
        documentNotFound,
        folderGone,
        fileGone,
        changedElsewhere,
        readOnly,
        noSpace,
        tooLarge,
        openedInPart,
        pictureMissing
    };

    static DocumentError saveFailed(const QString& reason);
    static DocumentError noFileURL();
    static DocumentError documentNotFound();
    // The folder of the document's file is gone (deleted, or moved to another disk).
    static DocumentError folderGone(const QUrl& file);
    // Nothing is at `file` any more, in a folder still there: the file was deleted, put in a
    // trash folder or moved to another disk while it was open. Not a failure: what the window
    // says, in these words, until a save writes the file again there.
    static DocumentError fileGone(const QUrl& file);
    // Another program changed the document's file, or put another in its place, and the save
    // did not write over it.
    static DocumentError changedElsewhere(const QUrl& file);
    // The file at `file` is one the person may not write (FileAccess::isReadOnly), and the save
    // did not replace it.
    static DocumentError readOnly(const QUrl& file);
    // The presentation holds more than a file can that Ovrin opens again (`reason`: "slide 3 is
    // too large"), so nothing was written over `file`.
    static DocumentError tooLarge(const QUrl& file, const QString& reason);
    // Opening `file` cut or left out what `leftOut` says (OvrnFileManager::loadPresentation), so
    // the document holds less than the file: not a failure, what the window says until a save
    // the person chose writes the file or another. A save that does not write over it (an
    // autosave, or declined: the person's Cancel) fails with it.
    static DocumentError openedInPart(const QUrl& file, const QStringList& leftOut);
    // A picture a slide shows could not be saved (OvrnError::pictureMissing, which says which and
    // why), so nothing was written over `file`.
    static DocumentError pictureMissing(const QUrl& file, const QString& picture, const QString& why);
    // Writing `file` failed with `failure`: the document's error it is, or one that names the
    // cause the system gave (a full disk) in plain words, or what is too large to save, or else
    // "Save failed: " and its text.
    static DocumentError writeFailed(const QUrl& file, const std::exception_ptr& failure);

    Kind kind() const { return m_kind; }
    // In a few words: "changed by another program", "the file is read-only", "no space left on
    // the disk".
    const QString& cause() const { return m_cause; }
    // Whether the person chose that nothing be written: asked whether to write over the file,
    // they answered Cancel (or closed the panel that asked where else to save). Not a failure.
    bool isDeclined() const { return m_declined; }
    // The same error, given by the person's Cancel.
    DocumentError declined() const
    {
        DocumentError error = *this;
        error.m_declined = true;
        return error;
    }

private:
    DocumentError(Kind kind, const QString& message, QString cause, int systemError = 0)
        : Error(message, systemError), m_kind(kind), m_cause(std::move(cause))
    {
    }
    Kind m_kind;
    QString m_cause;
    bool m_declined = false;
};

class Defaults;
class RecentFilesManager;

// What an open document works with; each one left out is the shared one (the thumbnail
// generator: the one installed with PresentationDocument::setThumbnailGenerator at the
// time of use). The thumbnail generator renders the JPEG of the first slide, or nothing;
// it is called on a worker thread with a copy of the presentation: QImage and QPainter only.
// It runs after the open or the save that made the recent entry, which waits for none of it.
struct DocumentCollaborators {
    Defaults* settings = nullptr;
    RecentFilesManager* recentFiles = nullptr;
    std::function<std::optional<QByteArray>(const Presentation&)> thumbnails;
    // Called on the worker of each open and save once its file is read or written, before the
    // work ends: tests hold an open or a save there. None in the application.
    std::function<void()> workerStep = {};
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
    // whether to replace it, and an autosave leaves it alone; nor does an autosave write again a
    // file deleted from under it.
    enum class Origin { person, autosave };

    // Keeps the autosave from starting a save while any copy of it lives: a question about
    // saving or closing the document is up, and the person's answer decides what is written.
    using AutosaveHold = std::shared_ptr<void>;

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
    // Whether `file`, an identity taken just now at `url`, is the file it last read or wrote with
    // only its attributes changed since (renamed or moved within its disk, given another mode, a
    // link or an extended attribute): its content decides, compared on a worker thread. When it
    // is, the document takes the file's new identity, and holdsFile gives true for it.
    QCoro::Task<bool> recognise(QUrl url, FileIdentity file);
    // Its file was found at `url` (whose identity, taken just now, is `file`, and that of what its
    // own path leads to, `atItsPath`): when that is the file it last read or wrote and its own path
    // no longer reaches it (its folder was renamed or moved), `url` becomes the document's file.
    void followMovedFile(const QUrl& url, const FileIdentity& file, const FileIdentity& atItsPath);
    // The identity of the file it last read or wrote, as it was then; none before it has a file.
    std::optional<FileIdentity> fileIdentity() const;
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
    // Why the last save did not write the document's file (another program changed it, it is
    // read-only, the disk is full...), from that save until a save writes the file. Also that its
    // file (or its folder) is gone from its path, from the look that finds it so until a save
    // writes it or it is found again. The window shows it where it shows the edited state, so an
    // autosave or a look says it there, once for each cause.
    const std::optional<DocumentError>& saveNotice() const { return m_saveNotice; }

    // Writes the presentation to its file; throws DocumentError::noFileURL without one.
    QCoro::Task<> save(Origin origin = Origin::person);
    // Writes the presentation to `url` and makes that the document's file; throws the
    // writer's error, which is also kept in errorMessage. A save asked for while another
    // runs waits for it, then writes. A save to the file the document was read from or last
    // written to follows that file where it was renamed or moved within its disk (by itself or
    // with its folder), never making the old name again, and that becomes the document's file.
    // It never makes its folder again: with the folder gone it fails with
    // DocumentError::folderGone and the document stays as it was, edits and all. Nor does it
    // write over another program's file there (see Origin): with the person's Cancel (declined),
    // or in an autosave, it fails with DocumentError::changedElsewhere, edits kept. A file deleted from
    // a folder still there (or put in a trash folder, or moved to another disk) is written again,
    // with the mode it had, by a save the person asked for; an autosave leaves it deleted and
    // fails with DocumentError::fileGone, edits kept. Nor does it replace a file the person may
    // not write (DocumentError::readOnly). These are checked before anything is written, and
    // again just before the file written is moved into place. Every failure is a DocumentError.
    QCoro::Task<> saveAs(QUrl url, Origin origin = Origin::person);
    // Ends once no save of this document is under way (at once when none is).
    QCoro::Task<> savesEnded();
    void startAutoSaveTimer(double seconds);
    [[nodiscard]] AutosaveHold holdAutosave();
    bool isAutosaveHeld() const { return m_autosaveHolds > 0; }
    // The document's window and registry let go of it: its timer stops for good.
    void close();
    // How a question about its file (whether to write over another program's version) is
    // asked: the window showing the document asks it above itself. Without one, the shared
    // prompter asks it.
    using Ask = std::function<QCoro::Task<int>(Alert alert)>;
    void setAsk(Ask ask) { m_ask = std::move(ask); }
    // Where else to save instead of writing over the file, for a file that holds more than the
    // document (see leftOut): the window showing the document asks with a save panel, starting
    // from the suggested name; none when the person closed it. The file chosen becomes the
    // document's, as with saveAs, and the old one stays as it was. Without one, only replacing
    // the file is offered.
    using AskWhereToSave = std::function<QCoro::Task<std::optional<QUrl>>(QString suggestedName)>;
    void setAskWhereToSave(AskWhereToSave ask) { m_askWhereToSave = std::move(ask); }
    // What opening its file cut or left out of what the file holds, in plain words (see
    // OvrnFileManager::loadPresentation); empty when it holds all of it, and again once a save
    // the person chose has written the file or another. While it is not empty, nothing writes
    // over the file unasked: the autosave leaves it, and a save the person asks for first asks
    // whether to replace it, naming what would be lost, or to save it as another file.
    const QStringList& leftOut() const { return m_leftOut; }

Q_SIGNALS:
    // The content changed by an edit; saving never announces it.
    void presentationChanged();
    // A save wrote the file (the presentation's modifiedAt now holds its time).
    void saved();
    // A save took the presentation as it is now to write it: that state is what the file will
    // hold, so an editor ends its step there and undo can come back to it.
    void savingStarted();
    void fileURLChanged();
    void dirtyChanged(bool dirty);
    void lastSaveDateChanged();
    void loadingChanged(bool loading);
    void errorMessageChanged();
    void saveNoticeChanged();
    // A look at its file, after the system told of a change in it or its folders, is done,
    // whatever it found.
    void fileChecked();

private:
    // The working copies of pictures it holds: those its presentation shows, those its file held
    // when it was read or written, and those it may take again from that file.
    QSet<QString> picturePaths() const;
    // Whether its own path reaches `file` now.
    bool isAtItsPath(const FileIdentity& file) const;
    // Makes `url` its file (announced where it changed) and watches it there.
    void setFileURL(const QUrl& url);
    // Its file, which was at `from`, was found renamed or moved to `to`: that becomes its file,
    // in the recent lists too, in the place of the old name.
    void takeMovedFile(const QUrl& from, const QUrl& to);
    // Its file is found where it says: a notice that it is gone goes.
    void clearGoneNotice();
    // What the window says while nothing else is to be said: what the open left out, if anything.
    std::optional<DocumentError> standingNotice() const;
    // For a save of its own file while it holds less than the file (leftOut): asks the person
    // (never the autosave) whether to replace the file or to save it as another. Gives where to
    // write; throws DocumentError::openedInPart when nothing is to be written (declined when the
    // person chose so).
    QCoro::Task<QUrl> chooseOverLeftOut(QUrl url, Origin origin);
    // Watches its own file and folder, so that it follows them renamed or moved while it is
    // open, before any save: its window's title, its recent entry and Show in Folder name the
    // file where it is now.
    void watchFile();
    static QCoro::Task<> followRenamedFile(QPointer<PresentationDocument> self);
    void setLoading(bool loading);
    void setErrorMessage(const std::optional<QString>& message);
    void setSaveNotice(const std::optional<DocumentError>& notice);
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
    std::optional<KnownFile> m_knownFile;
    // The working copies of its pictures that m_knownFile holds, with their names there.
    QHash<QString, QString> m_pictureNames;
    FileWatcher::Watch m_fileWatch;
    // Waits for a burst of changes the watch told of to end before one look.
    QPointer<QTimer> m_settle;
    // What its file held when it was read and after each save; none before the first save of
    // a new document.
    std::optional<Presentation> m_fileContent;
    bool m_isDirty = false;
    std::optional<QDateTime> m_lastSaveDate;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    QPointer<QTimer> m_autoSaveTimer;
    bool m_closed = false;
    std::optional<DocumentError> m_saveNotice;
    int m_autosaveHolds = 0;
    // The edits (m_revision) an autosave last left unwritten, told once in the log.
    std::optional<quint64> m_unwrittenRevision;
    Ask m_ask;
    AskWhereToSave m_askWhereToSave;
    QStringList m_leftOut;
    // Finishes when the running save ends; a later save waits for it.
    QFuture<void> m_runningSave;
    QPointer<Defaults> m_settings;
    QPointer<RecentFilesManager> m_recentFiles;
    ThumbnailGenerator m_thumbnails;
    std::function<void()> m_workerStep;
};

} // namespace ovrin

#include "document/PresentationDocument.h"

#include "document/ImagePickerService.h"
#include "document/OvrnError.h"
#include "document/OvrnFileManager.h"
#include "document/RecentFilesManager.h"
#include "model/StoredContent.h"
#include "platform/AppPaths.h"
#include "platform/Defaults.h"
#include "platform/ErrorBoundary.h"
#include "platform/FileAccess.h"
#include "platform/Log.h"
#include "platform/Prompter.h"
#include "platform/RecentDocuments.h"
#include "platform/SystemError.h"
#include "platform/Text.h"
#include "platform/WorkerThread.h"
#include "platform/ZipArchive.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPromise>
#include <QScopeGuard>
#include <QSet>
#include <QThreadPool>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>

namespace ovrin {

namespace {

PresentationDocument::ThumbnailGenerator& installedThumbnailGenerator()
{
    static PresentationDocument::ThumbnailGenerator generator;
    return generator;
}

// Runs on a worker thread. A thumbnail that cannot be rendered is none.
std::optional<QByteArray> thumbnailOf(const PresentationDocument::ThumbnailGenerator& generate,
                                      const Presentation& presentation)
{
    if (!generate)
        return std::nullopt;
    try {
        return generate(presentation);
    } catch (...) {
        return std::nullopt;
    }
}

// What the recent entries keep of a file's bytes; none where they could not be read whole.
std::optional<QByteArray> digestOf(const std::optional<KnownFile>& file)
{
    if (!file || file->digest().isEmpty())
        return std::nullopt;
    return file->digest();
}

// The thumbnail the recent entry of `url` holds, when the entry was made for the very bytes the
// file (read just now) holds: this program drew it from them when it last opened or saved the
// file. Runs on the worker thread: looking at an entry's file may wait on a disk that no longer
// answers (a network share gone away).
std::optional<QByteArray> keptThumbnail(const QList<RecentFilesManager::RecentFile>& entries, const QUrl& url,
                                        const std::optional<KnownFile>& file)
{
    const std::optional<QByteArray> digest = digestOf(file);
    if (!digest)
        return std::nullopt;
    for (const RecentFilesManager::RecentFile& entry : entries)
        if (entry.thumbnailData && entry.contentDigest == digest && FileAccess::sameFile(entry.url, url))
            return entry.thumbnailData;
    return std::nullopt;
}

// The recent entry of `url` is given its thumbnail once it is drawn, after the open or the save
// that made the entry: neither waits for the pictures of the first slide.
void drawThumbnailLater(RecentFilesManager& recents, const QUrl& url, const std::optional<QByteArray>& digest,
                        const PresentationDocument::ThumbnailGenerator& generate, const Presentation& presentation)
{
    if (!generate || !digest)
        return;
    recents.drawThumbnail(url, *digest, [generate, presentation] { return thumbnailOf(generate, presentation); });
}

bool sameAudience(const Audience& a, const Audience& b)
{
    return a.groupSize == b.groupSize && a.mainRole == b.mainRole && a.ageGroup == b.ageGroup
        && a.shortDescription == b.shortDescription && a.knowledgeLevel == b.knowledgeLevel
        && a.opinionOnTopic == b.opinionOnTopic && a.mainMotivation == b.mainMotivation
        && a.goalOrPain == b.goalOrPain;
}

// Whether `b` is `a` itself or an unchanged copy of it. Cheap: the arc and the text styles
// count as unchanged only while they share their data, and the rest compares exactly (texts
// code unit for code unit, not under canonical equivalence), so every edit counts.
bool isUnchangedCopy(const Presentation& a, const Presentation& b)
{
    return a.arc.sections.isSharedWith(b.arc.sections) && a.theme.textStyles.isSharedWith(b.theme.textStyles)
        && a.id == b.id && a.title == b.title && a.author == b.author && a.description == b.description
        && a.duration == b.duration && a.purpose == b.purpose && a.createdAt == b.createdAt
        && a.modifiedAt == b.modifiedAt && sameAudience(a.audience, b.audience)
        && a.theme.contentMargins == b.theme.contentMargins && a.theme.elementSpacing == b.theme.elementSpacing
        && a.theme.altBackgroundColor == b.theme.altBackgroundColor
        && a.theme.backgroundColor == b.theme.backgroundColor && a.theme.tableStyle == b.theme.tableStyle;
}

// The documents there are, on the GUI thread: what their pictures are shown from is theirs until
// none of them holds it.
QSet<const PresentationDocument*>& liveDocuments()
{
    // Never destroyed: a document may outlive the other statics at exit.
    static auto* const documents = new QSet<const PresentationDocument*>;
    return *documents;
}

void addPicturePaths(const Presentation& presentation, QSet<QString>& paths)
{
    for (const StorySection& section : presentation.arc.sections)
        for (const StoryBlock& block : section.blocks)
            for (const Slide& slide : block.slides)
                for (const ContentBlock& content : slide.blocks)
                    if (const ImageBlock* image = content.imageBlock(); image && !image->imagePath.isEmpty())
                        paths.insert(image->imagePath);
}

struct Loaded {
    Presentation presentation;
    std::optional<QByteArray> thumbnail;
    std::optional<KnownFile> file;
    QStringList leftOut;
    OvrnFileManager::PictureNames pictureNames;
};

struct Written {
    // The file written.
    std::optional<KnownFile> file;
    // Another program's file found at the path instead, not written over.
    std::optional<FileIdentity> conflict;
    // The name in the file written of each working copy of a picture.
    OvrnFileManager::PictureNames pictureNames;
};

// Where the document's own file went when it was renamed or moved within its disk (with its
// folder or by itself), so that its saves follow it instead of making the old name again. Taken
// only while the old path leads to no file: a file another program put at the old name after
// moving ours away (a tool's new version) is still asked about there. A file put in a trash
// folder, or given a file system's hidden name of a deleted file, was deleted: it is not
// followed there. Runs on the worker thread.
std::optional<QUrl> movedFile(const KnownFile& known, const QUrl& url)
{
    if (FileIdentity::of(url).exists())
        return std::nullopt;
    const std::optional<QString> now = known.currentPath();
    if (!now || FileAccess::isDeletedByMove(url.toLocalFile(), *now))
        return std::nullopt;
    return QUrl::fromLocalFile(*now);
}

// What a look at the document's own file found: where it was renamed or moved to, or, when
// nothing is at its path any more, that it is gone (with its folder or not).
struct Look {
    std::optional<QUrl> moved;
    bool gone = false;
    bool folderThere = true;
};

// Runs on the worker thread.
Look lookAt(const KnownFile& known, const QUrl& url)
{
    Look look{movedFile(known, url)};
    if (!look.moved && !FileIdentity::of(url).exists()) {
        look.gone = true;
        look.folderThere = QFileInfo(QFileInfo(url.toLocalFile()).path()).isDir();
    }
    return look;
}

QString fileNameOf(const QUrl& file)
{
    return QFileInfo(file.toLocalFile()).fileName();
}

// Asks whether to write this window's version over the file another program changed or put at
// its path; true for "Replace". Cancel is the safe answer, so Return and Escape give it.
QCoro::Task<bool> askToReplace(QString title, PresentationDocument::Ask ask)
{
    Alert alert;
    alert.style = Alert::Style::warning;
    alert.message = QStringLiteral("\u201c%1\u201d was changed by another program since you opened it.").arg(text::elided(title));
    alert.informativeText = QStringLiteral("If you replace it, the other program\u2019s version is lost. If you cancel, "
                                           "your changes stay in this window, unsaved.");
    alert.buttons = {QStringLiteral("Replace"), QStringLiteral("Cancel")};
    alert.defaultButton = 1;
    alert.cancelButton = 1;
    QCoro::Task<int> asking = ask ? ask(alert) : Prompter::shared().ask(alert);
    const int answer = co_await std::move(asking);
    co_return answer == 0;
}

} // namespace

DocumentError DocumentError::saveFailed(const QString& reason)
{
    return DocumentError(Kind::saveFailed, QStringLiteral("Save failed: ") + reason,
                         QStringLiteral("the file couldn\u2019t be written"));
}

DocumentError DocumentError::noFileURL()
{
    return DocumentError(Kind::noFileURL, QStringLiteral("Cannot save: No file location specified"),
                         QStringLiteral("no file location"));
}

DocumentError DocumentError::documentNotFound()
{
    return DocumentError(Kind::documentNotFound, QStringLiteral("Document file not found"),
                         QStringLiteral("the file wasn\u2019t found"));
}

DocumentError DocumentError::folderGone(const QUrl& file)
{
    const QFileInfo info(file.toLocalFile());
    return DocumentError(Kind::folderGone,
                         QStringLiteral("The folder \u201c%1\u201d that held \u201c%2\u201d is no longer there: it was "
                                        "deleted or moved to another disk. Your changes are kept in this window: put the "
                                        "folder back, or make it again, and save again.")
                             .arg(QFileInfo(info.path()).fileName(), info.fileName()),
                         QStringLiteral("its folder is gone"));
}

DocumentError DocumentError::fileGone(const QUrl& file)
{
    return DocumentError(Kind::fileGone,
                         QStringLiteral("\u201c%1\u201d was deleted or moved to another disk. Saving writes it again here.")
                             .arg(fileNameOf(file)),
                         QStringLiteral("the file was deleted or moved to another disk"));
}

DocumentError DocumentError::changedElsewhere(const QUrl& file)
{
    return DocumentError(Kind::changedElsewhere,
                         QStringLiteral("\u201c%1\u201d was changed by another program since you opened it, and your "
                                        "changes were not written over it.")
                             .arg(fileNameOf(file)),
                         QStringLiteral("changed by another program"));
}

DocumentError DocumentError::readOnly(const QUrl& file)
{
    return DocumentError(Kind::readOnly,
                         QStringLiteral("\u201c%1\u201d is read-only, so your changes were not saved over it. They are "
                                        "kept in this window: to save them there, make the file writable and save again.")
                             .arg(fileNameOf(file)),
                         QStringLiteral("the file is read-only"));
}

DocumentError DocumentError::tooLarge(const QUrl& file, const QString& reason)
{
    return DocumentError(Kind::tooLarge,
                         QStringLiteral("\u201c%1\u201d couldn\u2019t be saved: %2 to save and open again. Your changes "
                                        "are kept in this window, and the file is left as it was.")
                             .arg(fileNameOf(file), reason),
                         reason);
}

DocumentError DocumentError::openedInPart(const QUrl& file, const QStringList& leftOut)
{
    const QString lost = leftOut.join(QStringLiteral("; "));
    return DocumentError(Kind::openedInPart,
                         QStringLiteral("\u201c%1\u201d holds more than this window shows: %2. Saving asks before "
                                        "writing over it.")
                             .arg(fileNameOf(file), lost),
                         QStringLiteral("opened in part: ") + lost);
}

DocumentError DocumentError::pictureMissing(const QUrl& file, const QString& picture, const QString& why, bool fileThere)
{
    const QString kept = fileThere ? QStringLiteral("Your changes are kept in this window, and the file is left as it was")
                                   : QStringLiteral("There is no file there any more, as it was deleted or moved to "
                                                    "another disk, and nothing was written in its place: your changes "
                                                    "are kept in this window only");
    return DocumentError(Kind::pictureMissing,
                         QStringLiteral("\u201c%1\u201d couldn\u2019t be saved: %2 is missing. %3 %4: insert %2 again, "
                                        "or remove it, and save again.")
                             .arg(fileNameOf(file), picture, why, kept),
                         picture + QStringLiteral(" is missing"));
}

DocumentError DocumentError::writeFailed(const QUrl& file, const std::exception_ptr& failure)
{
    int code = 0;
    try {
        std::rethrow_exception(failure);
    } catch (const DocumentError& error) {
        return error;
    } catch (const OvrnError& error) {
        if (error.kind() == OvrnError::Kind::tooLarge)
            return tooLarge(file, error.text());
        if (error.kind() == OvrnError::Kind::pictureMissing)
            return pictureMissing(file, error.text(), error.detail());
        code = error.systemError();
    } catch (const Error& error) {
        code = error.systemError();
    } catch (...) {
    }
    const QString name = fileNameOf(file);
    switch (causeOf(code)) {
    case SystemCause::noSpace:
        return DocumentError(Kind::noSpace,
                             QStringLiteral("\u201c%1\u201d couldn\u2019t be saved: %2. Your changes are kept in this "
                                            "window: make some room and save again.")
                                 .arg(name, plainCause(code)),
                             QStringLiteral("no space left on the disk"), code);
    case SystemCause::readOnlyDisk:
        return DocumentError(Kind::readOnly,
                             QStringLiteral("\u201c%1\u201d couldn\u2019t be saved: %2. Your changes are kept in this window.")
                                 .arg(name, plainCause(code)),
                             plainCause(code), code);
    default:
        break;
    }
    const DocumentError error = saveFailed(ErrorBoundary::textOf(failure));
    // The system's own words for what went wrong ("permission denied"), where it said.
    return code == 0 ? error : DocumentError(Kind::saveFailed, error.message(), plainCause(code), code);
}

PresentationDocument::PresentationDocument(Presentation presentation, std::optional<QUrl> fileURL,
                                           Collaborators collaborators, QObject* parent)
    : QObject(parent)
    , m_presentation(std::move(presentation))
    , m_fileURL(std::move(fileURL))
    , m_settings(collaborators.settings ? collaborators.settings : &Defaults::shared())
    , m_recentFiles(collaborators.recentFiles)
    , m_thumbnails(std::move(collaborators.thumbnails))
    , m_workerStep(std::move(collaborators.workerStep))
{
    liveDocuments().insert(this);
    if (m_fileURL)
        m_lastSaveDate = QDateTime::currentDateTimeUtc();

    Defaults& store = settings();
    Preferences preferences(store);
    qCDebug(logDocument).noquote() << QStringLiteral("AUTOSAVE: Interval is set to ")
            + QString::number(store.intValue(QString::fromLatin1(autosaveIntervalKey), 0));
    // A missing value, zero, a negative value other than -1 or anything unreadable reads as
    // 30 seconds, and 30 is written back so the store says what the document does.
    if (!preferences.hasUsableAutosaveInterval())
        preferences.setAutosaveInterval(defaultAutosaveInterval);
    applyAutosaveInterval(preferences.autosaveInterval());

    // The preferences may change the interval while the document is open.
    const auto followSetting = [this](const QString& changed) {
        if (changed == QLatin1String(autosaveIntervalKey) && !m_closed)
            applyAutosaveInterval(Preferences(settings()).autosaveInterval());
    };
    connect(&store, &Defaults::changed, this, ErrorBoundary::guarded(QStringLiteral("AUTOSAVE"), followSetting));
}

PresentationDocument::~PresentationDocument()
{
    liveDocuments().remove(this);
    // Its working copies go with it, also those it showed once, but those another document shows
    // too (a slide pasted there) or may show again through its undo, or that the clipboard still
    // holds. Removed on a worker: the disk may not answer at once.
    const QSet<QString> own = picturePaths() | m_shownPictures;
    if (own.isEmpty() || !QCoreApplication::instance())
        return;
    QSet<QString> kept = ImagePickerService::heldElsewhere();
    for (const PresentationDocument* other : std::as_const(liveDocuments()))
        kept.unite(other->picturePaths());
    QThreadPool::globalInstance()->start(
        [paths = QStringList(own.cbegin(), own.cend()), kept, folder = AppPaths::ownImagesFolderPath()] {
            ImagePickerService::removeWorkingCopies(paths, kept, folder);
        });
}

QSet<QString> PresentationDocument::picturePaths() const
{
    QSet<QString> paths;
    addPicturePaths(m_presentation, paths);
    for (const Presentation& state : m_undoHistory)
        addPicturePaths(state, paths);
    if (m_fileContent)
        addPicturePaths(*m_fileContent, paths);
    for (auto name = m_pictureNames.cbegin(); name != m_pictureNames.cend(); ++name)
        paths.insert(name.key());
    return paths;
}

void PresentationDocument::setUndoHistory(QList<Presentation> states)
{
    m_undoHistory = std::move(states);
}

PresentationDocument::Pointer PresentationDocument::make(Presentation presentation, std::optional<QUrl> fileURL,
                                                         Collaborators collaborators)
{
    return Pointer(new PresentationDocument(std::move(presentation), std::move(fileURL), std::move(collaborators)),
                   [](PresentationDocument* document) { document->deleteLater(); });
}

void PresentationDocument::setThumbnailGenerator(ThumbnailGenerator generator)
{
    installedThumbnailGenerator() = std::move(generator);
}

PresentationDocument::ThumbnailGenerator PresentationDocument::thumbnailGenerator() const
{
    return m_thumbnails ? m_thumbnails : installedThumbnailGenerator();
}

Defaults& PresentationDocument::settings() const
{
    return m_settings ? *m_settings : Defaults::shared();
}

RecentFilesManager& PresentationDocument::recentFiles() const
{
    return m_recentFiles ? *m_recentFiles : RecentFilesManager::shared();
}

void PresentationDocument::setPresentation(const Presentation& presentation)
{
    if (isUnchangedCopy(m_presentation, presentation))
        return;
    addPicturePaths(m_presentation, m_shownPictures);
    m_presentation = presentation;
    ++m_revision;
    Q_EMIT presentationChanged();
}

void PresentationDocument::setDirty(bool dirty)
{
    if (dirty)
        ++m_revision;
    if (m_isDirty == dirty)
        return;
    m_isDirty = dirty;
    Q_EMIT dirtyChanged(dirty);
}

void PresentationDocument::markEdited()
{
    setDirty(!m_fileContent || !sameStoredContent(m_presentation, *m_fileContent));
}

void PresentationDocument::setLoading(bool loading)
{
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    Q_EMIT loadingChanged(loading);
}

void PresentationDocument::setErrorMessage(const std::optional<QString>& message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = message;
    Q_EMIT errorMessageChanged();
}

void PresentationDocument::setSaveNotice(const std::optional<DocumentError>& notice)
{
    const auto causeOf = [](const std::optional<DocumentError>& error) {
        return error ? std::optional(std::pair(error->kind(), error->cause())) : std::nullopt;
    };
    if (causeOf(m_saveNotice) == causeOf(notice))
        return;
    m_saveNotice = notice;
    if (notice && m_fileURL) {
        const QString path = m_fileURL->toLocalFile();
        switch (notice->kind()) {
        case DocumentError::Kind::changedElsewhere:
            qCWarning(logDocument).noquote() << QStringLiteral("[PresentationDocument] Not written over: ") + path
                    + QStringLiteral(" was changed by another program");
            break;
        case DocumentError::Kind::readOnly:
            qCWarning(logDocument).noquote() << QStringLiteral("[PresentationDocument] Not written over: ") + path + QStringLiteral(": ")
                    + notice->cause();
            break;
        case DocumentError::Kind::fileGone:
            qCDebug(logDocument).noquote() << QStringLiteral("[PresentationDocument] Its file is gone: ") + path;
            break;
        case DocumentError::Kind::openedInPart:
            qCDebug(logDocument).noquote() << QStringLiteral("[PresentationDocument] Its file holds more than was opened: ") + path
                    + QStringLiteral(": ") + notice->cause();
            break;
        default:
            qCWarning(logDocument).noquote() << QStringLiteral("[PresentationDocument] Not saved: ") + path + QStringLiteral(": ") + notice->cause();
            break;
        }
    }
    Q_EMIT saveNoticeChanged();
}

void PresentationDocument::applyAutosaveInterval(qint64 interval)
{
    if (interval == -1) {
        delete m_autoSaveTimer;
        return;
    }
    startAutoSaveTimer(double(interval));
}

void PresentationDocument::startAutoSaveTimer(double seconds)
{
    delete m_autoSaveTimer;
    // The timer is a child of the document, so it never outlives it and never fires for it after.
    m_autoSaveTimer = new QTimer(this);
    // A timer holds at most INT_MAX milliseconds (about 24.8 days): a longer interval saves
    // that often instead of wrapping round to a timer that fires all the time.
    const double milliseconds = std::clamp(seconds * 1000.0, 1.0, double(std::numeric_limits<int>::max()));
    m_autoSaveTimer->setInterval(std::isnan(milliseconds) ? defaultAutosaveInterval * 1000 : int(milliseconds));
    connect(m_autoSaveTimer, &QTimer::timeout, this,
            ErrorBoundary::guarded(QStringLiteral("AUTOSAVE"), [this] { autosaveTick(); }));
    m_autoSaveTimer->start();
}

bool PresentationDocument::isAtItsPath(const FileIdentity& file) const
{
    return m_fileURL && FileIdentity::of(*m_fileURL) == file;
}

std::optional<FileIdentity> PresentationDocument::fileIdentity() const
{
    return m_knownFile ? std::optional(m_knownFile->identity()) : std::nullopt;
}

bool PresentationDocument::holdsFile(const FileIdentity& file) const
{
    return (m_knownFile && m_knownFile->identity() == file) || isAtItsPath(file);
}

QCoro::Task<bool> PresentationDocument::recognise(QUrl url, FileIdentity file)
{
    if (!m_knownFile || !m_knownFile->identity().differsOnlyInChangeTime(file) || !url.isLocalFile())
        co_return false;
    QPointer<PresentationDocument> self(this);
    const KnownFile known = *m_knownFile;
    QCoro::Task<std::optional<KnownFile>> reading =
        onWorkerThread([known, file, path = url.toLocalFile()] { return known.recognise(file, path); }, lookingPool());
    const std::optional<KnownFile> now = co_await std::move(reading);
    // Unless a save wrote the file meanwhile: then it is that save's file.
    if (!now || !self || self->m_knownFile != known)
        co_return false;
    self->m_knownFile = now;
    co_return self->holdsFile(file);
}

void PresentationDocument::followMovedFile(const QUrl& url, const FileIdentity& file, const FileIdentity& atItsPath)
{
    if (!m_knownFile || m_knownFile->identity() != file || atItsPath == file)
        return;
    takeMovedFile(m_fileURL.value_or(url), url);
}

void PresentationDocument::takeMovedFile(const QUrl& from, const QUrl& to)
{
    qCDebug(logDocument).noquote() << QStringLiteral("[PresentationDocument] Its file is now ") + to.toLocalFile();
    setFileURL(to);
    clearGoneNotice();
    recentFiles().renameRecentFile(from, to);
    RecentDocuments::renameRecentDocumentURL(from, to);
}

void PresentationDocument::clearGoneNotice()
{
    if (m_saveNotice
        && (m_saveNotice->kind() == DocumentError::Kind::fileGone || m_saveNotice->kind() == DocumentError::Kind::folderGone))
        setSaveNotice(standingNotice());
}

std::optional<DocumentError> PresentationDocument::standingNotice() const
{
    if (m_leftOut.isEmpty() || !m_fileURL)
        return std::nullopt;
    return DocumentError::openedInPart(*m_fileURL, m_leftOut);
}

QCoro::Task<QUrl> PresentationDocument::chooseOverLeftOut(QUrl url, Origin origin)
{
    const DocumentError kept = DocumentError::openedInPart(url, m_leftOut);
    if (origin == Origin::autosave)
        throw kept;
    QPointer<PresentationDocument> self(this);
    const QString name = fileNameOf(url);
    const bool elsewhere = bool(m_askWhereToSave);
    Alert alert;
    alert.style = Alert::Style::warning;
    alert.message = QStringLiteral("\u201c%1\u201d holds more than this window shows.").arg(name);
    alert.informativeText =
        QStringLiteral("If you replace it, this is lost from the file: %1.").arg(m_leftOut.join(QStringLiteral("; ")))
        + (elsewhere ? QStringLiteral(" To keep the file as it is, save the window\u2019s version as another file.") : QString());
    alert.buttons = {QStringLiteral("Replace")};
    // The window goes on with the file saved, as Save As does everywhere: so it is named.
    if (elsewhere)
        alert.buttons.append(QStringLiteral("Save As\u2026"));
    alert.buttons.append(QStringLiteral("Cancel"));
    // Cancel is the safe answer, so Return and Escape give it.
    alert.defaultButton = alert.cancelButton = int(alert.buttons.size()) - 1;
    QCoro::Task<int> asking = m_ask ? m_ask(alert) : Prompter::shared().ask(alert);
    const int answer = co_await std::move(asking);
    if (!self)
        throw kept;
    if (answer == 0)
        co_return url;
    if (!elsewhere || answer != 1)
        throw kept.declined();
    const QString suggested = QFileInfo(name).completeBaseName() + QStringLiteral(" copy.ovrn");
    QCoro::Task<std::optional<QUrl>> choosing = m_askWhereToSave(suggested);
    const std::optional<QUrl> chosen = co_await std::move(choosing);
    if (!self)
        throw kept;
    if (!chosen)
        throw kept.declined();
    co_return *chosen;
}

void PresentationDocument::setFileURL(const QUrl& url)
{
    if (m_fileURL != url) {
        m_fileURL = url;
        Q_EMIT fileURLChanged();
    }
    watchFile();
}

void PresentationDocument::watchFile()
{
    // The system tells a folder's watch of what happens in it, not of the folder's own rename:
    // that shows in the folder above. One look follows a burst of changes. The new watch is taken
    // before the old one goes, so a path both hold stays watched as it was.
    if (m_closed || !m_knownFile || !m_fileURL) {
        m_fileWatch.reset();
        return;
    }
    if (!m_settle) {
        m_settle = new QTimer(this);
        m_settle->setSingleShot(true);
        m_settle->setInterval(100);
        connect(m_settle, &QTimer::timeout, this, [this] {
            ErrorBoundary::spawn(this, QStringLiteral("PresentationDocument"),
                                 [self = QPointer<PresentationDocument>(this)] { return followRenamedFile(self); });
        });
    }
    const QString path = m_fileURL->toLocalFile();
    const QString folder = QFileInfo(path).path();
    m_fileWatch = FileWatcher::shared().watch({path, folder, QFileInfo(folder).path()}, [settle = m_settle] {
        if (settle)
            settle->start();
    });
}

QCoro::Task<> PresentationDocument::followRenamedFile(QPointer<PresentationDocument> self)
{
    if (!self || self->m_closed || !self->m_knownFile || !self->m_fileURL)
        co_return;
    const KnownFile known = *self->m_knownFile;
    const QUrl url = *self->m_fileURL;
    // Among the looks that a disk no longer answering may hold, which the quit does not wait for.
    QCoro::Task<Look> looking = onWorkerThread([known, url] { return lookAt(known, url); }, lookingPool());
    const Look look = co_await std::move(looking);
    if (!self)
        co_return;
    // Unless a save or another look took it meanwhile.
    if (!self->m_closed && self->m_knownFile == known && self->m_fileURL == url) {
        if (look.moved)
            self->takeMovedFile(url, *look.moved);
        else if (!look.gone)
            self->clearGoneNotice();
        // A save refused for a missing picture stays what the window says: saving cannot write the
        // file again until the picture is seen to, so "Saving writes it again here" would not be so.
        else if (!self->m_saveNotice || self->m_saveNotice->kind() != DocumentError::Kind::pictureMissing)
            self->setSaveNotice(look.folderThere ? DocumentError::fileGone(url) : DocumentError::folderGone(url));
    }
    Q_EMIT self->fileChecked();
}

void PresentationDocument::close()
{
    m_closed = true;
    delete m_autoSaveTimer;
    m_fileWatch.reset();
    delete m_settle;
}

PresentationDocument::AutosaveHold PresentationDocument::holdAutosave()
{
    ++m_autosaveHolds;
    return AutosaveHold(nullptr, [self = QPointer<PresentationDocument>(this)](void*) {
        if (self)
            --self->m_autosaveHolds;
    });
}

void PresentationDocument::autosaveTick()
{
    // A save under way writes what there is; the next tick catches up with later edits.
    if (!m_isDirty || !m_fileURL || m_isLoading || m_closed || isAutosaveHeld())
        return;
    ErrorBoundary::spawn(this, QStringLiteral("AUTOSAVE"), [self = QPointer<PresentationDocument>(this)] {
        return autosave(self);
    });
}

QCoro::Task<> PresentationDocument::autosave(QPointer<PresentationDocument> self)
{
    const quint64 revision = self->m_revision;
    try {
        QCoro::Task<> saving = self->save(Origin::autosave);
        co_await std::move(saving);
    } catch (const DocumentError& error) {
        // Recorded in errorMessage and saveNotice, which the window shows, once for each cause;
        // the next tick tries again. The log says once for each edit that it is left unwritten,
        // and why.
        if (self && self->m_fileURL && self->m_unwrittenRevision != revision) {
            self->m_unwrittenRevision = revision;
            qCWarning(logDocument).noquote() << QStringLiteral("AUTOSAVE: Not written: ") + self->m_fileURL->toLocalFile() + QStringLiteral(": ")
                    + error.cause();
        }
    } catch (const std::exception&) {
        // Recorded as above.
    }
}

QCoro::Task<> PresentationDocument::save(Origin origin)
{
    if (!m_fileURL)
        throw DocumentError::noFileURL();
    QCoro::Task<> saving = saveAs(*m_fileURL, origin);
    co_await std::move(saving);
}

QCoro::Task<> PresentationDocument::savesEnded()
{
    QPointer<PresentationDocument> self(this);
    while (self && m_isLoading) {
        QFuture<void> running = m_runningSave;
        co_await running;
    }
}

QCoro::Task<> PresentationDocument::saveAs(QUrl url, Origin origin)
{
    // The document may be closed and deleted while this waits: after every suspension
    // nothing of it is touched unless it is still there.
    QPointer<PresentationDocument> self(this);
    QCoro::Task<> waiting = savesEnded();
    co_await std::move(waiting);
    if (!self)
        co_return;
    QPromise<void> finished;
    finished.start();
    m_runningSave = finished.future();

    // Its own file holds more than the document: written over only when the person chooses so.
    if (!m_leftOut.isEmpty() && m_fileURL == url) {
        std::exception_ptr refused;
        try {
            QCoro::Task<QUrl> choosing = chooseOverLeftOut(url, origin);
            url = co_await std::move(choosing);
        } catch (...) {
            refused = std::current_exception();
        }
        if (refused || !self) {
            finished.finish();
            if (refused)
                std::rethrow_exception(refused);
            co_return;
        }
    }

    setLoading(true);
    const QUrl accessed = url;
    // A save is no edit: the stamp goes into the presentation without a content change.
    m_presentation.modifiedAt = QDateTime::currentDateTimeUtc();
    const Presentation copy = m_presentation;
    const quint64 revision = m_revision;
    Q_EMIT savingStarted();
    QPointer<RecentFilesManager> recents(&recentFiles());
    // Its own file, read or written before, lives in a folder of the user's: it is followed where
    // it was renamed or moved to, and a folder that is gone (deleted, or moved to another disk)
    // is not made again, which would hide the saves from the user.
    const bool ownFile = m_knownFile && m_fileURL == url;
    // The file it last read or wrote, which a save of its own file may write over.
    const std::optional<KnownFile> known = ownFile ? m_knownFile : std::nullopt;
    const ThumbnailGenerator generate = thumbnailGenerator();
    const std::function<void()> step = m_workerStep;
    // Where a picture whose working copy was removed is taken again from.
    const std::optional<OvrnFileManager::PictureSource> pictures =
        m_knownFile ? std::optional(OvrnFileManager::PictureSource{*m_knownFile, m_pictureNames}) : std::nullopt;

    Written written;
    std::exception_ptr failure;
    // The other program's file the person chose to replace.
    std::optional<FileIdentity> replaceable;
    // Where its own file was found, renamed or moved since: set by the worker, read once it is done.
    const auto moved = std::make_shared<std::optional<QUrl>>();
    for (;;) {
        try {
            // The quit waits for the file to be written, however long that takes: held by the
            // worker's work alone, which ends also when the event loop has ended.
            QCoro::Task<Written> writing = onKeptWorker(
                [copy, url, origin, ownFile, known = known, replaceable, moved, pictures, step]() mutable {
                    // Looked at here: the disk may not answer at once.
                    const bool access = FileAccess::startAccessing(url);
                    const auto stopAccessing = qScopeGuard([access, url] {
                        if (access)
                            FileAccess::stopAccessing(url);
                    });
                    if (known) {
                        *moved = movedFile(*known, url);
                        url = moved->value_or(url);
                    }
                    if (ownFile && !QFileInfo(QFileInfo(url.toLocalFile()).path()).isDir())
                        throw DocumentError::folderGone(url);
                    const QString path = url.toLocalFile();
                    struct Found {
                        FileIdentity there;
                    };
                    // Whether the file at the path may be replaced: checked before anything is
                    // written, and again at the last moment before the file written is moved there.
                    const auto check = [&] {
                        if (FileAccess::isOnReadOnlyDisk(path))
                            throw Error(systemMessage(EROFS), EROFS);
                        if (FileAccess::isReadOnly(path))
                            throw DocumentError::readOnly(url);
                        if (!known)
                            return;
                        const FileIdentity there = FileIdentity::of(url);
                        // Deleted, put in a trash folder or moved to another disk: only the
                        // person's own save writes it again, never the autosave behind their back.
                        if (!there.exists() && origin == Origin::autosave)
                            throw DocumentError::fileGone(url);
                        if (!there.exists() || there == replaceable)
                            return;
                        // Its attributes alone changed (a mode, a link, a mark of a sync tool):
                        // still its own file, taken as it is now.
                        std::optional<KnownFile> now = known->recognise(there, path);
                        if (!now)
                            throw Found{there};
                        known = std::move(now);
                    };
                    try {
                        check();
                        // Written anew where it was deleted, it keeps the mode it had.
                        OvrnFileManager::PictureNames packed;
                        const KnownFile file = OvrnFileManager::savePresentation(
                            copy, url, ownFile ? OvrnFileManager::MissingFolder::fail : OvrnFileManager::MissingFolder::make,
                            check, known ? std::optional(known->identity().permissions()) : std::nullopt, pictures, &packed);
                        if (step)
                            step();
                        return Written{file, std::nullopt, packed};
                    } catch (const Found& found) {
                        return Written{std::nullopt, found.there, {}};
                    } catch (const OvrnError& error) {
                        // Said as it is: a file deleted since has nothing left as it was.
                        if (error.kind() == OvrnError::Kind::pictureMissing && !FileIdentity::of(url).exists())
                            throw DocumentError::pictureMissing(url, error.text(), error.detail(), false);
                        throw;
                    }
                });
            written = co_await std::move(writing);
        } catch (...) {
            failure = std::current_exception();
        }
        if (*moved)
            url = **moved;
        if (failure || !written.conflict)
            break;
        bool replace = false;
        const bool asked = origin == Origin::person && self;
        if (asked) {
            const QString title = copy.title.isEmpty() ? QFileInfo(url.toLocalFile()).completeBaseName() : copy.title;
            QCoro::Task<bool> asking = askToReplace(title, m_ask);
            replace = co_await std::move(asking);
        }
        if (!replace) {
            const DocumentError kept = DocumentError::changedElsewhere(url);
            failure = std::make_exception_ptr(asked ? kept.declined() : kept);
            break;
        }
        // The file asked about, not one put there while the question was open.
        replaceable = written.conflict;
    }
    // Its file is where it was found, also when this save could not write it.
    if (self && ownFile && url != accessed)
        takeMovedFile(accessed, url);

    if (failure) {
        const DocumentError error = DocumentError::writeFailed(url, failure);
        if (self) {
            setErrorMessage(error.message());
            setSaveNotice(error);
            setLoading(false);
        }
        finished.finish();
        throw error;
    }

    if (self) {
        // None where the file written could not be looked at, as for a document not yet saved.
        m_knownFile = written.file && written.file->identity().exists() ? written.file : std::nullopt;
        m_pictureNames = written.pictureNames;
        setFileURL(url);
        // The file written took the place of the one watched there.
        FileWatcher::shared().rewatch(url.toLocalFile());
        m_fileContent = copy;
        m_lastSaveDate = QDateTime::currentDateTimeUtc();
        Q_EMIT lastSaveDateChanged();
        // Edits made while the file was written are not in it, unless they were taken back.
        if (m_revision == revision)
            setDirty(false);
        else
            markEdited();
        setErrorMessage(std::nullopt);
        // The file (or the copy) now holds the whole document.
        m_leftOut.clear();
        setSaveNotice(std::nullopt);
        Q_EMIT saved();
    }
    if (recents) {
        recents->addRecentFile(url, copy.title, copy.modifiedAt, std::nullopt, digestOf(written.file));
        drawThumbnailLater(*recents, url, digestOf(written.file), generate, copy);
    }
    RecentDocuments::noteNewRecentDocumentURL(url);
    if (self)
        setLoading(false);
    // Last: a save waiting for this one goes on only once isLoading is false.
    finished.finish();
}

QCoro::Task<PresentationDocument::Pointer> PresentationDocument::load(QUrl url, Collaborators collaborators)
{
    const ThumbnailGenerator generate =
        collaborators.thumbnails ? collaborators.thumbnails : installedThumbnailGenerator();
    RecentFilesManager& recents =
        collaborators.recentFiles ? *collaborators.recentFiles : RecentFilesManager::shared();
    const QList<RecentFilesManager::RecentFile> entries = recents.recentFiles();
    Loaded loaded;
    {
        QCoro::Task<Loaded> reading = onWorkerThread([url, entries, step = collaborators.workerStep] {
            // Looked at here: the disk may not answer at once.
            const bool access = FileAccess::startAccessing(url);
            const auto stopAccessing = qScopeGuard([access, url] {
                if (access)
                    FileAccess::stopAccessing(url);
            });
            // What saves to this file left when they were cut short goes now, not only at its
            // next save, which may never come.
            ZipArchive::removeLeftovers(url.toLocalFile());
            // Opened before reading: the file read, not one put in its place later. Its digest is
            // taken beside the reading.
            auto file = KnownFile::startReading(url.toLocalFile());
            Loaded result;
            result.presentation = OvrnFileManager::loadPresentation(url, &result.leftOut, &result.pictureNames);
            result.file = file.result();
            result.thumbnail = keptThumbnail(entries, url, result.file);
            if (step)
                step();
            return result;
        });
        loaded = co_await std::move(reading);
    }
    recents.addRecentFile(url, loaded.presentation.title, loaded.presentation.modifiedAt, loaded.thumbnail,
                          digestOf(loaded.file));
    if (!loaded.thumbnail)
        drawThumbnailLater(recents, url, digestOf(loaded.file), generate, loaded.presentation);
    RecentDocuments::noteNewRecentDocumentURL(url);
    Pointer document = make(std::move(loaded.presentation), url, std::move(collaborators));
    document->m_knownFile = loaded.file;
    document->m_pictureNames = std::move(loaded.pictureNames);
    document->m_fileContent = document->m_presentation;
    document->m_leftOut = loaded.leftOut;
    document->setSaveNotice(document->standingNotice());
    document->watchFile();
    co_return document;
}

} // namespace ovrin

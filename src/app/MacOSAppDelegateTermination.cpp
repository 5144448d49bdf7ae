// MacOSAppDelegate: quitting, files handed over from outside, onboarding's end, signing out
// and relaunching. The windows are in MacOSAppDelegate.cpp.
#include "app/MacOSAppDelegate.h"

#include "app/LauncherWindow.h"
#include "app/OpenFailureAlert.h"
#include "app/PresentationEditView.h"
#include "app/RelaunchScript.h"
#include "app/SingleInstance.h"
#include "app/StartupAnimationController.h"
#include "backend/AuthManager.h"
#include "backend/CredentialStore.h"
#include "document/DocumentCoordinator.h"
#include "document/RecentFilesManager.h"
#include "platform/Defaults.h"
#include "platform/Error.h"
#include "platform/ErrorBoundary.h"
#include "platform/Log.h"
#include "platform/ProcessMark.h"
#include "platform/RecentDocuments.h"
#include "platform/Prompter.h"
#include "platform/TerminationSignals.h"
#include "platform/Text.h"
#include "ui/WindowPlacement.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QScopeGuard>
#include <QTimer>
#include <QWidget>

#include <qcorosignal.h>

#include <algorithm>
#include <csignal>
#include <utility>

namespace ovrin {

namespace {

const QString tag = QStringLiteral("[MacOSAppDelegate] ");
const QString appTag = QStringLiteral("[AppDelegate] ");
const QString documentExtension = QStringLiteral("ovrn");
// A thumbnail is drawn in a fraction of a second; one whose pictures take longer is left out
// rather than hold the quit.
constexpr std::chrono::milliseconds thumbnailsWait{2000};
// The recent lists' upkeeps look at a few files in a fraction of a second; one held by a disk that
// does not answer is not waited for: what it holds is stored as it was asked.
constexpr std::chrono::milliseconds recentListsWait{2000};

QList<PresentationDocument::Pointer> dirtyDocuments()
{
    QList<PresentationDocument::Pointer> dirty;
    for (const PresentationDocument::Pointer& document : DocumentCoordinator::shared().openDocuments())
        if (document->isDirty())
            dirty.append(document);
    return dirty;
}

// The URL's last path component, as a trailing slash does not count.
QString lastPathComponent(const QUrl& url)
{
    return url.adjusted(QUrl::StripTrailingSlash).fileName();
}

// The text after the last dot of a name; a name's leading dot starts no extension.
QString pathExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.mid(dot + 1) : QString();
}

// Notes an edit of any open document while a question of the quit is up. The application
// waits for the answer, but work started before it (a reply of the Director, a picture read in)
// can still change a document: losing what the person did not see when answering is not theirs
// to decide, so the quit asks again.
class EditsWhileAsked {
public:
    EditsWhileAsked()
    {
        for (const PresentationDocument::Pointer& document : DocumentCoordinator::shared().openDocuments()) {
            m_watched.append(QObject::connect(document.get(), &PresentationDocument::presentationChanged,
                                              [this] { m_happened = true; }));
            m_watched.append(QObject::connect(document.get(), &PresentationDocument::dirtyChanged, [this](bool dirty) {
                m_happened = m_happened || dirty;
            }));
        }
    }
    ~EditsWhileAsked()
    {
        for (const QMetaObject::Connection& connection : m_watched)
            QObject::disconnect(connection);
    }
    EditsWhileAsked(const EditsWhileAsked&) = delete;
    EditsWhileAsked& operator=(const EditsWhileAsked&) = delete;

    bool happened() const { return m_happened; }

private:
    QList<QMetaObject::Connection> m_watched;
    bool m_happened = false;
};

// Why a document is still unsaved after "Save All".
QString unsavedReason(const PresentationDocument& document)
{
    if (!document.fileURL())
        return DocumentError::noFileURL().message();
    return document.errorMessage().value_or(QStringLiteral("It changed while it was being saved."));
}

} // namespace

void MacOSAppDelegate::terminate()
{
    if (m_isTerminating || m_endedAtOnce)
        return;
    m_isTerminating = true;
    m_signalledWhileQuitting = false;
    delete m_asking.data();
    m_asking = new QObject(this);
    // A popover's or a sheet's window stands for the window it belongs to.
    QWidget* asking = QApplication::activeWindow();
    while (asking && asking->parentWidget())
        asking = asking->parentWidget()->window();
    m_quitWindow = asking;
    QPointer<MacOSAppDelegate> self(this);
    ErrorBoundary::spawn(this, QStringLiteral("Quit"), [self]() -> QCoro::Task<> {
        auto asking = self->askWhetherToTerminate();
        const TerminateReply reply = co_await std::move(asking);
        if (!stillQuitting(self))
            co_return;
        if (reply == TerminateReply::terminateNow) {
            auto replying = self->replyOnceTheSettingsAreSaved();
            co_await std::move(replying);
        } else if (reply == TerminateReply::terminateCancel) {
            self->replyToApplicationShouldTerminate(false);
        }
    });
}

void MacOSAppDelegate::terminateOnSignal()
{
    if (m_quitIsFinal) {
        // The quit waits for nothing of the person's any more: what it still says goes, and the
        // next signal ends the process.
        endAtOnceOnTerminationSignals();
        delete m_asking.data();
        return;
    }
    if (m_isTerminating && m_signalledWhileQuitting) {
        endTheQuitAtOnce();
        return;
    }
    terminate();
    m_signalledWhileQuitting = m_isTerminating;
}

void MacOSAppDelegate::endTheQuitAtOnce()
{
    m_endedAtOnce = true;
    // What still holds the process on its way out (a disk that does not answer) holds it no
    // longer than the next signal.
    endAtOnceOnTerminationSignals();
    qCWarning(logApp).noquote() << QStringLiteral("Ovrin quit at a second termination signal, without waiting for an answer.");
    for (const PresentationDocument::Pointer& document : dirtyDocuments()) {
        const QString title = text::elided(document->presentation().title);
        if (const std::optional<QUrl> file = document->fileURL())
            qCWarning(logApp).noquote() << QStringLiteral("The changes to \u201c%1\u201d (%2) are not saved.")
                                               .arg(title, QDir::toNativeSeparators(file->toLocalFile()));
        else
            qCWarning(logApp).noquote() << QStringLiteral("The new presentation \u201c%1\u201d is not saved.").arg(title);
    }
    // A process asked to end is not started again; what was handed over while it asked still
    // opens in the next start, and where it cannot, that is said here, as nothing is asked now.
    m_isRelaunching = false;
    endRelaunchScript();
    if (!m_handedOverWhileQuitting.isEmpty()) {
        if (const std::optional<QString> failure = handOnToNextStart())
            qCWarning(logApp).noquote() << *failure;
    }
    // A sign-out under way has not reached the keyring: the account stays signed in.
    const bool signingOut = m_signOut == SignOut::asking || m_signOut == SignOut::signedOut;
    if (signingOut)
        m_signOut = SignOut::cancelled;
    replyToApplicationShouldTerminate(true);
    // The questions still up go; the steps that asked them see the quit is final.
    delete m_asking.data();
    if (signingOut)
        Q_EMIT signOutAnswered();
}

void MacOSAppDelegate::replyToApplicationShouldTerminate(bool shouldTerminate)
{
    m_isTerminating = false;
    if (shouldTerminate) {
        m_quitIsFinal = true;
        // Files handed over while the quit asked open in the next Ovrin; when they cannot be kept
        // for it or it cannot be started, that is said while the windows are still there, and the
        // quit goes on once it is read.
        if (!m_handedOverWhileQuitting.isEmpty()) {
            const qsizetype files = SingleInstance::eachFileOnce(m_handedOverWhileQuitting).size();
            if (const std::optional<QString> failure = handOnToNextStart()) {
                Alert notice;
                notice.style = Alert::Style::warning;
                notice.message = files == 1
                    ? QStringLiteral("Ovrin cannot open the file it was given while quitting.")
                    : QStringLiteral("Ovrin cannot open the %1 files it was given while quitting.").arg(files);
                notice.informativeText = *failure;
                notice.buttons = {QStringLiteral("OK")};
                notice.cancelButton = 0;
                notice.cause = m_asking;
                QPointer<MacOSAppDelegate> self(this);
                ErrorBoundary::spawn(this, QStringLiteral("Quit"), [self, notice]() -> QCoro::Task<> {
                    try {
                        auto asking = Prompter::shared().ask(notice);
                        co_await std::move(asking);
                    } catch (...) {
                        // The quit is final whatever became of the notice.
                    }
                    if (self)
                        self->goOnWithTheReply(true);
                });
                return;
            }
        }
    }
    goOnWithTheReply(shouldTerminate);
}

void MacOSAppDelegate::goOnWithTheReply(bool shouldTerminate)
{
    if (shouldTerminate) {
        closeEverythingForQuit();
    } else {
        m_quitHolds.clear();
        // What came while the question was up is opened as one hand-over: one request, and at
        // most one notice of files left out, however many starts handed it over.
        const QList<QList<QUrl>> waiting = std::exchange(m_handedOverWhileQuitting, {});
        if (!waiting.isEmpty())
            openHandedOverFiles(SingleInstance::eachFileOnce(waiting));
    }
    if (m_signOut == SignOut::asking || m_signOut == SignOut::signedOut) {
        // The sign-out goes on (or not) and quits itself.
        m_signOut = shouldTerminate ? SignOut::goingOn : SignOut::cancelled;
        Q_EMIT signOutAnswered();
        return;
    }
    if (shouldTerminate)
        endTheEventLoop();
}

void MacOSAppDelegate::endTheEventLoop()
{
    // Nothing is asked from here on: what the end of the process waits for (the single instance's
    // listener, the settings, the workers, on a disk that may not answer) holds it no longer than
    // the next signal.
    endAtOnceOnTerminationSignals();
    m_quitHook();
}

QCoro::Task<MacOSAppDelegate::TerminateReply> MacOSAppDelegate::applicationShouldTerminate()
{
    QPointer<MacOSAppDelegate> self(this);
    for (;;) {
        // No autosave starts from here on, and one under way (a tick just before the quit) ends
        // before anything is counted: what it wrote is saved, and nothing is written once the
        // question is up.
        m_quitHolds.clear();
        const QList<PresentationDocument::Pointer> open = DocumentCoordinator::shared().openDocuments();
        for (const PresentationDocument::Pointer& document : open)
            m_quitHolds.append(document->holdAutosave());
        for (const PresentationDocument::Pointer& document : open) {
            QCoro::Task<> saving = document->savesEnded();
            co_await std::move(saving);
        }
        if (!stillQuitting(self))
            co_return TerminateReply::terminateCancel;
        const QList<PresentationDocument::Pointer> dirty = dirtyDocuments();
        if (dirty.isEmpty()) {
            qCDebug(logApp).noquote() << tag + QStringLiteral("No dirty documents, allowing quit");
            co_return TerminateReply::terminateNow;
        }
        const qsizetype count = dirty.size();
        qCDebug(logApp).noquote() << tag + QStringLiteral("Found %1 dirty document(s), showing alert").arg(count);
        Alert alert;
        alert.window = quitQuestionWindow();
        alert.holdsApplication = true;
        alert.style = Alert::Style::warning;
        alert.message = QStringLiteral("Do you want to save changes before quitting?");
        alert.informativeText = count == 1 ? QStringLiteral("You have unsaved changes in 1 document.")
                                           : QStringLiteral("You have unsaved changes in %1 documents.").arg(count);
        alert.buttons = {QStringLiteral("Save All"), QStringLiteral("Don't Save"), QStringLiteral("Cancel")};
        alert.cancelButton = 2;
        alert.cause = m_asking;
        EditsWhileAsked edits;
        auto asking = Prompter::shared().ask(alert);
        const int answer = co_await std::move(asking);
        if (!stillQuitting(self))
            co_return TerminateReply::terminateCancel;
        switch (answer) {
        case 0:
            qCDebug(logApp).noquote() << tag + QStringLiteral("User chose to save all documents");
            ErrorBoundary::spawn(this, QStringLiteral("Save All"), [self] { return self->saveAllThenTerminate(); });
            co_return TerminateReply::terminateLater;
        case 1:
            if (edits.happened()) {
                qCDebug(logApp).noquote() << tag + QStringLiteral("Documents edited while asking, asking again");
                continue;
            }
            qCDebug(logApp).noquote() << tag + QStringLiteral("User chose not to save, quitting");
            co_return TerminateReply::terminateNow;
        default:
            cancelTermination();
            co_return TerminateReply::terminateCancel;
        }
    }
}

QCoro::Task<MacOSAppDelegate::TerminateReply> MacOSAppDelegate::askWhetherToTerminate()
{
    QPointer<MacOSAppDelegate> self(this);
    try {
        auto asking = applicationShouldTerminate();
        co_return co_await std::move(asking);
    } catch (...) {
        if (self)
            m_isTerminating = false;
        throw;
    }
}

QCoro::Task<> MacOSAppDelegate::saveAllThenTerminate()
{
    QPointer<MacOSAppDelegate> self(this);
    bool whole = true;
    try {
        auto saving = DocumentCoordinator::shared().saveAllDocuments();
        whole = co_await std::move(saving);
    } catch (...) {
        // saveAllDocuments keeps its failures in the documents; what is left unsaved is asked below.
    }
    if (!stillQuitting(self))
        co_return;
    // The person answered a question of a save (whether to write over a file) with Cancel: as
    // the quit's own Cancel, that ends the quit, and nothing more is saved or asked.
    if (!whole) {
        cancelTermination();
        replyToApplicationShouldTerminate(false);
        co_return;
    }
    for (;;) {
        const QList<PresentationDocument::Pointer> unsaved = dirtyDocuments();
        if (unsaved.isEmpty()) {
            auto replying = replyOnceTheSettingsAreSaved();
            co_await std::move(replying);
            co_return;
        }
        // Quitting now would lose these changes without the user knowing.
        qCDebug(logApp).noquote() << tag + QStringLiteral("%1 document(s) still unsaved after saving, showing alert").arg(unsaved.size());
        QStringList lines;
        for (const PresentationDocument::Pointer& document : unsaved)
            lines << text::elided(document->presentation().title) + QStringLiteral(": ") + unsavedReason(*document);
        Alert alert;
        alert.window = quitQuestionWindow();
        alert.holdsApplication = true;
        alert.style = Alert::Style::warning;
        alert.message = unsaved.size() == 1 ? QStringLiteral("A document could not be saved.")
                                            : QStringLiteral("Some documents could not be saved.");
        alert.informativeText =
            lines.join(u'\n') + QStringLiteral("\n\nIf you quit anyway, their unsaved changes are lost.");
        alert.buttons = {QStringLiteral("Quit Anyway"), QStringLiteral("Cancel")};
        alert.cancelButton = 1;
        // Asked right after the person kept their changes: Return keeps them.
        alert.defaultButton = 1;
        alert.cause = m_asking;
        EditsWhileAsked edits;
        auto asking = Prompter::shared().ask(alert);
        const int answer = co_await std::move(asking);
        if (!stillQuitting(self))
            co_return;
        if (answer == 0 && edits.happened()) {
            qCDebug(logApp).noquote() << tag + QStringLiteral("Documents edited while asking, asking again");
            continue;
        }
        if (answer == 0) {
            qCDebug(logApp).noquote() << tag + QStringLiteral("User chose to quit anyway");
            auto replying = replyOnceTheSettingsAreSaved();
            co_await std::move(replying);
            co_return;
        }
        cancelTermination();
        replyToApplicationShouldTerminate(false);
        co_return;
    }
}

QCoro::Task<> MacOSAppDelegate::replyOnceTheSettingsAreSaved()
{
    QPointer<MacOSAppDelegate> self(this);
    for (;;) {
        // The waits of the sign-out and the settings, and their questions, leave the windows as
        // they are: a document edited meanwhile is asked about again, as while the quit's other
        // questions are up.
        EditsWhileAsked edits;
        bool goOn = true;
        if (m_signOut == SignOut::asking) {
            auto signingOut = signOutLetsTheQuitGoOn();
            goOn = co_await std::move(signingOut);
            if (!stillQuitting(self))
                co_return;
        }
        if (goOn) {
            // The recent entries of the files just saved take their thumbnails into the settings
            // first, or the launcher shows those files blank at the next start.
            auto drawing = RecentFilesManager::shared().thumbnailsDrawn(thumbnailsWait);
            co_await std::move(drawing);
            if (!stillQuitting(self))
                co_return;
            auto leaving = storeWhatTheQuitLeaves();
            co_await std::move(leaving);
            if (!stillQuitting(self))
                co_return;
            auto saving = settingsLetTheQuitGoOn();
            goOn = co_await std::move(saving);
            if (!stillQuitting(self))
                co_return;
        }
        if (!goOn) {
            cancelTermination();
            replyToApplicationShouldTerminate(false);
            co_return;
        }
        if (!edits.happened()) {
            replyToApplicationShouldTerminate(true);
            co_return;
        }
        qCDebug(logApp).noquote() << tag + QStringLiteral("Documents edited while the settings were saved, asking again");
        auto asking = askWhetherToTerminate();
        const TerminateReply reply = co_await std::move(asking);
        if (!stillQuitting(self))
            co_return;
        // "Save All" goes on by itself, and replies.
        if (reply == TerminateReply::terminateLater)
            co_return;
        if (reply == TerminateReply::terminateCancel) {
            replyToApplicationShouldTerminate(false);
            co_return;
        }
    }
}

QCoro::Task<> MacOSAppDelegate::storeWhatTheQuitLeaves()
{
    QPointer<MacOSAppDelegate> self(this);
    const QDeadlineTimer deadline(recentListsWait);
    auto files = RecentFilesManager::shared().storedBy(deadline);
    co_await std::move(files);
    auto documents = RecentDocuments::storedBy(deadline);
    co_await std::move(documents);
    if (!self)
        co_return;
    // Each window stores its frame again as it closes, which is then no change.
    for (auto window = m_editorWindows.cbegin(); window != m_editorWindows.cend(); ++window) {
        if (const PresentationDocument::Pointer document = m_editorDocuments.value(window.key()).lock();
            document && *window && (*window)->isVisible())
            storeEditorFrame(*document, **window);
    }
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* launcher = qobject_cast<LauncherWindow*>(window); launcher && launcher->isVisible())
            launcher->saveFrame();
}

QCoro::Task<bool> MacOSAppDelegate::settingsLetTheQuitGoOn()
{
    QPointer<MacOSAppDelegate> self(this);
    QPointer<Defaults> settings(&Defaults::shared());
    const quint64 changes = settings->changesSoFar();
    // Bounded: a disk that does not answer gives a cause as well.
    auto saving = settings->saved();
    const std::optional<QString> cause = co_await std::move(saving);
    if (!stillQuitting(self) || !settings)
        co_return false;
    if (!cause || settings->written(changes))
        co_return true;
    const QString where = QDir::toNativeSeparators(settings->fileName());
    qCWarning(logApp).noquote() << QStringLiteral("Ovrin could not save its settings to %1: %2.").arg(where, *cause);
    Alert alert;
    alert.window = quitQuestionWindow();
    alert.holdsApplication = true;
    alert.style = Alert::Style::warning;
    alert.message = QStringLiteral("Ovrin could not save its settings.");
    alert.informativeText = QStringLiteral("%1: %2.\n\nIf you quit anyway, the settings changed since they were last saved "
                                           "are lost. To keep them, cancel, %3 and quit again.")
                                .arg(text::elided(where), *cause, settings->unsavedRemedy());
    alert.buttons = {QStringLiteral("Quit Anyway"), QStringLiteral("Cancel")};
    alert.cancelButton = 1;
    // Return keeps them.
    alert.defaultButton = 1;
    // The question stands while the changes are not written: a write the disk answers late may
    // land meanwhile, and the question goes with its cause.
    const QPointer<QObject> unwritten = new QObject(m_asking ? m_asking.data() : static_cast<QObject*>(this));
    connect(settings, &Defaults::writeEnded, unwritten, [settings, changes, unwritten] {
        if (settings && settings->written(changes))
            unwritten->deleteLater();
    });
    // Its cause may go while it is up (room made on the disk): the write is tried again meanwhile.
    auto* again = new QTimer(unwritten);
    again->setInterval(Defaults::batchInterval);
    connect(again, &QTimer::timeout, settings, [settings] { settings->writeAgain(); });
    again->start();
    alert.cause = unwritten;
    auto asking = Prompter::shared().ask(alert);
    const int answer = co_await std::move(asking);
    const bool writtenMeanwhile = !unwritten;
    delete unwritten.data();
    if (!stillQuitting(self) || !settings)
        co_return false;
    if (writtenMeanwhile) {
        qCDebug(logApp).noquote() << tag + QStringLiteral("The settings were written while the quit asked about them");
        co_return true;
    }
    if (answer != 0) {
        qCDebug(logApp).noquote() << tag + QStringLiteral("User stayed to save the settings");
        co_return false;
    }
    qCDebug(logApp).noquote() << tag + QStringLiteral("User chose to quit without the settings");
    // The answer is final: the end of the application does not try them again.
    settings->forgetUnsaved();
    co_return true;
}

QCoro::Task<bool> MacOSAppDelegate::signOutLetsTheQuitGoOn()
{
    QPointer<MacOSAppDelegate> self(this);
    std::optional<AuthState::KeyringProblem> problem;
    {
        // The keyring is waited for within its bound; the windows stay meanwhile, and take input.
        QApplication::setOverrideCursor(Qt::BusyCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        auto signingOut = AuthManager::shared().logout();
        problem = co_await std::move(signingOut);
    }
    if (!stillQuitting(self))
        co_return false;
    if (!problem) {
        m_signOut = SignOut::signedOut;
        co_return true;
    }
    qCWarning(logApp).noquote() << appTag + QStringLiteral("Still signed in; the keyring %1").arg(AuthState::describe(*problem));
    Alert alert;
    alert.window = quitQuestionWindow();
    alert.holdsApplication = true;
    alert.style = Alert::Style::warning;
    alert.message = QStringLiteral("Ovrin couldn’t sign you out");
    alert.informativeText = CredentialStore::notSignedOutText(*problem);
    alert.buttons = {QStringLiteral("OK")};
    alert.cancelButton = 0;
    alert.cause = m_asking;
    auto asking = Prompter::shared().ask(alert);
    co_await std::move(asking);
    co_return false;
}

QWidget* MacOSAppDelegate::quitQuestionWindow() const
{
    if (m_quitWindow && m_quitWindow->isVisible())
        return m_quitWindow;
    for (const QPointer<QWidget>& window : m_editorWindows)
        if (window && window->isVisible())
            return window;
    return nullptr;
}

void MacOSAppDelegate::closeEverythingForQuit()
{
    m_quitHolds.clear();
    for (const PresentationDocument::Pointer& document : DocumentCoordinator::shared().openDocuments())
        document->close();
    // A closing editor leaves the list.
    const QList<QPointer<QWidget>> editors = m_editorWindows.values();
    for (const QPointer<QWidget>& window : editors)
        if (auto* editor = qobject_cast<PresentationEditView*>(window.data()); editor && editor->isVisible())
            editor->closeWithoutAsking();
    // The others as the window system would close them, so each keeps its frame; none asks.
    // A close can delete other windows (a window's own dialogs go with it).
    QList<QPointer<QWidget>> others;
    for (QWidget* window : QApplication::topLevelWidgets())
        others.append(window);
    for (const QPointer<QWidget>& window : std::as_const(others))
        if (window && window->isVisible())
            window->close();
}

void MacOSAppDelegate::cancelTermination()
{
    qCDebug(logApp).noquote() << tag + QStringLiteral("User cancelled quit");
    m_isRelaunching = false;
    endRelaunchScript();
}

void MacOSAppDelegate::endRelaunchScript()
{
    // Left waiting, the script would start a second instance once this one quits later.
    if (m_relaunchScriptPid > 0 && !m_relaunchScriptMark.isEmpty() && !ProcessMark::hasEnded(m_relaunchScriptMark))
        ::kill(pid_t(m_relaunchScriptPid), SIGTERM);
    m_relaunchScriptPid = 0;
    m_relaunchScriptMark.clear();
}

void MacOSAppDelegate::application(const QList<QUrl>& urls, Opening opening)
{
    QStringList names;
    for (const QUrl& url : urls)
        names << u'"' + lastPathComponent(url) + u'"';
    qCDebug(logApp).noquote() << tag + QStringLiteral("Received file open request: [") + names.join(QStringLiteral(", ")) + u']';
    // The whole request is sorted before any open starts: an open can run to its end at once
    // (its file read before it first waits), and what it says then comes after the request's.
    QList<QUrl> documents;
    for (const QUrl& url : urls) {
        const QString name = lastPathComponent(url);
        if (pathExtension(name) != documentExtension)
            qCDebug(logApp).noquote() << tag + QStringLiteral("Skipping non-.ovrn file: ") + name;
        else
            documents.append(url);
    }
    // Each presentation opens in a window of its own, which takes a moment of the GUI thread and
    // tens of megabytes: a request past a number a person can work with opens its first ones only,
    // and says so, rather than leave the application building windows for hours.
    const qsizetype named = documents.size();
    if (named > maxOpenedTogether) {
        documents.resize(maxOpenedTogether);
        qCDebug(logApp).noquote() << tag + QStringLiteral("Opening the first %1 of %2 documents").arg(maxOpenedTogether).arg(named);
        Alert notice;
        notice.style = Alert::Style::warning;
        notice.message = QStringLiteral("Ovrin opened the first %1 of the %2 presentations it was given.")
                             .arg(maxOpenedTogether)
                             .arg(named);
        notice.informativeText = QStringLiteral("Each presentation opens in a window of its own, and Ovrin opens at "
                                                "most %1 at a time. Open the others from File > Open.")
                                     .arg(maxOpenedTogether);
        notice.buttons = {QStringLiteral("OK")};
        notice.cancelButton = 0;
        ErrorBoundary::spawn(this, QStringLiteral("Open"), [notice]() -> QCoro::Task<> {
            auto asking = Prompter::shared().ask(notice);
            co_await std::move(asking);
        });
    }
    // What could not be opened is said once the whole request has ended, in one alert that names
    // each file: a start given many files at a low limit of open files would otherwise stack an
    // alert for each.
    struct Request {
        QList<QUrl> asked;
        qsizetype left = 0;
        OpenFailures failures;
    };
    const auto request = std::make_shared<Request>();
    request->asked = documents;
    request->left = documents.size();
    QPointer<MacOSAppDelegate> self(this);
    for (const QUrl& url : std::as_const(documents))
        ErrorBoundary::spawn(this, QStringLiteral("Open"), [self, url, opening, request]() -> QCoro::Task<> {
            QCoro::Task<OpenOutcome> trying = self->tryOpenDocument(url, opening);
            const std::exception_ptr failure = (co_await std::move(trying)).failure;
            if (failure)
                request->failures.append({url, failure});
            if (--request->left > 0 || !self)
                co_return;
            // Named in the order they were given.
            std::stable_sort(request->failures.begin(), request->failures.end(), [&](const auto& one, const auto& other) {
                return request->asked.indexOf(one.first) < request->asked.indexOf(other.first);
            });
            alertOpenFailures(self, request->failures, request->asked.size());
        });
}

void MacOSAppDelegate::openHandedOverFiles(const QList<QUrl>& urls)
{
    // Opened now, they would close with the quit unseen.
    if (m_isTerminating || m_quitIsFinal) {
        qCDebug(logApp).noquote() << tag + QStringLiteral("Files handed over while quitting, kept until the quit is answered");
        m_handedOverWhileQuitting.append(urls);
        return;
    }
    if (!urls.isEmpty()) {
        application(urls);
        return;
    }
    if (m_showLauncher)
        m_showLauncher();
    // While the first-launch animation plays, its window is the one in front.
    else if (!m_animationController)
        showOnboardingWindow();
    // A window the person minimised comes back too, in front with the question it holds, which
    // has the keys: asked for a window, the person is shown all of them.
    WindowPlacement::bringBackMinimised();
}

void MacOSAppDelegate::onboardingComplete()
{
    const AuthState state = m_authState();
    // A relaunch would start signed out again, and onboarding would never end.
    if (state.isAuthenticated() && !state.isStored()) {
        qCDebug(logApp).noquote() << appTag + QStringLiteral("Onboarding complete - setting flag; the sign-in is not stored, going on "
                                        "without relaunching");
        Defaults::shared().setBool(hasSeenStartupAnimationKey, true);
        Defaults::shared().sync();
        goOnSignedIn(*state.keyringProblem());
        return;
    }
    qCDebug(logApp).noquote() << appTag + QStringLiteral("Onboarding complete - setting flag and relaunching");
    Defaults::shared().setBool(hasSeenStartupAnimationKey, true);
    Defaults::shared().sync();
    relaunch();
}

void MacOSAppDelegate::goOnSignedIn(AuthState::KeyringProblem problem)
{
    QWidget* launcher = nullptr;
    if (m_goOnSignedIn)
        launcher = m_goOnSignedIn();
    else
        showLauncherWindow();
    // Onboarding is over: its window goes, and the notice sits above the launcher. The launcher
    // comes forward once the onboarding window has gone, or the window manager would hand the
    // front to a window of the person's (a presentation the start opened) as it goes.
    if (m_onboardingWindow)
        m_onboardingWindow->hide();
    forget(m_onboardingWindow);
    if (launcher)
        bringToFront(launcher);
    qCWarning(logApp).noquote() << appTag + QStringLiteral("Sign-in kept for this run only; the keyring %1").arg(AuthState::describe(problem));
    Alert notice;
    notice.window = launcher;
    notice.style = Alert::Style::warning;
    notice.message = QStringLiteral("Ovrin can’t remember your sign-in");
    notice.informativeText = CredentialStore::notRememberedText(problem);
    notice.buttons = {QStringLiteral("OK")};
    notice.cancelButton = 0;
    ErrorBoundary::spawn(this, QStringLiteral("Sign-in notice"), [notice]() -> QCoro::Task<> {
        auto asking = Prompter::shared().ask(notice);
        co_await std::move(asking);
    });
}

void MacOSAppDelegate::sayIfTheSignInWasNotRead()
{
    const AuthState state = m_authState();
    if (state.isAuthenticated() || !state.keyringProblem() || !m_onboardingWindow || std::exchange(m_signInNotReadSaid, true))
        return;
    qCWarning(logApp).noquote() << appTag + QStringLiteral("Started signed out; the keyring %1")
                                                .arg(AuthState::describe(*state.keyringProblem()));
    Alert notice;
    notice.window = m_onboardingWindow;
    notice.style = Alert::Style::warning;
    notice.message = QStringLiteral("Ovrin couldn’t read your sign-in");
    notice.informativeText = CredentialStore::notReadText(*state.keyringProblem());
    notice.buttons = {QStringLiteral("OK")};
    notice.cancelButton = 0;
    ErrorBoundary::spawn(this, QStringLiteral("Sign-in notice"), [notice]() -> QCoro::Task<> {
        auto asking = Prompter::shared().ask(notice);
        co_await std::move(asking);
    });
}

QCoro::Task<bool> MacOSAppDelegate::logOut()
{
    qCDebug(logApp).noquote() << appTag + QStringLiteral("Logging out - clearing auth and relaunching");
    QPointer<MacOSAppDelegate> self(this);
    // Unsaved changes are asked about first, as quitting asks them; the keyring and the backend
    // hear of the sign-out only once the person goes on, so a Cancel leaves them signed in
    // everywhere.
    m_signOut = SignOut::asking;
    relaunch();
    if (m_signOut == SignOut::asking && !m_isRelaunching) {
        m_signOut = SignOut::none;
        co_return false;
    }
    if (m_signOut == SignOut::asking || m_signOut == SignOut::signedOut)
        co_await qCoro(this, &MacOSAppDelegate::signOutAnswered);
    if (!self)
        co_return false;
    if (std::exchange(m_signOut, SignOut::none) != SignOut::goingOn)
        co_return false;
    // Signed out, the settings written and every window closed: the relaunch starts signed out.
    qCDebug(logApp).noquote() << tag + QStringLiteral("Relaunch scheduled for ") + QCoreApplication::applicationFilePath();
    endTheEventLoop();
    co_return true;
}

std::optional<QString> MacOSAppDelegate::handOnToNextStart()
{
    // Either way they are done with here: kept, or the person is told to open them again.
    const QList<QList<QUrl>> lists = std::exchange(m_handedOverWhileQuitting, {});
    const std::optional<QString> notKept = m_handOnKeeper
        ? m_handOnKeeper(lists)
        : std::optional<QString>(QStringLiteral("Keeping files for the next start is not available here."));
    if (notKept) {
        qCWarning(logApp).noquote() << *notKept;
        return QStringLiteral("Ovrin could not keep them for its next start (%1). Open them again once Ovrin has quit.")
            .arg(*notKept);
    }
    if (const std::optional<QString> notStarted = startAgainForHandedOver())
        return QStringLiteral("Ovrin could not start again to open them (%1). They open the next time you start Ovrin.")
            .arg(*notStarted);
    return std::nullopt;
}

std::optional<QString> MacOSAppDelegate::startAgainForHandedOver()
{
    if (m_nextStart == NextStart::failed)
        return m_nextStartFailure;
    if (m_nextStart == NextStart::started || m_isRelaunching)
        return std::nullopt;
    // Always this very program, and no files on its command line: any number of them is taken
    // from where this process keeps them, which no argument list limits.
    const QString application = QCoreApplication::applicationFilePath();
    try {
        if (!m_processStarter)
            throw Error(QStringLiteral("Starting Ovrin again is not available here."));
        m_processStarter(RelaunchScript::program(), RelaunchScript::arguments(QCoreApplication::applicationPid(), application));
    } catch (...) {
        m_nextStart = NextStart::failed;
        m_nextStartFailure = ErrorBoundary::textOf(std::current_exception());
        qCWarning(logApp).noquote() << QStringLiteral("Could not start Ovrin again: ") + m_nextStartFailure;
        return m_nextStartFailure;
    }
    m_nextStart = NextStart::started;
    qCDebug(logApp).noquote() << QStringLiteral("Starting Ovrin again for what was handed over while quitting");
    return std::nullopt;
}

void MacOSAppDelegate::relaunch()
{
    if (m_isRelaunching) {
        qCDebug(logApp).noquote() << tag + QStringLiteral("Relaunch already in progress, ignoring duplicate request");
        return;
    }
    // Always this very program: never a path from settings, the environment or a document.
    const QString application = QCoreApplication::applicationFilePath();
    const QStringList arguments = RelaunchScript::arguments(QCoreApplication::applicationPid(), application);
    qint64 pid = 0;
    try {
        if (!m_processStarter)
            throw Error(QStringLiteral("Relaunching is not available here."));
        pid = m_processStarter(RelaunchScript::program(), arguments);
    } catch (...) {
        qCInfo(logApp).noquote() << tag + QStringLiteral("Failed to schedule relaunch: ") + ErrorBoundary::textOf(std::current_exception());
        m_isRelaunching = false;
        return;
    }
    m_relaunchScriptPid = pid;
    m_relaunchScriptMark = ProcessMark::of(pid);
    m_isRelaunching = true;
    // A sign-out's relaunch goes ahead only once the keyring has confirmed it, and is said then.
    if (m_signOut != SignOut::asking)
        qCDebug(logApp).noquote() << tag + QStringLiteral("Relaunch scheduled for ") + application;
    terminate();
}

} // namespace ovrin

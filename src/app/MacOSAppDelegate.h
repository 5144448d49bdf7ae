#pragma once

#include "app/WindowService.h"
#include "backend/AuthState.h"
#include "document/PresentationDocument.h"
#include "render/PresentationScreenChoice.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace ovrin {

class PresentationWindowDelegate;
class StartupAnimationController;

// The running application's window service: it creates, remembers, brings forward and
// forgets every window but the launcher and the settings window. Windows are hidden when
// closed, never deleted then, so isVisible() tells a live window from a closed one; an entry
// that is removed or replaced is deleted later. Main thread only.
class MacOSAppDelegate : public QObject, public WindowService {
    Q_OBJECT
public:
    // The content of a window that a later part of the application provides; until one is
    // registered the window shows a plain placeholder.
    using NewPresentationContent = std::function<QWidget*()>;
    using OnboardingContent = std::function<QWidget*(std::function<void()> onComplete)>;
    // Topic 0: where to start, 1: the narrative arc, 2: the slides editor.
    using HelpContent = std::function<QWidget*(int topic)>;
    static void setNewPresentationContent(NewPresentationContent factory);
    static void setOnboardingContent(OnboardingContent factory);
    static void setHelpContent(HelpContent factory);

    // Gives a window its menus: with a bar, an editor's with its own menus as well, or (the
    // presenter) only the actions' shortcuts.
    enum class Menus { bar, editorBar, actionsOnly };
    using MenuHook = std::function<void(QWidget* window, Menus menus)>;
    // Asks for an existing document file; none when the user cancelled.
    using OpenPanel = std::function<QCoro::Task<std::optional<QString>>(QWidget* parent)>;
    // The desktop's open panel for one existing document file, without a nested event loop.
    static QCoro::Task<std::optional<QString>> askDocumentPath(QWidget* parent);
    // The screen a presenter window opens on.
    using ScreenChoice = std::function<PresentationScreenChoice()>;

    // The sign-in state as the delegate reads it at launch.
    using AuthStateSource = std::function<AuthState()>;
    // The flag that the first-launch animation has been seen (set when onboarding completes).
    inline static const QString hasSeenStartupAnimationKey = QStringLiteral("app.ovrin.hasSeenStartupAnimation");

    static constexpr int editorMinimumWidth = 950;
    static constexpr int editorMinimumHeight = 700;
    static constexpr QSize newPresentationMinimumSize{500, 450};

    // Quitting, opening handed-over files and relaunching.
    // The three answers to a quit request: quit now, keep running, or quit once the saves
    // under way have finished (they then give the answer through replyToApplicationShouldTerminate).
    enum class TerminateReply { terminateNow, terminateCancel, terminateLater };
    // Ends the event loop once every window has closed; tests record it instead.
    using QuitHook = std::function<void()>;
    // Starts a program detached from this process and gives its id; throws Error when it
    // cannot. None until the application installs RelaunchScript::startDetached, so a
    // delegate in a test never starts a program (nor this one again) unless the test asks.
    using ProcessStarter = std::function<qint64(const QString& program, const QStringList& arguments)>;
    // Keeps the lists of files handed over while quitting where the next start takes them (the
    // application's SingleInstance::keepForNextStart); gives the reason when they could not be
    // kept. None until the application installs it: a delegate in a test keeps nothing unless
    // the test asks.
    using HandOnKeeper = std::function<std::optional<QString>(const QList<QList<QUrl>>& lists)>;

    explicit MacOSAppDelegate(QObject* parent = nullptr);
    // Closed and open windows alike go later; a window closing before then still reports.
    ~MacOSAppDelegate() override;

    void setMenuHook(MenuHook hook) { m_menuHook = std::move(hook); }
    void setOpenPanel(OpenPanel panel) { m_openPanel = std::move(panel); }
    void setScreenChoice(ScreenChoice choice) { m_screenChoice = std::move(choice); }
    void setQuitHook(QuitHook hook) { m_quitHook = std::move(hook); }
    void setProcessStarter(ProcessStarter starter) { m_processStarter = std::move(starter); }
    void setHandOnKeeper(HandOnKeeper keeper) { m_handOnKeeper = std::move(keeper); }
    // Where the state comes from; the shared account manager's unless a test gives its own.
    void setAuthStateSource(AuthStateSource source) { m_authState = std::move(source); }
    // The signed-in application's windows that are not the delegate's: the launcher and the
    // settings window. The signed-out path has neither.
    void setScenes(std::function<void()> showLauncher, std::function<void()> openSettings)
    {
        m_showLauncher = std::move(showLauncher);
        m_openSettings = std::move(openSettings);
    }
    // Turns this process into the signed-in application (its launcher shown), for a sign-in that
    // a relaunch would lose because the keyring did not store it, and gives the launcher window.
    // AppLaunch gives it; without one the launcher scene is shown.
    void setGoOnSignedIn(std::function<QWidget*()> goOn) { m_goOnSignedIn = std::move(goOn); }

    // Launching has finished (the event loop's first turn), on either launch path: installs
    // this delegate as the shared one, gives the signed-out path its minimal menu, and starts
    // the first-launch animation or opens onboarding as the stored state asks.
    void applicationDidFinishLaunching();
    void startStartupAnimation();
    // The animation's completion: its centre window becomes the onboarding window.
    void welcomeAnimationComplete();
    // The launcher window to the front, when there is one (the signed-in path).
    void showLauncherWindow();

    // Where the editor window of a document opened from outside shows: in front with the keys,
    // or, for the files given to a start, behind the welcome (onboarding, or the first-launch
    // animation) when it shows, which asks for the sign-in first and keeps the keys.
    enum class Opening { inFront, behindWelcome };
    // Opens the document file (or finds it open) and shows its editor window.
    QCoro::Task<> openDocument(QUrl url, Opening opening = Opening::inFront);
    // As openDocument, but a failure to open is logged and given back rather than said.
    struct OpenOutcome {
        std::exception_ptr failure;
    };
    QCoro::Task<OpenOutcome> tryOpenDocument(QUrl url, Opening opening);
    void showOnboardingWindow();
    // The onboarding window around `content`: 800 x 600 and fixed, without a title or a close
    // button. The welcome animation makes its centre window here too, so that it is the
    // onboarding window from the start; the delegate adopts either (menus, a user's close
    // asking to quit).
    static QWidget* makeOnboardingWindow(QWidget* content);

    void showNewPresentationWindow() override;
    void showOpenPanel() override;
    void showHelpWindow(int topic) override;
    void openEditorWindow(const PresentationDocument::Pointer& document) override;
    void removeEditorWindow(const QUuid& documentId) override;
    void openPresentationWindow(const PresentationDocument::Pointer& document,
                                std::optional<int> startSlideIndex) override;
    void openSettings() override;
    // Asks the quit question and quits (at once, never, or after the saves); returns at once.
    // A request while the question or its saves are under way is ignored.
    void terminate() override;
    // The first termination signal asks as terminate() does (a quit that asks already goes on
    // asking); a second one while the quit asks, or waits for what it writes, ends it at once:
    // nothing more is asked, saved or started again, what is left unsaved is said on standard
    // error, and the quit goes on to its end, whose writes are bounded. Once the quit is final,
    // a signal takes away what still holds it (a notice).
    void terminateOnSignal() override;

    // The quit question: asks about unsaved documents. On "Save All" it starts the saves and
    // answers terminateLater.
    QCoro::Task<TerminateReply> applicationShouldTerminate();
    // The answer to a terminateLater: quit, or keep running. A quit is final: every open
    // document is let go unsaved as it is (nothing is written after the answer), every window
    // closes without asking again, and the process ends.
    void replyToApplicationShouldTerminate(bool shouldTerminate);
    // Closing the last window never quits.
    static bool applicationShouldTerminateAfterLastWindowClosed() { return false; }
    // Files handed over from outside: each ".ovrn" file is opened, the others are skipped. Past
    // maxOpenedTogether of them, the first ones are opened and an alert says so.
    void application(const QList<QUrl>& urls, Opening opening = Opening::inFront);
    static constexpr qsizetype maxOpenedTogether = 50;
    // Files a later start of the application handed over; none: it asked for a window, and
    // gets the launcher (signed-in path) or the onboarding window (signed-out path), and every
    // minimised window back in front with its dialogs.
    void openHandedOverFiles(const QList<QUrl>& urls);
    // The lists later starts handed over once the quit had begun and not yet kept for the next
    // start: held while its question is open (opened as it is cancelled); once the quit is final
    // those that came before its answer are kept for a start of their own after this process, and
    // those that come later are left to main.
    const QList<QList<QUrl>>& handedOverWhileQuitting() const { return m_handedOverWhileQuitting; }
    // Once the quit is final, starts the next Ovrin for what was handed over meanwhile, at most
    // once: it waits for this process to end, then takes the files this one kept for it (see
    // SingleInstance::keepForNextStart), which are written before it is started. A relaunch under
    // way takes them as well. Gives the reason when it could not be started, then and on every
    // later call.
    std::optional<QString> startAgainForHandedOver();
    // Onboarding has finished: the first-launch flag is stored and the application relaunches,
    // unless the keyring did not store the sign-in: then this process goes on signed in to the
    // launcher, and the person is told once why the sign-in will not be remembered.
    void onboardingComplete();
    // Signs out and relaunches: asks about unsaved changes as the quit does, then has the keyring
    // delete the sign-in, and only then closes the windows. When the keyring did not, the
    // windows stay, the window the sign-out was asked in says why, and it answers false.
    QCoro::Task<bool> logOut() override;
    // Starts the relaunch script, then asks to quit; the script starts the application
    // again once this process has ended.
    void relaunch();
    bool isRelaunching() const { return m_isRelaunching; }

    // The Defaults key of the frame of a document's editor window: kept with the recent entry of
    // its file, which stays the file's across opens and follows it renamed or moved, where the
    // document's own id is new at every open. A copy of the file has an entry of its own, and the
    // id stored inside the file would be the copy's too. None for a document whose file is not
    // among the recent ones: only those keep a frame.
    static std::optional<QString> editorFrameKey(const PresentationDocument& document);

    // The windows as remembered (for the application's own checks and its tests).
    QWidget* editorWindow(const QUuid& documentId) const { return m_editorWindows.value(documentId); }
    QWidget* presentationWindow(const QUuid& documentId) const { return m_presentationWindows.value(documentId); }
    bool hasPresentationWindowDelegate(const QUuid& documentId) const
    {
        return m_presentationWindowDelegates.contains(documentId);
    }
    QWidget* newPresentationWindow() const { return m_newPresentationWindow; }
    QWidget* onboardingWindow() const { return m_onboardingWindow; }
    QWidget* helpWindow() const { return m_helpWindow; }
    StartupAnimationController* animationController() const { return m_animationController.get(); }
    QObject* startupSoundPlayer() const { return m_startupSoundPlayer; }

Q_SIGNALS:
    // The onboarding flow has finished.
    void onboardingCompleted();
    // The unsaved changes' question of a sign-out was answered (see logOut).
    void signOutAnswered();

private:
    // Stores the frame of the document's editor window under its key, where it has one, and lets
    // go of the frames of documents no longer recent.
    static void storeEditorFrame(const PresentationDocument& document, const QWidget& window);
    void giveMenus(QWidget* window, Menus menus);
    // A plain window holding `content`, with its menu bar.
    QWidget* makeWindow(QWidget* content, Qt::WindowFlags buttons);
    static void setContent(QWidget* window, QWidget* content);
    static void bringToFront(QWidget* window);
    // The editor window of the document, made once, shown as `opening` says.
    void showEditorWindow(const PresentationDocument::Pointer& document, Opening opening);
    static void forget(QPointer<QWidget>& field);
    // "Save All": the saves, then, when documents are still unsaved, a last question.
    QCoro::Task<> saveAllThenTerminate();
    // applicationShouldTerminate, after which a quit that failed leaves the next one free to start.
    QCoro::Task<TerminateReply> askWhetherToTerminate();
    // The documents let the quit go on: the settings changed in this run are written first, and
    // where they cannot be, the person chooses between staying (to make room) and quitting
    // without them. Then the reply.
    QCoro::Task<> replyOnceTheSettingsAreSaved();
    // Puts in the settings what the quit leaves there (the windows' frames, the recent lists'
    // changes not stored yet), so that the settings' step writes it, and asks about it where it
    // cannot: the end of the application has nothing more of its own to write.
    QCoro::Task<> storeWhatTheQuitLeaves();
    // True: the quit goes on.
    QCoro::Task<bool> settingsLetTheQuitGoOn();
    // A sign-out's quit: the account signed out (see AuthManager::logout) before anything
    // closes. When the keyring did not let it, the person is told why; false: the quit ends.
    QCoro::Task<bool> signOutLetsTheQuitGoOn();
    // A quit that will not happen: no relaunch either.
    void cancelTermination();
    // The window the quit's questions sit above: the one the quit was asked in while it is
    // shown, else an editor; none lets the alert take the active window.
    QWidget* quitQuestionWindow() const;
    // The quit's answer is given: documents let go, windows closed without a question.
    void closeEverythingForQuit();
    // The quit is done: the quit hook ends the event loop, and a signal from here on ends the
    // process at once.
    void endTheEventLoop();
    // The quit ended by a second signal while it asked (see terminateOnSignal).
    void endTheQuitAtOnce();
    // Whether a step of the quit that waited goes on: the delegate is there, and the quit was not
    // ended at once meanwhile.
    static bool stillQuitting(const QPointer<MacOSAppDelegate>& self) { return self && !self->m_endedAtOnce; }
    // The rest of replyToApplicationShouldTerminate, once what must be said before the windows
    // go has been said.
    void goOnWithTheReply(bool shouldTerminate);
    // Keeps what was handed over while quitting for the next start, then starts it: a next start
    // is made only for files it will find. Gives what the person is told when either failed.
    std::optional<QString> handOnToNextStart();
    void endRelaunchScript();
    // The launcher in this process, the onboarding window gone, and the notice of a sign-in the
    // keyring did not store (its status).
    void goOnSignedIn(AuthState::KeyringProblem problem);
    // The notice over the onboarding window of a start signed out because the keyring did not
    // give the stored sign-in; said once.
    void sayIfTheSignInWasNotRead();
    // The onboarding flow, reporting its completion through onboardingCompleted().
    QWidget* makeOnboardingContent();
    // Keeps `window` as the onboarding window: its menus, and a user's close asking to quit.
    void adoptOnboardingWindow(QWidget* window);

    MenuHook m_menuHook;
    OpenPanel m_openPanel;
    ScreenChoice m_screenChoice;
    AuthStateSource m_authState;
    std::function<void()> m_showLauncher;
    std::function<void()> m_openSettings;
    std::function<QWidget*()> m_goOnSignedIn;
    bool m_signInNotReadSaid = false;
    std::unique_ptr<StartupAnimationController> m_animationController;
    QPointer<QObject> m_startupSoundPlayer;
    QHash<QUuid, QPointer<QWidget>> m_editorWindows;
    // The document each editor window shows, for its frame's key when the window goes.
    QHash<QUuid, std::weak_ptr<PresentationDocument>> m_editorDocuments;
    QPointer<QWidget> m_newPresentationWindow;
    QHash<QUuid, QPointer<QWidget>> m_presentationWindows;
    QPointer<QWidget> m_helpWindow;
    QPointer<QWidget> m_onboardingWindow;
    QHash<QUuid, QPointer<PresentationWindowDelegate>> m_presentationWindowDelegates;

    QuitHook m_quitHook;
    ProcessStarter m_processStarter;
    HandOnKeeper m_handOnKeeper;
    bool m_isRelaunching = false;
    // A quit question or its saves are under way.
    bool m_isTerminating = false;
    // The quit is final: everything closes, and the event loop ends.
    bool m_quitIsFinal = false;
    // A termination signal came while this quit asks: the next one ends it.
    bool m_signalledWhileQuitting = false;
    // The quit was ended by a second signal: nothing more is asked.
    bool m_endedAtOnce = false;
    // Stands while the quit asks (and, once final, until it ends): every question of the quit is
    // asked with it as its cause, so that all of them go with it.
    QPointer<QObject> m_asking;
    QList<QList<QUrl>> m_handedOverWhileQuitting;
    // The next Ovrin for the files handed over while quitting: not yet asked for, started, or not
    // startable (with the reason).
    enum class NextStart { none, started, failed };
    NextStart m_nextStart = NextStart::none;
    QString m_nextStartFailure;
    // The window the quit was asked in.
    QPointer<QWidget> m_quitWindow;
    // No autosave writes a document while the quit asks about it, nor after "Don't Save".
    QList<PresentationDocument::AutosaveHold> m_quitHolds;
    // A sign-out waits for the quit's answer about unsaved changes before it reaches the keyring
    // and the backend, and the windows close only once it is signed out.
    enum class SignOut { none, asking, signedOut, goingOn, cancelled };
    SignOut m_signOut = SignOut::none;
    // The relaunch script started last, by id and process mark (so a reused id is never hit).
    qint64 m_relaunchScriptPid = 0;
    QString m_relaunchScriptMark;
};

} // namespace ovrin

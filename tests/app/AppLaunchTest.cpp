/*
 * Starts the application in-process from a given sign-in state and first-launch flag, then checks
 * what it opens, prints and leaves behind. The fixture holds the shared services and one launch at
 * a time; start() writes the flag, builds the launch and finishes its launching, and the tests
 * then turn the event loop by hand wherever work is posted or deleted later. The flag and the
 * screen factories outlast a launch, so they are cleared between rows or tests. Printed lines
 * serve as the trace of the path taken, and QPointers show whether a window survived or was
 * deleted.
 */
#include "app/AppLaunch.h"

#include "app/CommandCoordinator.h"
#include "app/DocumentToOpen.h"
#include "app/LaunchScreens.h"
#include "app/LauncherWindow.h"
#include "app/MenuController.h"
#include "app/MinimalMenu.h"
#include "app/OvrinApp.h"
#include "app/SettingsWindow.h"
#include "app/StartupAnimationController.h"
#include "backend/KeychainItemStore.h"
#include "platform/StoredInt.h"
#include "platform/Updater.h"
#include "support/CapturedOutput.h"
#include "support/PostedWork.h"
#include "support/ScriptedPrompter.h"
#include "support/TestEnvironment.h"
#include "support/UiTest.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace ovrin;
using namespace ovrin::test;

namespace {

// Compared as whole strings, prefix included. launchLines() keeps just the three prefixes used
// here, so an expected line with another prefix would never be found.
const QString loggedOutLine = QStringLiteral("[OvrinApp] Logged out launch - using NSAppDelegate");
const QString normalLine = QStringLiteral("[OvrinApp] Normal launch - using Qt Widgets");
const QString readyLine = QStringLiteral("[MacOSAppDelegate] Initialized and ready");
const QString firstLaunchLine = QStringLiteral("[AppDelegate] First launch - starting animation");
const QString subsequentLine = QStringLiteral("[AppDelegate] Subsequent launch, user logged in - Qt Widgets should handle this");
const QString handOffLine = QStringLiteral("[AppDelegate] Welcome Animation complete - onboarding now visible");
const QString creatingOnboardingLine = QStringLiteral("[MacOSAppDelegate] Creating onboarding window");
const QString onboardingShownLine = QStringLiteral("[MacOSAppDelegate] Onboarding window created and displayed");

// The user's time is taken at the call, so two calls give states that differ in it.
AuthState signedIn()
{
    return AuthState::authenticated(QStringLiteral("token"),
                                    AuthenticatedUser{QStringLiteral("u-1"), QStringLiteral("ada@example.com"),
                                                      QStringLiteral("Ada"), QDateTime::currentDateTimeUtc()});
}

// The launch's own lines among everything printed (the command coordinator's are left out).
QStringList launchLines(CapturedOutput& out)
{
    QStringList lines;
    for (const QString& line : out.lines())
        if (line.startsWith(QStringLiteral("[OvrinApp] ")) || line.startsWith(QStringLiteral("[MacOSAppDelegate] "))
            || line.startsWith(QStringLiteral("[AppDelegate] ")))
            lines << line;
    return lines;
}

// A window without a child named "menuBar" gives an empty list, which is what the settings test
// expects of its window.
QStringList menuTitles(QWidget* window)
{
    QStringList titles;
    if (auto* bar = window->findChild<QMenuBar*>(QStringLiteral("menuBar")))
        for (QAction* action : bar->actions())
            titles << action->text();
    return titles;
}

// An animation that plays when the test says: it keeps the completion for the test to call.
class ScriptedAnimation : public StartupAnimationController {
public:
    // Static because the delegate receives the animation through a factory and the test has no
    // other handle on it. Null again once the animation is destroyed, which a test uses as proof
    // of that.
    inline static ScriptedAnimation* last = nullptr;
    // Outlives the animation, so a test can still call it after the controller and its delegate
    // are gone.
    inline static std::function<void()> completion;

    ScriptedAnimation() { last = this; }
    ~ScriptedAnimation() override
    {
        // An older animation destroyed late must not wipe out the entry of a newer one.
        if (last == this)
            last = nullptr;
    }
    void play(ContentProvider contentProvider, std::function<void()> done) override
    {
        // The window has no parent, so destroying the controller does not take it along: it can go
        // on as the onboarding window.
        window = new QWidget(nullptr, Qt::Window);
        auto* layout = new QVBoxLayout(window);
        layout->addWidget(contentProvider());
        window->show();
        // Stored instead of called: until the test calls it, the launch stays in the middle of its
        // animation.
        completion = std::move(done);
    }
    QWidget* centerWindow() const override { return window; }
    QObject* audioPlayer() const override { return player; }

    QWidget* window = nullptr;
    // As a child of the controller it would die with it, unless it is given another parent before.
    QObject* player = new QObject(this);
};

class AppLaunchTest : public UiTest {
protected:
    ~AppLaunchTest() override
    {
        // The launch goes first, while the menus, coordinator and defaults it was built on still
        // stand. No event loop runs here, so what it left to deleteLater() has to be sent by hand.
        launch.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The factories are static and may refer to locals of the test that set them, so they are
        // emptied before another test could call them.
        LaunchScreens::setContentView({});
        LaunchScreens::setPreferencesView({});
        LaunchScreens::setStartupAnimation({});
        ScriptedAnimation::completion = {};
    }

    // An empty `hasSeenAnimation` leaves the stored flag as it is and does not remove it: a first
    // launch also needs the key to be absent beforehand.
    void start(const AuthState& state, std::optional<bool> hasSeenAnimation)
    {
        if (hasSeenAnimation)
            defaults.store().setBool(MacOSAppDelegate::hasSeenStartupAnimationKey, *hasSeenAnimation);
        // The state is copied into the reader, so each read gives the same answer. The assignment
        // destroys an old launch only after the new one is built, so callers reset `launch` first
        // to keep two from existing at once.
        launch = std::make_unique<AppLaunch>([state] { return state; }, updater);
        launch->finishLaunching();
    }
    // The first-launch placeholder completes on the next turn of the event loop.
    void awaitHandOff()
    {
        // Returns at once when the window is already there. A fatal failure ends this helper
        // alone, and the test that called it runs on.
        ASSERT_TRUE(QTest::qWaitFor([this] { return launch->delegate().onboardingWindow() != nullptr; }, 5000));
    }

    // Members are destroyed in reverse order, so each ScopedShared goes before the object it was
    // given, and the defaults go last. `menus` takes the coordinator and the updater, which
    // therefore have to be declared above it.
    ScopedDefaults defaults;
    CommandCoordinator coordinator;
    ScopedShared<CommandCoordinator> installedCoordinator{coordinator};
    Updater updater;
    MenuController menus{coordinator, updater};
    ScopedShared<MenuController> installedMenus{menus};
    MinimalMenu minimalMenu;
    ScopedShared<MinimalMenu> installedMinimalMenu{minimalMenu};
    std::unique_ptr<AppLaunch> launch;
};

// Two independent choices are checked: the sign-in decides on the launcher, the flag on the
// animation. A signed-in first launch therefore has both.
TEST_F(AppLaunchTest, TheStoredStateChoosesThePathAndWhatFollowsLaunching)
{
    struct Case {
        const char* name;
        AuthState state;
        std::optional<bool> hasSeenAnimation;
        bool launcher;
        bool animation;
        QStringList lines;
    };
    // A flag that is unset and one that is false expect the same lines, and a pending profile
    // counts as signed out although it holds a token.
    const Case cases[] = {
        {"pending profile, flag set", AuthState::pendingProfileSetup(QStringLiteral("t"), QStringLiteral("a@b.co")), true,
         false, false, {loggedOutLine, readyLine, creatingOnboardingLine, onboardingShownLine}},
        {"signed out, flag set", AuthState::unauthenticated(), true, false, false,
         {loggedOutLine, readyLine, creatingOnboardingLine, onboardingShownLine}},
        {"signed out, first launch", AuthState::unauthenticated(), std::nullopt, false, true,
         {loggedOutLine, readyLine, firstLaunchLine}},
        {"signed out, flag reset to false", AuthState::unauthenticated(), false, false, true,
         {loggedOutLine, readyLine, firstLaunchLine}},
        {"signed in, first launch", signedIn(), std::nullopt, true, true, {normalLine, readyLine, firstLaunchLine}},
        {"signed in, flag set", signedIn(), true, true, false, {normalLine, readyLine, subsequentLine}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CapturedOutput out;
        start(c.state, c.hasSeenAnimation);
        MacOSAppDelegate& delegate = launch->delegate();
        // Read before the event loop turns again, so the animation cannot have completed yet: the
        // hand-off line is missing from the expected lists and is looked for after awaitHandOff().
        EXPECT_EQ(launchLines(out), c.lines);
        EXPECT_EQ(launch->isSignedIn(), c.launcher);
        EXPECT_EQ(WindowService::shared(), &delegate);
        EXPECT_EQ(delegate.animationController() != nullptr, c.animation);
        if (c.launcher) {
            LauncherWindow* launcher = launch->app()->launcherWindow();
            ASSERT_TRUE(launcher);
            EXPECT_TRUE(launcher->isVisible());
            EXPECT_EQ(launcher->size(), QSize(900, 600));
            EXPECT_EQ(launcher->minimumSize(), QSize(800, 500));
            // Inside the screen, in its middle.
            const QRect area = launcher->screen()->availableGeometry();
            // The frame's geometry takes in the window manager's frame only once the window is on
            // the screen, so the wait comes before the two checks below.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(launcher));
            // Needs a screen whose available area holds 900 by 600 and the frame around it.
            EXPECT_TRUE(area.contains(launcher->frameGeometry()));
            // The distance is the sum of both offsets: 10 across and 25 down make 35 and pass, 25
            // and 20 make 45 and fail.
            EXPECT_LE((launcher->frameGeometry().center() - area.center()).manhattanLength(), 40);
            EXPECT_EQ(menuTitles(launcher).first(), QStringLiteral("&Ovrin"));
            // The minimal menu starts with "&Ovrin" too but has two titles, so the count is what
            // tells the full menu bar from it.
            EXPECT_GT(menuTitles(launcher).size(), 2);
        } else {
            EXPECT_EQ(launch->app(), nullptr);
        }
        // The animation's end leaves an onboarding window on the signed-in path as well, and it
        // must not go on to print the line of a later launch.
        if (c.animation) {
            awaitHandOff();
            EXPECT_EQ(launchLines(out).last(), handOffLine);
            EXPECT_EQ(delegate.animationController(), nullptr);
            EXPECT_EQ(delegate.onboardingWindow()->size(), QSize(800, 600));
            EXPECT_FALSE(launchLines(out).contains(subsequentLine));
        }
        if (!c.launcher) {
            // Every window of the signed-out path carries the minimal menu.
            ASSERT_TRUE(delegate.onboardingWindow());
            EXPECT_TRUE(delegate.onboardingWindow()->isVisible());
            EXPECT_EQ(menuTitles(delegate.onboardingWindow()), QStringList({"&Ovrin", "&Edit"}));
        }
        // Each row must end with no launch and no shared service, or the next row would start on
        // the remains of this one.
        launch.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(WindowService::shared(), nullptr);
        // Without this the flag set to true by the second row would still be there for the third,
        // whose empty flag writes nothing, and its first launch would show no animation.
        defaults.store().remove(MacOSAppDelegate::hasSeenStartupAnimationKey);
    }
}

// Holds the animation half-way, which the placeholder cannot do, to compare who has the window,
// the sound and the controller before and after the completion.
TEST_F(AppLaunchTest, TheAnimationHandsItsWindowAndSoundToTheDelegate)
{
    LaunchScreens::setStartupAnimation([] { return std::make_unique<ScriptedAnimation>(); });
    start(AuthState::unauthenticated(), std::nullopt);
    MacOSAppDelegate& delegate = launch->delegate();
    ScriptedAnimation* animation = ScriptedAnimation::last;
    ASSERT_TRUE(animation);
    EXPECT_EQ(delegate.animationController(), animation);
    // QPointers turn null when their object is deleted, so the checks after the hand-off can tell
    // a kept object from a dangling pointer.
    QPointer<QWidget> centre = animation->window;
    QPointer<QObject> player = animation->player;
    // The centre window hosts the onboarding flow (here its placeholder).
    ASSERT_TRUE(centre->findChild<QLabel*>());
    EXPECT_EQ(centre->findChild<QLabel*>()->text(), QStringLiteral("Welcome"));
    // While the animation plays the centre window already shows the content, but the delegate does
    // not count it as its onboarding window.
    EXPECT_EQ(delegate.onboardingWindow(), nullptr);

    CapturedOutput out;
    // Called directly, with no event loop between, so the hand-off has to be done by the time this
    // returns.
    ScriptedAnimation::completion();
    EXPECT_EQ(launchLines(out), QStringList({handOffLine}));
    EXPECT_EQ(delegate.onboardingWindow(), centre.data());
    EXPECT_EQ(delegate.startupSoundPlayer(), player.data());
    EXPECT_EQ(delegate.animationController(), nullptr);
    // Carries out a deletion left to deleteLater(), so that the checks below see the final state.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The controller is gone; the sound plays on and the window stays the onboarding window.
    EXPECT_EQ(ScriptedAnimation::last, nullptr);
    EXPECT_TRUE(player);
    EXPECT_TRUE(centre && centre->isVisible());
    EXPECT_EQ(menuTitles(centre), QStringList({"&Ovrin", "&Edit"}));

    // Showing onboarding again brings the same window forward.
    CapturedOutput again;
    delegate.showOnboardingWindow();
    // The list is compared whole: a line about creating a window would make it fail, so this also
    // shows that no second one was made.
    EXPECT_EQ(launchLines(again), QStringList({"[MacOSAppDelegate] Onboarding window exists, bringing to front"}));
}

// An animation may finish after the application has been taken down; its callback must then notice
// that the delegate is gone and touch nothing.
TEST_F(AppLaunchTest, ACompletionAfterTheDelegateIsGoneDoesNothing)
{
    LaunchScreens::setStartupAnimation([] { return std::make_unique<ScriptedAnimation>(); });
    // Signed in with the flag false, so the animation plays beside the launcher and leaves a
    // completion pending.
    start(signedIn(), false);
    ASSERT_TRUE(ScriptedAnimation::completion);
    // A copy of the callable, held by the test, so nothing done during the teardown can empty it.
    const std::function<void()> completion = ScriptedAnimation::completion;
    launch.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    CapturedOutput out;
    completion();
    EXPECT_EQ(launchLines(out), QStringList());
    EXPECT_EQ(WindowService::shared(), nullptr);
}

// Onboarding that ends with a sign-in the keyring did not store never relaunches: a new process
// would start signed out and onboarding would come round again for ever. The process turns into
// the signed-in application around the same delegate, shows the launcher, and says once why the
// sign-in will not be remembered and what to do.
TEST_F(AppLaunchTest, ASignInTheKeyringDidNotStoreGoesOnToTheLauncherWithoutRelaunching)
{
    using Problem = AuthState::KeyringProblem;
    struct Case {
        const char* name;
        Problem problem;
        const char* says;
    };
    const Case cases[] = {
        {"no keyring service", Problem::notRunning, "No keyring service is running"},
        {"locked, its unlock cancelled", Problem::locked, "Your keyring is locked and was not unlocked"},
        {"not answering", Problem::notAnswering, "Your keyring service did not answer"},
        {"failing", Problem::failed, "Your keyring service failed to store your sign-in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A prompter for each row, so `asked` starts empty and its size counts this row's notices
        // alone.
        ScriptedPrompter prompter;
        ScopedShared<Prompter> installedPrompter(prompter);
        // False takes the row through the animation first, and lets the check further down prove
        // that completing the onboarding turned the flag to true.
        defaults.store().setBool(MacOSAppDelegate::hasSeenStartupAnimationKey, false);
        AuthState state = AuthState::unauthenticated();
        // Unlike in start(), the reader refers to `state`, so the sign-in assigned below is seen
        // at the next read. `launch` must therefore be reset before `state` goes out of scope at
        // the row's end.
        launch = std::make_unique<AppLaunch>([&state] { return state; }, updater);
        launch->finishLaunching();
        awaitHandOff();
        MacOSAppDelegate* delegate = &launch->delegate();
        QList<QStringList> started;
        // Records the program and its arguments instead of starting anything, so a relaunch would
        // show as an entry in the list.
        delegate->setProcessStarter([&started](const QString& program, const QStringList& arguments) {
            started.append(QStringList{program} + arguments);
            return qint64(0);
        });
        int quits = 0;
        // Counts the quits, so that a relaunch by mistake does not end the test process itself.
        delegate->setQuitHook([&quits] { ++quits; });
        QPointer<QWidget> onboarding = delegate->onboardingWindow();
        ASSERT_TRUE(onboarding);
        // A presentation the start opened.
        QWidget presentation;
        // A second visible window, so that the notice has a wrong window it could land on.
        presentation.show();

        // The onboarding signed in, but the keyring refused the sign-in.
        state = AuthState::authenticatedUnstored(QStringLiteral("token"), *signedIn().user(), c.problem);
        CapturedOutput out;
        // Stands for the user finishing the onboarding. The new state is in place before the
        // signal, since whatever reads it on completion must find the sign-in that was not stored.
        Q_EMIT delegate->onboardingCompleted();
        ASSERT_TRUE(QTest::qWaitFor([&] { return launch->isSignedIn(); }, 5000));
        EXPECT_TRUE(started.isEmpty());
        EXPECT_EQ(quits, 0);
        EXPECT_FALSE(delegate->isRelaunching());
        // The flag is stored even without a relaunch, so the next start does not play the
        // animation again.
        EXPECT_TRUE(defaults.store().boolValue(MacOSAppDelegate::hasSeenStartupAnimationKey));
        // value(0) gives an empty string when nothing was printed, so the check fails with a
        // message instead of reading past the list's end.
        EXPECT_EQ(launchLines(out).value(0), QStringLiteral("[AppDelegate] Onboarding complete - setting flag; the "
                                                            "sign-in is not stored, going on without relaunching"));
        EXPECT_TRUE(launchLines(out).contains(QStringLiteral("[OvrinApp] Signed in without relaunching - using Qt Widgets")));

        // The same delegate, now the signed-in application's, with its launcher and full menus.
        EXPECT_EQ(&launch->delegate(), delegate);
        EXPECT_EQ(WindowService::shared(), delegate);
        LauncherWindow* launcher = launch->app()->launcherWindow();
        ASSERT_TRUE(launcher);
        EXPECT_TRUE(launcher->isVisible());
        EXPECT_EQ(menuTitles(launcher).value(0), QStringLiteral("&Ovrin"));
        EXPECT_GT(menuTitles(launcher).size(), 2);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The onboarding window must be deleted, not just hidden: the QPointer is null only then.
        EXPECT_FALSE(onboarding);
        EXPECT_EQ(delegate->onboardingWindow(), nullptr);

        // Said once, in words the person can act on.
        ASSERT_EQ(prompter.asked.size(), 1);
        const Alert& notice = prompter.asked.constFirst();
        EXPECT_EQ(notice.message, QStringLiteral("Ovrin can’t remember your sign-in"));
        // On the launcher, not on the presentation the start opened.
        EXPECT_EQ(notice.window, launcher);
        EXPECT_TRUE(notice.informativeText.contains(QLatin1String(c.says))) << notice.informativeText.toStdString();
        EXPECT_TRUE(notice.informativeText.contains(QStringLiteral("You are signed in until Ovrin quits")));
        EXPECT_TRUE(notice.informativeText.contains(QStringLiteral("To stay signed in")));
        EXPECT_EQ(notice.buttons, QStringList{QStringLiteral("OK")});
        // Showing the launcher again is a moment at which the notice could be repeated; the count
        // must stay at one.
        launch->delegate().showLauncherWindow();
        EXPECT_EQ(prompter.asked.size(), 1);

        // Ends the launch while `state`, the prompter and the counters its hooks refer to are
        // still alive.
        launch.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(WindowService::shared(), nullptr);
    }
}

// A start signed out because the keyring did not give the stored sign-in says so once, over the
// welcome, with what the person can do; a start with nothing stored says nothing.
TEST_F(AppLaunchTest, AStartSignedOutByItsKeyringSaysWhyOverTheWelcome)
{
    using Problem = AuthState::KeyringProblem;
    // A null `says` marks the row that expects no notice at all.
    const struct {
        const char* name;
        AuthState state;
        bool hasSeenAnimation;
        const char* says;
    } cases[] = {
        {"locked, the welcome at once", AuthState::unauthenticatedUnread(Problem::locked), true,
         "Your keyring is locked and was not unlocked"},
        {"not answering, the welcome at once", AuthState::unauthenticatedUnread(Problem::notAnswering), true,
         "Your keyring service did not answer"},
        {"not answering, after the animation", AuthState::unauthenticatedUnread(Problem::notAnswering), false,
         "Your keyring service did not answer"},
        {"failing, the welcome at once", AuthState::unauthenticatedUnread(Problem::failed), true,
         "Your keyring service failed to read your sign-in"},
        {"nothing stored", AuthState::unauthenticated(), true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompter prompter;
        ScopedShared<Prompter> installedPrompter(prompter);
        start(c.state, c.hasSeenAnimation);
        // With the flag true the welcome is already there and this returns at once; with false it
        // waits for the animation's end.
        awaitHandOff();
        QWidget* welcome = launch->delegate().onboardingWindow();
        // The notice comes through posted work, not from the launch itself. Handling that work
        // first also gives meaning to the row with no notice: it had its chance to appear.
        ASSERT_TRUE(test::handlePostedWork());
        if (!c.says) {
            EXPECT_TRUE(prompter.asked.isEmpty());
        } else {
            ASSERT_EQ(prompter.asked.size(), 1);
            const Alert& notice = prompter.asked.constFirst();
            EXPECT_EQ(notice.message, QStringLiteral("Ovrin couldn’t read your sign-in"));
            EXPECT_EQ(notice.window, welcome);
            EXPECT_TRUE(notice.informativeText.contains(QLatin1String(c.says))) << notice.informativeText.toStdString();
            EXPECT_TRUE(notice.informativeText.contains(QStringLiteral("start it again")));
            // Bringing the welcome forward again must not ask again, even after the work it may
            // have posted is handled.
            launch->delegate().showOnboardingWindow();
            ASSERT_TRUE(test::handlePostedWork());
            EXPECT_EQ(prompter.asked.size(), 1);
        }
        launch.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        defaults.store().remove(MacOSAppDelegate::hasSeenStartupAnimationKey);
    }
}

// Follows one stored number through its writers: the binding, the store itself, the feedback
// command and a later launch.
TEST_F(AppLaunchTest, SettingsOpenOnTheStoredTabAndFollowTheKey)
{
    // Empty until the factory runs, so "never built" and "built on tab 0" stay apart in the
    // checks.
    std::optional<qint64> shownTab;
    QPointer<StoredInt> binding;
    Updater* givenUpdater = nullptr;
    LaunchScreens::setPreferencesView([&](Updater& updater, StoredInt& selectedTab) {
        shownTab = selectedTab.value();
        // The binding belongs to the application; the QPointer turns null when it goes.
        binding = &selectedTab;
        givenUpdater = &updater;
        return new QLabel(QStringLiteral("Preferences"));
    });
    start(signedIn(), true);
    OvrinApp& app = *launch->app();

    // Unset: the first tab.
    WindowService::shared()->openSettings();
    ASSERT_TRUE(app.settingsWindow());
    EXPECT_TRUE(app.settingsWindow()->isVisible());
    EXPECT_EQ(shownTab, 0);
    EXPECT_EQ(givenUpdater, &updater);
    EXPECT_EQ(menuTitles(app.settingsWindow()), QStringList());
    // With no menu bar of its own, the window carries the commands as its own actions instead, the
    // same ones in the same order.
    EXPECT_EQ(app.settingsWindow()->actions(), menus.commands().actions());

    // While open, the binding follows every write of the key.
    std::vector<qint64> announced;
    // Collects each announced value in order, so a missed or doubled announcement shows as well as
    // a wrong one.
    QObject::connect(binding, &StoredInt::valueChanged, [&](qint64 tab) { announced.push_back(tab); });
    binding->setValue(1);
    defaults.store().setInt(SettingsWindow::selectedTabKey, 2);
    // A write to another key: the 5 must not turn up among the announced values, which stay 1 and
    // 2.
    defaults.store().setInt(QStringLiteral("app.ovrin.other"), 5);
    EXPECT_EQ(announced, (std::vector<qint64>{1, 2}));

    // "Give Feedback" from the launcher's menu: the feedback tab, in the window already open.
    QAction* feedback = nullptr;
    for (QAction* action : menus.commands().actions())
        if (action->objectName() == QStringLiteral("giveFeedbackItem"))
            feedback = action;
    ASSERT_TRUE(feedback);
    QPointer<SettingsWindow> window = app.settingsWindow();
    feedback->trigger();
    // The same window as before the command, so the tab changed in place: the stored 2 became 3
    // and was announced.
    EXPECT_EQ(app.settingsWindow(), window.data());
    EXPECT_EQ(binding->value(), 3);
    EXPECT_EQ(announced.back(), 3);

    // A new application opens its settings on the stored tab.
    launch.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Emptied so that the 3 checked below has to come from the new window's factory and not from
    // the first one.
    shownTab.reset();
    start(signedIn(), true);
    WindowService::shared()->openSettings();
    EXPECT_EQ(shownTab, 3);
}

// Takes one launcher through closing, showing again, minimising and a new launch. Closing must
// hide it without deleting it, and each return must report the focus again.
TEST_F(AppLaunchTest, TheLauncherKeepsItsFrameReportsFocusAndOnlyHidesOnClose)
{
    DocumentToOpen* given = nullptr;
    LaunchScreens::setContentView([&](DocumentToOpen& documentToOpen) {
        given = &documentToOpen;
        return new QLabel(QStringLiteral("Content"));
    });
    start(signedIn(), true);
    OvrinApp& app = *launch->app();
    // Compares addresses: the content has to receive the application's own object, not a copy.
    EXPECT_EQ(given, &app.documentToOpen());
    QPointer<LauncherWindow> launcher = app.launcherWindow();
    EXPECT_EQ(coordinator.focusedWindowType(), WindowType::launcher);

    launcher->setGeometry(QRect(QPoint(40, 50), QSize(1000, 640)));
    // Read back after the call rather than assumed, since the window system may not grant exactly
    // what was asked.
    const QRect frame = launcher->geometry();
    CapturedOutput out;
    // close() returns true when the window accepted it; the QPointer below then tells hiding from
    // deletion.
    ASSERT_TRUE(launcher->close());
    EXPECT_TRUE(launcher);
    EXPECT_FALSE(launcher->isVisible());
    EXPECT_EQ(coordinator.focusedWindowType(), WindowType::none);

    // A second start without files shows the same window again, reporting focus again.
    launch->delegate().showLauncherWindow();
    EXPECT_EQ(app.launcherWindow(), launcher.data());
    EXPECT_TRUE(launcher->isVisible());
    EXPECT_EQ(coordinator.focusedWindowType(), WindowType::launcher);

    // Minimised, it comes back too: showing, raising and activating do not undo a minimise.
    launcher->showMinimized();
    ASSERT_TRUE(launcher->isMinimized());
    launch->delegate().showLauncherWindow();
    EXPECT_FALSE(launcher->isMinimized());
    EXPECT_TRUE(launcher->isVisible());

    // Another report wins until the launcher is activated again.
    coordinator.unregisterWindow();
    QEvent activate(QEvent::WindowActivate);
    // Sent straight to the window, so the check does not wait on a window manager to activate it.
    QCoreApplication::sendEvent(launcher, &activate);
    EXPECT_EQ(coordinator.focusedWindowType(), WindowType::launcher);

    // The next launch restores the frame.
    launch.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    start(signedIn(), true);
    // Only the size is compared, not the position. A size of 1000 by 640 differs from the 900 by
    // 600 of a launch without a saved frame, so it shows that the frame was restored.
    EXPECT_EQ(launch->app()->launcherWindow()->size(), frame.size());
}

// The edit commands act on whatever widget has the focus, so a field is put into the onboarding
// window and focused before they are triggered.
TEST_F(AppLaunchTest, TheMinimalMenuQuitsAndEditsTheFocusWidget)
{
    start(AuthState::unauthenticated(), true);
    QWidget* window = launch->delegate().onboardingWindow();
    ASSERT_TRUE(window);
    auto* field = new QLineEdit(QStringLiteral("onboarding text"), window);
    window->layout()->addWidget(field);
    window->activateWindow();
    field->setFocus();
    // Focus arrives through the window system some time after it is asked for; triggering the
    // commands earlier would leave the field untouched.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == field; }, 10000));

    QStringList entries;
    for (QMenu* menu : minimalMenu.menus())
        for (QAction* action : menu->actions())
            entries << (action->isSeparator() ? QStringLiteral("-")
                                              : action->text() + " " + action->shortcut().toString());
    // Shortcuts are written in Qt's portable form, so the expected text does not depend on the
    // system's language.
    EXPECT_EQ(entries, QStringList({"Quit Ovrin Ctrl+Q", "Cut Ctrl+X", "Copy Ctrl+C", "Paste Ctrl+V", "-",
                                    "Select All Ctrl+A"}));

    const auto item = [&](const char* name) {
        for (QAction* action : minimalMenu.actions())
            if (action->objectName() == QLatin1String(name))
                return action;
        // The cast gives both returns of the lambda the same type; a bare nullptr would not
        // compile.
        return static_cast<QAction*>(nullptr);
    };
    // The order matters: cutting needs the selection made here, and pasting needs the text which
    // the cut put on the clipboard.
    item("selectAllItem")->trigger();
    EXPECT_EQ(field->selectedText(), QStringLiteral("onboarding text"));
    item("cutItem")->trigger();
    EXPECT_EQ(field->text(), QString());
    item("pasteItem")->trigger();
    EXPECT_EQ(field->text(), QStringLiteral("onboarding text"));

    // Quit goes to the delegate's terminate, which ends the event loop.
    QObject timers;
    // Triggered from inside the loop, since a quit asked for before exec() starts would have no
    // effect on it.
    QTimer::singleShot(0, item("quitItem"), &QAction::trigger);
    // A fallback: if the quit does not end the loop, it ends after two seconds with code 1 and the
    // check fails instead of hanging. `timers` is its context, so once that is destroyed the call
    // can no longer fire.
    QTimer::singleShot(2000, &timers, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
}

} // namespace

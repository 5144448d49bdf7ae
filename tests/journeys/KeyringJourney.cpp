#include "Journey.h"

namespace ovrin::journeys {

class KeyringJourney : public Journey {};

namespace {

const QString notice = QStringLiteral("Ovrin can’t remember your sign-in");

} // namespace

// A new user on a desktop without any keyring (a D-Bus session with no keyring service on it, as
// on a plain window manager without gnome-keyring or KWallet): the whole onboarding, and Ovrin goes on signed in to its launcher in the same
// process, saying once that the sign-in will not be remembered after it quits, and how to get a
// keyring. Onboarding never comes round again.
TEST_P(KeyringJourney, WithoutAKeyringOnboardingEndsInTheLauncherAndSaysSoOnce)
{
    withoutKeyring();
    launch();
    waitForLog(QStringLiteral("[AppDelegate] Welcome Animation complete - onboarding now visible"));
    onboardUpToTheBadge(QStringLiteral("kim@example.com"), QStringLiteral("Kim Keyless"));
    waitForLog(QStringLiteral("[AuthManager] Failed to save token to Data Protection keychain: -25291"));
    finishOnboardingJustExploring();

    waitForLog(QStringLiteral("[AppDelegate] Onboarding complete - setting flag; the sign-in is not stored, going on "
                              "without relaunching"));
    waitFor(QStringLiteral("label"), notice);
    waitFor(
        [](const Accessible& object) {
            return object.role == QStringLiteral("label")
                   && object.name.contains(QStringLiteral("No keyring service is running"))
                   && object.name.contains(QStringLiteral("GNOME Keyring"));
        },
        QStringLiteral("the notice's reason and remedy"));
    click(QStringLiteral("push button"), QStringLiteral("OK"));
    waitFor(QStringLiteral("push button"), QStringLiteral("Create New"));
    waitFor(QStringLiteral("push button"), QStringLiteral("Open File"));
    waitForWindow(QStringLiteral("Ovrin"));

    // Said once, and the same process goes on: no relaunch, no second onboarding.
    EXPECT_FALSE(isShowing(QStringLiteral("label"), notice));
    EXPECT_EQ(logCount(QStringLiteral("[AppDelegate] Sign-in kept for this run only")), 1);
    EXPECT_EQ(logCount(QStringLiteral("Relaunch scheduled")), 0);
    EXPECT_EQ(logCount(QStringLiteral("[OvrinApp] Logged out launch")), 1);
    EXPECT_EQ(logCount(QStringLiteral("[OvrinApp] Signed in without relaunching - using Qt Widgets")), 1);
    EXPECT_TRUE(programRunning());
    EXPECT_FALSE(isShowing(QStringLiteral("label"), QStringLiteral("So, when are you speaking?")));
    EXPECT_TRUE(backendRequests().contains(QStringLiteral("POST /auth/verify 200")));
}

// With a keyring, the sign-in onboarding ends with is stored: Ovrin starts itself again into
// the launcher, and a later start, after a quit and a new start of the backend stand-in (as a
// later `scripts/run` makes), opens the launcher without asking again, and the backend still
// knows the sign-in: the reminders and the Director answer.
TEST_P(KeyringJourney, WithAKeyringALaterStartOpensTheLauncherWithoutAskingAgain)
{
    launch();
    waitForLog(QStringLiteral("[AppDelegate] Welcome Animation complete - onboarding now visible"));
    onboardUpToTheBadge(QStringLiteral("kai@example.com"), QStringLiteral("Kai Keyring"));
    finishOnboardingJustExploring();
    waitForLog(QStringLiteral("[AuthManager] Loaded credentials from Data Protection keychain for user: kai@example.com"));
    waitFor(QStringLiteral("push button"), QStringLiteral("Create New"));
    waitForWindow(QStringLiteral("Ovrin"));

    chooseMenuItem(QStringLiteral("Ovrin"), QStringLiteral("Ovrin"), QStringLiteral("Quit Ovrin"));
    waitUntilProgramEnds();
    restartBackend();
    const qsizetype before = backendRequests().size();
    launch();
    waitForLog(QStringLiteral("[AuthManager] Loaded credentials from Data Protection keychain for user: kai@example.com"),
               2);
    waitFor(QStringLiteral("push button"), QStringLiteral("Create New"));
    waitForWindow(QStringLiteral("Ovrin"));
    EXPECT_EQ(logCount(QStringLiteral("[OvrinApp] Logged out launch")), 1);
    EXPECT_EQ(logCount(QStringLiteral("[OvrinApp] Normal launch - using Qt Widgets")), 2);
    EXPECT_EQ(logCount(QStringLiteral("Creating onboarding window")), 0);
    EXPECT_EQ(logCount(QStringLiteral("Sign-in kept for this run only")), 0);
    EXPECT_EQ(backendRequests().count(QStringLiteral("POST /auth/verify 200")), 1);

    // The new stand-in answers the signed-in calls: the reminders' status, and a Director request.
    openSamplePresentation(QStringLiteral("Later Talk"), Arc::empty);
    draftArcUpToTheQuestions(QStringLiteral("Later Talk"));
    const QStringList later = backendRequests().mid(before);
    EXPECT_TRUE(later.contains(QStringLiteral("GET /reminders/status 200"))) << qPrintable(later.join(QLatin1Char('\n')));
    EXPECT_TRUE(later.contains(QStringLiteral("POST /ideadump 200"))) << qPrintable(later.join(QLatin1Char('\n')));
    EXPECT_EQ(logCount(QStringLiteral("unauthorized")), 0);
}

// A start with the keyring stopped after a signed-in one waits for it a few seconds at most and
// starts signed out, saying over the welcome why and what to do; once the keyring answers again,
// the next start is signed in as before.
TEST_P(KeyringJourney, AStartWithTheKeyringStoppedSaysWhyItIsSignedOut)
{
    signInEarlier(QStringLiteral("sam@example.com"), QStringLiteral("Sam Stopped"));
    launch();
    waitFor(QStringLiteral("push button"), QStringLiteral("Create New"));
    chooseMenuItem(QStringLiteral("Ovrin"), QStringLiteral("Ovrin"), QStringLiteral("Quit Ovrin"));
    waitUntilProgramEnds();

    holdKeyring(true);
    launch();
    const QString notRead = QStringLiteral("Ovrin couldn’t read your sign-in");
    waitFor(QStringLiteral("label"), notRead);
    waitFor(
        [](const Accessible& object) {
            return object.role == QStringLiteral("label")
                   && object.name.contains(QStringLiteral("Your keyring service did not answer"))
                   && object.name.contains(QStringLiteral("start it again"));
        },
        QStringLiteral("the notice's reason and what to do"));
    desktop().screenshot(QStringLiteral("start-signed-out"));
    desktop().key(QStringLiteral("Return"));
    waitUntil([&] { return !isShowing(QStringLiteral("label"), notRead); }, QStringLiteral("the notice answered"));
    waitFor(QStringLiteral("push button"), QStringLiteral("Start"));
    EXPECT_EQ(logCount(QStringLiteral("[AppDelegate] Started signed out; the keyring did not answer")), 1);

    holdKeyring(false);
    desktop().key(QStringLiteral("ctrl+q"));
    waitUntilProgramEnds();
    launch();
    waitFor(QStringLiteral("push button"), QStringLiteral("Create New"));
    EXPECT_EQ(logCount(QStringLiteral("[AuthManager] Loaded credentials from Data Protection keychain for user: sam@example.com")), 2);
}

// With the keyring stopped (a daemon that hangs), Sign Out waits for it a few seconds at most
// and closes nothing: the Settings window it was chosen in says that the sign-out was not
// finished, why and what follows, and takes its OK by the keys; the launcher stays. Once the
// keyring answers again, the next start is signed out.
TEST_P(KeyringJourney, SignOutWithTheKeyringStoppedSaysSoWhereItWasAskedAndTheNextStartIsSignedOut)
{
    signInEarlier(QStringLiteral("sol@example.com"), QStringLiteral("Sol Stopped"));
    const QString settings = launchAndOpenSettings();
    click(QStringLiteral("page tab"), QStringLiteral("Account"), settings);
    holdKeyring(true);
    click(QStringLiteral("push button"), QStringLiteral("Sign Out"), settings);

    const QString notSignedOut = QStringLiteral("Ovrin couldn’t sign you out");
    waitFor(QStringLiteral("label"), notSignedOut);
    waitFor(
        [](const Accessible& object) {
            return object.role == QStringLiteral("label")
                   && object.name.contains(QStringLiteral("Your keyring service did not answer"))
                   && object.name.contains(QStringLiteral("starts signed out the next time"));
        },
        QStringLiteral("the notice's reason and what follows"));
    // Every window stays, and so does the program.
    const QStringList titles = desktop().windowTitles();
    EXPECT_TRUE(titles.contains(settings)) << qPrintable(titles.join(u'|'));
    EXPECT_TRUE(titles.contains(QStringLiteral("Ovrin"))) << qPrintable(titles.join(u'|'));
    EXPECT_TRUE(programRunning());
    EXPECT_EQ(logCount(QStringLiteral("[AppDelegate] Still signed in; the keyring did not answer")), 1);
    // Nothing relaunches, and nothing says it will.
    EXPECT_EQ(logCount(QStringLiteral("Relaunch scheduled")), 0);
    desktop().key(QStringLiteral("Return"));
    waitUntil([&] { return !isShowing(QStringLiteral("label"), notSignedOut); }, QStringLiteral("the notice answered"));
    EXPECT_TRUE(isShowing(QStringLiteral("push button"), QStringLiteral("Sign Out"), settings));

    holdKeyring(false);
    chooseMenuItem(QStringLiteral("Ovrin"), QStringLiteral("Ovrin"), QStringLiteral("Quit Ovrin"));
    waitUntilProgramEnds();
    launch();
    waitFor(QStringLiteral("push button"), QStringLiteral("Start"));
    EXPECT_EQ(logCount(QStringLiteral("[AuthManager] Finished the sign-out asked for before")), 1);
    EXPECT_EQ(logCount(QStringLiteral("[OvrinApp] Logged out launch")), 1);
    EXPECT_EQ(logCount(QStringLiteral("[AuthManager] Loaded credentials from Data Protection keychain")), 1);
}

// Signing in with the keyring stopped: the start and the sign-in wait for it a few seconds at
// most, and the onboarding window's close quits meanwhile, as Quit does. The next start, given
// a presentation, shows the welcome in front of it with the keys; the sign-in goes on to the
// launcher, in front of the presentation, and says there that it will not be remembered because
// the keyring did not answer.
TEST_P(KeyringJourney, SignInWithTheKeyringStoppedGoesOnAndTheWelcomeStaysInFront)
{
    holdKeyring(true);
    launch();
    waitForLog(QStringLiteral("[AppDelegate] Welcome Animation complete - onboarding now visible"));
    onboardUpToTheBadge(QStringLiteral("kit@example.com"), QStringLiteral("Kit Stopped"));
    desktop().key(QStringLiteral("alt+F4"));
    waitUntilProgramEnds();

    const QString path = documents() + QStringLiteral("/Stopped.ovrn");
    writeSamplePresentation(path, QStringLiteral("Stopped Talk"));
    launch({path});
    waitFor(QStringLiteral("push button"), QStringLiteral("Start"));
    waitUntil([&] { return desktop().windowTitles().contains(QStringLiteral("Stopped Talk")); },
              QStringLiteral("the presentation's window"));
    waitUntil([&] { return desktop().activeWindowTitle() == QStringLiteral("Ovrin"); },
              QStringLiteral("the welcome in front with the keys"));
    onboardUpToTheBadge(QStringLiteral("kim@example.com"), QStringLiteral("Kim Stopped"));
    waitForLog(QStringLiteral("[AuthManager] Failed to save token to Data Protection keychain: -26277"));
    finishOnboardingJustExploring();
    waitFor(QStringLiteral("label"), notice);
    waitFor(
        [](const Accessible& object) {
            return object.role == QStringLiteral("label")
                   && object.name.contains(QStringLiteral("Your keyring service did not answer"));
        },
        QStringLiteral("the notice's reason"));
    click(QStringLiteral("push button"), QStringLiteral("OK"));
    waitFor(QStringLiteral("push button"), QStringLiteral("Create New"));
    // The launcher in front, not the presentation.
    waitForWindow(QStringLiteral("Ovrin"));
    EXPECT_EQ(logCount(QStringLiteral("Relaunch scheduled")), 0);
}

OVRIN_JOURNEYS_ON(KeyringJourney, Screen::desktop());

} // namespace ovrin::journeys

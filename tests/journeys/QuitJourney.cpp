#include "Journey.h"

#include <QFile>
#include <QThread>

#include <csignal>

#include <sys/stat.h>

namespace ovrin::journeys {

class QuitJourney : public Journey {};

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// A user quits with unsaved changes: the alert asks; Cancel keeps Ovrin running with the
// changes; "Save All" saves them and quits.
TEST_P(QuitJourney, QuitWithUnsavedChangesAsksAndSavesAll)
{
    signInEarlier();
    const QString path = openSamplePresentation(QStringLiteral("Quit Talk"));
    const QString window = QStringLiteral("Quit Talk");
    enterSlidesMode(window);

    const Accessible block = waitFor(QStringLiteral("filler"), QStringLiteral("Open with the question everyone has."), window);
    typeInto(block, window);
    type(QStringLiteral(" Not saved yet."));
    waitUntil([&] { return desktop().activeWindowTitle() == window + QLatin1Char('*'); },
              QStringLiteral("the window marked as edited"));

    const auto quit = [&] {
        chooseMenuItem(window, QStringLiteral("Ovrin"), QStringLiteral("Quit Ovrin"));
        waitFor(QStringLiteral("label"), QStringLiteral("Do you want to save changes before quitting?"));
        waitFor(QStringLiteral("label"), QStringLiteral("You have unsaved changes in 1 document."));
    };
    quit();
    click(QStringLiteral("push button"), QStringLiteral("Cancel"));
    waitForWindow(window);
    EXPECT_TRUE(programRunning());
    EXPECT_FALSE(packageText(path).contains(QStringLiteral("Not saved yet.")));

    quit();
    click(QStringLiteral("push button"), QStringLiteral("Save All"));
    waitUntilProgramEnds();
    EXPECT_TRUE(packageText(path).contains(QStringLiteral("Not saved yet.")));
}

// The launcher remembers what was open: after Ovrin starts again, the presentation's card
// opens it.
TEST_P(QuitJourney, ARecentPresentationOpensFromItsCardAfterARelaunch)
{
    signInEarlier();
    const QString path = openSamplePresentation(QStringLiteral("Recent Talk"));
    chooseMenuItem(QStringLiteral("Recent Talk"), QStringLiteral("Ovrin"), QStringLiteral("Quit Ovrin"));
    waitUntilProgramEnds();

    launch();
    click(QStringLiteral("push button"), QStringLiteral("Recent Talk"), QStringLiteral("Ovrin"));
    waitForWindow(QStringLiteral("Recent Talk"));
    waitForLog(QStringLiteral("[MacOSAppDelegate] Creating editor window for: Recent Talk"), 2);
}

// Two edited windows, and each answer of the quit is final: no window asks about its changes
// again, nothing is written that the person declined (not even by the autosave ticks that come
// while the question is up), and the process ends. "Don't Save" leaves both files as they were,
// "Save All" writes both; a Cancel of writing over the file another program replaced ends the
// quit as its own Cancel does, and "Quit Anyway", after that file could not be written, leaves
// it alone.
TEST_P(QuitJourney, EveryAnswerOfTheQuitIsFinal)
{
    signInEarlier();
    // Each document ticks on a timer of its own, started when it opened: long enough for the
    // edits and the question between a tick of the later one and the next of the earlier one
    // (on a loaded machine too), short enough to wait for.
    const int interval = 15;
    setAutosaveInterval(interval);
    const QString alpha = documents() + QStringLiteral("/Alpha.ovrn");
    const QString beta = documents() + QStringLiteral("/Beta.ovrn");
    writeSamplePresentation(alpha, QStringLiteral("Alpha"));
    writeSamplePresentation(beta, QStringLiteral("Beta"));
    const QStringList windows{QStringLiteral("Alpha"), QStringLiteral("Beta")};
    // The second start hands its file to the running Ovrin.
    const auto open = [&] {
        launch({alpha});
        waitForWindow(windows[0]);
        launch({beta});
        waitForWindow(windows[1]);
    };
    const auto edit = [&] {
        for (const QString& window : windows)
            addHookSection(window);
    };
    // `unsaved` 0: as many as the autosave left (a tick may come between the edits and the
    // question on a busy machine).
    const auto quitAsked = [&](int unsaved = 2) {
        waitFor(QStringLiteral("label"), QStringLiteral("Do you want to save changes before quitting?"));
        if (unsaved == 0)
            waitFor([](const Accessible& object) {
                return object.role == QStringLiteral("label") && object.name.startsWith(QStringLiteral("You have unsaved changes in "));
            }, QStringLiteral("the count of unsaved documents"));
        else
            waitFor(QStringLiteral("label"), unsaved == 1 ? QStringLiteral("You have unsaved changes in 1 document.")
                                                          : QStringLiteral("You have unsaved changes in %1 documents.").arg(unsaved));
    };
    const auto quit = [&](int unsaved = 2) {
        desktop().key(QStringLiteral("ctrl+q"));
        quitAsked(unsaved);
    };

    // "Don't Save": the first edits are autosaved; the next ones, made just after that tick and
    // declined while a tick of each passes under the question, are never written.
    open();
    const QByteArray written[] = {bytesOf(alpha), bytesOf(beta)};
    edit();
    waitUntil([&] { return bytesOf(alpha) != written[0] && bytesOf(beta) != written[1]; },
              QStringLiteral("both edits autosaved"), 3 * interval);
    edit();
    quit(0);
    desktop().screenshot(QStringLiteral("quit-question"));
    // What the autosave wrote before the question came up is the person's (a save under way
    // ends before it is asked); nothing after it.
    const QByteArray autosaved[] = {bytesOf(alpha), bytesOf(beta)};
    QThread::sleep(interval + 2);
    click(QStringLiteral("push button"), QStringLiteral("Don't Save"));
    waitUntilProgramEnds();
    EXPECT_EQ(logCount(QStringLiteral("[MacOSAppDelegate] User chose not to save, quitting")), 1);
    EXPECT_TRUE(bytesOf(alpha) == autosaved[0]) << "Alpha written after Don't Save";
    EXPECT_TRUE(bytesOf(beta) == autosaved[1]) << "Beta written after Don't Save";

    // "Save All": both are written, and nothing asks again. From here on only the person saves,
    // so that the counts the questions give are the edits made.
    setAutosaveInterval(-1);
    open();
    const QString before[] = {packageText(alpha), packageText(beta)};
    edit();
    quit();
    click(QStringLiteral("push button"), QStringLiteral("Save All"));
    waitUntilProgramEnds();
    EXPECT_NE(packageText(alpha), before[0]);
    EXPECT_NE(packageText(beta), before[1]);

    // A Cancel of writing over Beta's file, which another program replaced: Alpha, saved first,
    // is written, and the quit ends there, asking nothing more. Ovrin stays, with the keys back in
    // the window the quit was asked in.
    open();
    edit();
    const QString other = work() + QStringLiteral("/Other.ovrn");
    writeSamplePresentation(other, QStringLiteral("Other"));
    readCommand({QStringLiteral("rm"), beta});
    readCommand({QStringLiteral("cp"), other, beta});
    const QString alphaBefore = packageText(alpha);
    const QString changedElsewhere = QStringLiteral("\u201cBeta\u201d was changed by another program since you opened it.");
    quit(2);
    click(QStringLiteral("push button"), QStringLiteral("Save All"));
    waitFor(QStringLiteral("label"), changedElsewhere);
    click(QStringLiteral("push button"), QStringLiteral("Cancel"));
    waitForLog(QStringLiteral("[MacOSAppDelegate] User cancelled quit"));
    waitForWindow(QStringLiteral("Beta"));
    EXPECT_TRUE(programRunning());
    EXPECT_FALSE(isShowing(QStringLiteral("label"), QStringLiteral("A document could not be saved.")));
    EXPECT_NE(packageText(alpha), alphaBefore);
    EXPECT_TRUE(bytesOf(beta) == bytesOf(other)) << "the other program's Beta written over";

    // "Quit Anyway" after Beta's file, read-only now, could not be written: the last question has
    // the keys, and Return keeps the changes; asked again, "Quit Anyway" leaves the file alone.
    readCommand({QStringLiteral("chmod"), QStringLiteral("a-w"), beta});
    const QString notSaved = QStringLiteral("A document could not be saved.");
    const auto saveAllThenNotSaved = [&] {
        quit(1);
        click(QStringLiteral("push button"), QStringLiteral("Save All"));
        waitFor(QStringLiteral("label"), notSaved);
    };
    saveAllThenNotSaved();
    desktop().key(QStringLiteral("Return"));
    waitUntil([&] { return !isShowing(QStringLiteral("label"), notSaved); }, QStringLiteral("the question answered by Return"));
    EXPECT_TRUE(programRunning());
    waitForWindow(QStringLiteral("Beta"));
    saveAllThenNotSaved();
    desktop().screenshot(QStringLiteral("quit-anyway"));
    click(QStringLiteral("push button"), QStringLiteral("Quit Anyway"));
    waitUntilProgramEnds();
    EXPECT_TRUE(bytesOf(beta) == bytesOf(other)) << "the other program's Beta written over";
    readCommand({QStringLiteral("chmod"), QStringLiteral("u+w"), beta});

    // A termination signal (a session ending, `kill`) asks the quit's question, once.
    writeSamplePresentation(beta, QStringLiteral("Beta"));
    open();
    edit();
    signalProgram(SIGTERM);
    quitAsked();
    click(QStringLiteral("push button"), QStringLiteral("Don't Save"));
    waitUntilProgramEnds();
}

// While the quit asks, the whole application waits for the answer: with Alpha edited and the
// question up over it, a click and the keys of an edit in Beta reach nothing, and "Don't Save"
// leaves both files as they were. A termination signal while a window's own close question is
// up gives one question, which takes Escape and Return.
TEST_P(QuitJourney, TheQuitQuestionHoldsEveryWindow)
{
    signInEarlier();
    const QString alpha = documents() + QStringLiteral("/Alpha.ovrn");
    const QString beta = documents() + QStringLiteral("/Beta.ovrn");
    writeSamplePresentation(alpha, QStringLiteral("Alpha"));
    writeSamplePresentation(beta, QStringLiteral("Beta"));
    const auto open = [&] {
        launch({alpha});
        waitForWindow(QStringLiteral("Alpha"));
        launch({beta});
        waitForWindow(QStringLiteral("Beta"));
    };
    const QString quitQuestion = QStringLiteral("Do you want to save changes before quitting?");
    const auto quitAsked = [&] {
        waitFor(QStringLiteral("label"), quitQuestion);
        waitFor(QStringLiteral("label"), QStringLiteral("You have unsaved changes in 1 document."));
    };
    const auto answered = [&](const QString& question) {
        waitUntil([&] { return !isShowing(QStringLiteral("label"), question); },
                  QStringLiteral("the question \"%1\" answered").arg(question));
    };

    open();
    const QByteArray before[] = {bytesOf(alpha), bytesOf(beta)};
    addHookSection(QStringLiteral("Alpha"));
    desktop().key(QStringLiteral("ctrl+q"));
    quitAsked();
    // The person turns to Beta, as a task bar brings it forward, clicks its search field (where
    // Alpha's lies: the two windows share one frame) and types there. The question keeps the
    // keys: the words reach no window.
    const QString field = QStringLiteral("Search");
    const QPoint fieldAt = waitFor(QStringLiteral("text"), field, QStringLiteral("Alpha*")).centre();
    readCommand({QStringLiteral("xdotool"), QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                 QStringLiteral("^Beta$"), QStringLiteral("windowactivate")});
    desktop().click(fieldAt);
    // Typed straight on, without waiting for a field to take the keys: none may.
    desktop().type(QStringLiteral("typed"));
    desktop().screenshot(QStringLiteral("beta-under-the-quit-question"));
    // The question is still up, and its Cancel is clicked after all of that: once it is gone,
    // what came before has been taken or refused.
    EXPECT_TRUE(isShowing(QStringLiteral("label"), quitQuestion));
    click(QStringLiteral("push button"), QStringLiteral("Cancel"));
    answered(quitQuestion);
    EXPECT_TRUE(programRunning());
    for (const QString& window : {QStringLiteral("Beta"), QStringLiteral("Alpha")}) {
        focusWindow(window);
        EXPECT_EQ(textOf(waitFor(QStringLiteral("text"), field, desktop().activeWindowTitle())), QString())
            << "typed into " << qPrintable(window);
    }
    EXPECT_FALSE(desktop().windowTitles().contains(QStringLiteral("Beta*"))) << "Beta was edited under the quit question";

    desktop().key(QStringLiteral("ctrl+q"));
    quitAsked();
    click(QStringLiteral("push button"), QStringLiteral("Don't Save"));
    waitUntilProgramEnds();
    EXPECT_TRUE(bytesOf(alpha) == before[0]) << "Alpha written after Don't Save";
    EXPECT_TRUE(bytesOf(beta) == before[1]) << "Beta written after Don't Save";

    // The signal while Alpha's close question is up: that question gives way to the quit's.
    open();
    addHookSection(QStringLiteral("Alpha"));
    const QString closeQuestion = QStringLiteral("Do you want to save the changes?");
    desktop().key(QStringLiteral("alt+F4"));
    waitFor(QStringLiteral("label"), closeQuestion);
    signalProgram(SIGTERM);
    quitAsked();
    answered(closeQuestion);
    desktop().screenshot(QStringLiteral("signal-over-the-close-question"));
    // Escape cancels the quit: Alpha stays, still edited.
    desktop().key(QStringLiteral("Escape"));
    answered(quitQuestion);
    waitForWindow(QStringLiteral("Alpha*"));
    EXPECT_TRUE(programRunning());
    // Again, and Return saves all and quits.
    desktop().key(QStringLiteral("alt+F4"));
    waitFor(QStringLiteral("label"), closeQuestion);
    signalProgram(SIGTERM);
    quitAsked();
    answered(closeQuestion);
    desktop().key(QStringLiteral("Return"));
    waitUntilProgramEnds();
    EXPECT_FALSE(bytesOf(alpha) == before[0]) << "Return did not save Alpha";
    EXPECT_TRUE(bytesOf(beta) == before[1]);
}

// A quit asked by a termination signal waits for a person only until the next signal: a second
// SIGTERM while it asks ends the process within seconds, leaves the file as it was, and says on
// standard error what was not saved.
TEST_P(QuitJourney, ASecondSignalEndsAQuitThatAsks)
{
    signInEarlier();
    const QString path = openSamplePresentation(QStringLiteral("Signal Talk"));
    addHookSection(QStringLiteral("Signal Talk"));
    const QByteArray before = bytesOf(path);
    const QString notSaved = QStringLiteral("The changes to \u201cSignal Talk\u201d (%1) are not saved.").arg(path);
    const int saidBefore = logCount(notSaved);
    signalProgram(SIGTERM);
    waitFor(QStringLiteral("label"), QStringLiteral("Do you want to save changes before quitting?"));
    signalProgram(SIGTERM);
    waitUntilProgramEnds(10);
    EXPECT_EQ(logCount(notSaved), saidBefore + 1);
    EXPECT_TRUE(bytesOf(path) == before) << "the file written after the second signal";
}

// A pipe where a presentation should be, given on the command line and left as a recent entry
// (another program put it in the place of a presentation opened before): Ovrin says at once that
// it is no file it can open, the launcher shows no card for the entry, and Ctrl+Q ends the process.
TEST_P(QuitJourney, APipeForAPresentationIsRefusedAndTheQuitEnds)
{
    signInEarlier();
    const QString recent = openSamplePresentation(QStringLiteral("Piped Talk"));
    chooseMenuItem(QStringLiteral("Piped Talk"), QStringLiteral("Ovrin"), QStringLiteral("Quit Ovrin"));
    waitUntilProgramEnds();
    const QString given = documents() + QStringLiteral("/Pipe.ovrn");
    ASSERT_TRUE(QFile::remove(recent));
    for (const QString& pipe : {recent, given})
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0) << qPrintable(pipe);

    launch({given});
    waitFor(QStringLiteral("label"), QStringLiteral("The presentation \u201cPipe.ovrn\u201d could not be opened."));
    waitFor(QStringLiteral("label"), QStringLiteral("It is not a file Ovrin can open."));
    desktop().screenshot(QStringLiteral("pipe-refused"));
    click(QStringLiteral("push button"), QStringLiteral("OK"));
    // The launcher comes up, and refuses the recent entry as it reads it for its card.
    waitForWindow(QStringLiteral("Ovrin"));
    waitForLog(QStringLiteral("[DocumentsViewModel] Failed to load presentation: Piped Talk.ovrn: It is not a file Ovrin can open"));
    EXPECT_FALSE(isShowing(QStringLiteral("push button"), QStringLiteral("Piped Talk"), QStringLiteral("Ovrin")));
    desktop().key(QStringLiteral("ctrl+q"));
    waitUntilProgramEnds(30);
}

OVRIN_JOURNEYS_ON(QuitJourney, Screen::laptop(), Screen::scale2());

// A presentation handed over by `ovrin FILE` while the running Ovrin asks about unsaved changes
// at the quit: its Cancel keeps Ovrin running with the file open; "Don't Save" quits, and the
// file opens in the next Ovrin, which that quit starts. Before it, three starts hand over the
// same 270 paths of 3,800 characters, more than one command line holds: the next Ovrin takes
// each once, and the presentation handed over after them still opens.
class HandOverWhileQuittingJourney : public Journey {};

TEST_P(HandOverWhileQuittingJourney, AFileHandedOverWhileQuittingIsOpened)
{
    signInEarlier();
    openSamplePresentation(QStringLiteral("Edited"));
    addHookSection(QStringLiteral("Edited"));
    const QString question = QStringLiteral("Do you want to save changes before quitting?");
    const struct {
        const char* what;
        QString title;
        QString answer;
        bool quits;
    } answers[] = {
        {"Cancel", QStringLiteral("Kept Here"), QStringLiteral("Cancel"), false},
        {"Don't Save", QStringLiteral("Opened Next"), QStringLiteral("Don't Save"), true},
    };
    // Paths of notes (not presentations, which are skipped with a line each), never made: only
    // their number and length count.
    QStringList notes;
    QString deep = documents();
    while (deep.size() < 3700)
        deep += QLatin1Char('/') + QString(250, u'n');
    for (int i = 0; i < 270; ++i)
        notes << deep + QStringLiteral("/notes-%1.txt").arg(i);
    for (const auto& c : answers) {
        SCOPED_TRACE(c.what);
        const QString handed = documents() + QLatin1Char('/') + c.title + QStringLiteral(".ovrn");
        writeSamplePresentation(handed, c.title);
        focusWindow(QStringLiteral("Edited*"));
        desktop().key(QStringLiteral("ctrl+q"));
        waitFor(QStringLiteral("label"), question);
        if (c.quits) {
            for (int start = 0; start < 3; ++start) {
                EXPECT_EQ(launchAndWait(notes), 0);
            }
        }
        EXPECT_EQ(launchAndWait({handed}), 0);
        click(QStringLiteral("push button"), c.answer);
        waitForWindow(c.title);
        EXPECT_EQ(logCount(QStringLiteral("Starting Ovrin again for what was handed over while quitting")), c.quits ? 1 : 0);
        if (c.quits) {
            for (const QString& note : {QStringLiteral("notes-0.txt"), QStringLiteral("notes-269.txt")}) {
                EXPECT_EQ(logCount(QStringLiteral("[MacOSAppDelegate] Skipping non-.ovrn file: ") + note), 1);
            }
        }
    }
}

OVRIN_JOURNEYS_ON(HandOverWhileQuittingJourney, Screen::laptop());

// On a screen without a window manager, as under a bare `xvfb-run`, Ctrl+Q quits from the
// launcher and from a presentation's window, as the menu's Quit does: nothing but the program
// gives its windows the keys there.
class QuitWithoutWindowManagerJourney : public Journey {};

TEST_P(QuitWithoutWindowManagerJourney, CtrlQQuitsFromEachWindow)
{
    moveToBareScreen();
    const QString path = documents() + QStringLiteral("/Bare Talk.ovrn");
    writeSamplePresentation(path, QStringLiteral("Bare Talk"));
    const struct {
        const char* what;
        bool signInFirst;
        QStringList arguments;
        QString shown;
    } starts[] = {
        {"the first start's welcome", false, {}, QStringLiteral("[AppDelegate] Welcome Animation complete - onboarding now visible")},
        {"the launcher", true, {}, QStringLiteral("[CommandCoordinator] Registered launcher window")},
        {"a presentation's window", false, {path}, QStringLiteral("[MacOSAppDelegate] Editor window created and displayed")},
    };
    for (const auto& start : starts) {
        SCOPED_TRACE(start.what);
        if (start.signInFirst)
            signInEarlier();
        const int before = logCount(start.shown);
        launch(start.arguments);
        waitForLog(start.shown, before + 1);
        desktop().screenshot(QStringLiteral("before-ctrl-q"));
        desktop().key(QStringLiteral("ctrl+q"));
        waitUntilProgramEnds(30);
    }

    // The launcher onboarding ends in without a keyring, once its notice is answered.
    withoutKeyring();
    launch();
    onboardUpToTheBadge(QStringLiteral("kim@example.com"), QStringLiteral("Kim Keyless"));
    finishOnboardingJustExploring();
    click(QStringLiteral("push button"), QStringLiteral("OK"));
    waitFor(QStringLiteral("push button"), QStringLiteral("Open File"));
    desktop().screenshot(QStringLiteral("launcher-after-onboarding"));
    desktop().key(QStringLiteral("ctrl+q"));
    waitUntilProgramEnds(30);
}

OVRIN_JOURNEYS_ON(QuitWithoutWindowManagerJourney, Screen::laptop());

} // namespace ovrin::journeys

#include "Journey.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <csignal>

namespace ovrin::journeys {

class WindowsJourney : public Journey {};

// A signed-in user starts Ovrin with a presentation and asks for a new one: every window opens inside the screen, frame and all, the launcher and the New
// Presentation window in its middle; the keys typed next write the talk's title, and a chip's
// list of options opens at its chip.
TEST_P(WindowsJourney, WindowsOpenInsideTheScreenWithTheKeyboardWhereThePersonTypes)
{
    signInEarlier();
    const QString path = documents() + QStringLiteral("/Sample Talk.ovrn");
    writeSamplePresentation(path);
    launch({path});
    const QString editor = QStringLiteral("Sample Talk");
    waitForWindow(editor);

    const QRect screenArea(QPoint(0, 0), desktop().screenSize());
    // Waits until the window manager has framed the window and it has come to rest (two looks
    // agree: a busy machine places and sizes it in steps), then judges where the frame is.
    const auto expectPlaced = [&](const QString& title, bool centred) {
        QRect frame;
        waitUntil(
            [&] {
                const QRect before = frame;
                frame = desktop().windowFrame(title);
                return !frame.isEmpty() && frame == before;
            },
            QStringLiteral("the window \"%1\" framed on the screen").arg(title));
        const QString where = QStringLiteral("%1 x %2 at %3, %4").arg(frame.width()).arg(frame.height()).arg(frame.x()).arg(frame.y());
        EXPECT_TRUE(screenArea.contains(frame)) << qPrintable(QStringLiteral("the window \"%1\" hangs off the screen: %2").arg(title, where));
        if (centred) {
            EXPECT_LE((frame.center() - screenArea.center()).manhattanLength(), screenShown().pixels(30))
                << qPrintable(QStringLiteral("the window \"%1\" is away from the screen's middle: %2").arg(title, where));
        }
    };
    expectPlaced(editor, false);
    expectPlaced(QStringLiteral("Ovrin"), true);

    focusWindow(editor);
    desktop().key(QStringLiteral("ctrl+n"));
    const QString wizard = QStringLiteral("New Presentation");
    waitForWindow(wizard);
    expectPlaced(wizard, true);
    // No click first: the title field has the keyboard, and the space in the title is typed,
    // not a press of Cancel. The window takes the title as it is typed.
    type(QStringLiteral("My talk"));
    waitForWindow(QStringLiteral("My talk"));

    const Accessible chip = click(QStringLiteral("push button"), QStringLiteral("talk length"), QStringLiteral("My talk"));
    const Accessible list = waitFor(
        [](const Accessible& object) { return object.name == QStringLiteral("talk length options"); },
        QStringLiteral("the list of talk lengths open"));
    EXPECT_LE(std::abs(list.extents.top() - chip.extents.bottom()), screenShown().pixels(30))
        << "the list opened away from its chip, at " << list.extents.top() << " below a chip ending at " << chip.extents.bottom();
    EXPECT_LE(std::abs(list.extents.center().x() - chip.extents.center().x()), screenShown().pixels(2))
        << "the list is not centred under its chip";
    desktop().key(QStringLiteral("Escape"));
}

OVRIN_JOURNEYS_ON(WindowsJourney, Screen::desktop(), Screen::laptop(), Screen::scale2());

class GrowingWindows : public Journey {};

// Settings dragged against the screen's bottom right corner: each tab that makes it larger
// (Account, Feedback) grows it up and to the left, whole on the screen; a smaller one leaves
// it in the corner.
TEST_P(GrowingWindows, SettingsInTheCornerStaysOnTheScreenAsItsTabsChange)
{
    signInEarlier();
    const QString settings = launchAndOpenSettings();
    click(QStringLiteral("page tab"), QStringLiteral("General"), settings);

    const QRect screenArea(QPoint(0, 0), desktop().screenSize());
    QRect frame;
    waitUntil([&] { return !(frame = desktop().windowFrame(settings)).isEmpty(); }, QStringLiteral("Settings framed"));
    // By its title bar, so that its frame's corner meets the screen's.
    const QPoint grip(frame.center().x(), frame.top() + screenShown().pixels(8));
    desktop().drag(grip, grip + (screenArea.bottomRight() - frame.bottomRight()));
    const int near = screenShown().pixels(4);
    waitUntil(
        [&] {
            frame = desktop().windowFrame(settings);
            return (frame.bottomRight() - screenArea.bottomRight()).manhattanLength() <= near;
        },
        QStringLiteral("Settings dragged into the bottom right corner"), 10);
    desktop().screenshot(QStringLiteral("in-the-corner"));

    for (const QString& tab : {QStringLiteral("Account"), QStringLiteral("General"), QStringLiteral("Feedback"),
                               QStringLiteral("Account")}) {
        click(QStringLiteral("page tab"), tab, settings);
        // Once the tab is the current one (told as selected, or as Qt 6.4 tells it, focused), the
        // window sized to its page and at rest.
        waitUntil(
            [&] {
                const Accessible current = waitFor(QStringLiteral("page tab"), tab, settings);
                return current.has(AtSpi::stateSelected) || current.has(AtSpi::stateFocused);
            },
            QStringLiteral("the tab \"%1\" current after a click").arg(tab), 10);
        frame = frameAtRest(settings);
        const QString where = QStringLiteral("%1 x %2 at %3, %4").arg(frame.width()).arg(frame.height()).arg(frame.x()).arg(frame.y());
        desktop().screenshot(QStringLiteral("tab-") + tab);
        EXPECT_TRUE(screenArea.contains(frame)) << qPrintable(QStringLiteral("Settings runs off the screen on %1: %2").arg(tab, where));
        EXPECT_LE((frame.bottomRight() - screenArea.bottomRight()).manhattanLength(), near)
            << qPrintable(QStringLiteral("Settings left the corner on %1: %2").arg(tab, where));
    }
}

OVRIN_JOURNEYS_ON(GrowingWindows, Screen::scale125(), Screen::laptop());

} // namespace ovrin::journeys

namespace ovrin::journeys {

class WindowAfterACloseJourney : public Journey {};

// Two presentations and the launcher open, the person goes from window to window and closes the
// one in front by Ctrl+W while the machine is busy. The window they were in just before comes in
// front with the keys and stays there, whichever it was: the other presentation or the launcher.
TEST_P(WindowAfterACloseJourney, TheWindowUsedBeforeComesInFrontAndStays)
{
    signInEarlier();
    const QString launcher = QStringLiteral("Ovrin");
    const QString alpha = QStringLiteral("Alpha");
    const QString beta = QStringLiteral("Beta");
    openSamplePresentation(alpha);
    const QString betaPath = documents() + QStringLiteral("/Beta.ovrn");
    writeSamplePresentation(betaPath, beta);

    const struct {
        QString first;
        QString before;
    } orders[] = {{alpha, launcher}, {launcher, alpha}};
    for (const auto& order : orders) {
        // Handed to the running Ovrin, as a file manager does.
        EXPECT_EQ(launchAndWait({betaPath}), 0);
        waitForWindow(beta);
        focusWindow(order.first);
        focusWindow(order.before);
        focusWindow(beta);
        {
            const BusyMachine busy;
            desktop().key(QStringLiteral("ctrl+w"));
            waitForNoWindow(beta);
            waitForWindow(order.before);
            // A check that the keys stay, so nothing to wait for: long enough for anything still on
            // its way to move them again.
            pause(3000);
        }
        EXPECT_EQ(desktop().activeWindowTitle(), order.before)
            << qPrintable(QStringLiteral("after going from \"%1\" to \"%2\" to \"%3\" and closing \"%3\"")
                              .arg(order.first, order.before, beta));
    }
}

OVRIN_JOURNEYS_ON(WindowAfterACloseJourney, Screen::laptop(), Screen::scale2());

} // namespace ovrin::journeys

namespace ovrin::journeys {

class StartAlertJourney : public Journey {};

// The settings cannot be read (a folder stands in the file's place): the alert Ovrin raises about
// it at the start stands on top of every window the start shows, with the keys, whatever comes up
// after it: the welcome, the launcher, the presentation given on the command line. Return answers
// it, and the windows stay.
TEST_P(StartAlertJourney, TheStartsAlertStandsOnTopOfEveryWindowTheStartShows)
{
    const QString settings = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Ovrin/defaults.ini");
    const QString path = documents() + QStringLiteral("/Given Talk.ovrn");
    writeSamplePresentation(path, QStringLiteral("Given Talk"));
    const QString welcomeShown = QStringLiteral("[AppDelegate] Welcome Animation complete - onboarding now visible");
    const struct {
        const char* what;
        bool signedIn;
        QStringList arguments;
        // The windows under the alert: the welcome, which every start without its settings shows,
        // the launcher, the presentation (by its title).
        int windows;
        QStringList titles;
    } starts[] = {
        {"signed out, no file", false, {}, 1, {}},
        {"signed in, a file", true, {path}, 3, {QStringLiteral("Given Talk")}},
    };
    for (const auto& start : starts) {
        SCOPED_TRACE(start.what);
        if (start.signedIn)
            signInEarlier();
        QFile::remove(settings);
        QDir().mkpath(settings);
        const int welcomes = logCount(welcomeShown);
        launch(start.arguments);
        waitForLog(welcomeShown, welcomes + 1);
        const Accessible said = waitFor(
            [](const Accessible& object) {
                return object.role == QStringLiteral("label")
                    && object.name.startsWith(QStringLiteral("Ovrin could not read its settings from"));
            },
            QStringLiteral("the alert that the settings could not be read"));
        // Every window of the start is up, and the alert on top of them with the keys; a moment
        // later still (nothing still on its way puts a window over it).
        const auto stack = [&] {
            QStringList shown;
            for (const Desktop::Stacked& window : desktop().stackedWindows())
                shown << (window.dialog ? QStringLiteral("alert") : window.title);
            return shown;
        };
        const auto alertOnTop = [&] {
            const QList<Desktop::Stacked> windows = desktop().stackedWindows();
            QStringList titles;
            for (const Desktop::Stacked& window : windows)
                titles << window.title;
            for (const QString& title : start.titles)
                if (!titles.contains(title))
                    return false;
            return windows.size() == start.windows + 1 && windows.last().dialog && desktop().activeWindowId() == windows.last().id
                && std::count_if(windows.begin(), windows.end(), [](const Desktop::Stacked& window) { return window.dialog; }) == 1;
        };
        waitUntil(alertOnTop, QStringLiteral("the alert on top of every window with the keys"));
        pause(2000);
        desktop().screenshot(QStringLiteral("start-alert"));
        EXPECT_TRUE(alertOnTop()) << "stacked bottom to top: " << qPrintable(stack().join(QStringLiteral(", ")));
        desktop().key(QStringLiteral("Return"));
        waitUntil([&] { return !isShowing(QStringLiteral("label"), said.name); }, QStringLiteral("the alert answered by Return"));
        for (const QString& title : start.titles)
            EXPECT_TRUE(desktop().windowTitles().contains(title)) << qPrintable(title);
        // The changes of this run cannot be written over the folder: the quit asks, and a second
        // signal ends it.
        // The second is sent once the first has been taken: two sent at once may arrive as one.
        signalProgram(SIGTERM);
        waitFor(QStringLiteral("label"), QStringLiteral("Ovrin could not save its settings."));
        signalProgram(SIGTERM);
        waitUntilProgramEnds(30);
    }
}

OVRIN_JOURNEYS_ON(StartAlertJourney, Screen::laptop());

} // namespace ovrin::journeys

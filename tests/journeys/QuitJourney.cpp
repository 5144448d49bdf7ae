#include "Journey.h"

#include <QSettings>

namespace ovrin::journeys {

class QuitJourney : public Journey {};

namespace {

// Turned off in the editor preferences: only the user saves.
void turnAutosaveOff()
{
    QSettings settings(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Ovrin/defaults.ini"),
                       QSettings::IniFormat);
    settings.setValue(QStringLiteral("app.ovrin.autosaveInterval"), -1);
}

} // namespace

// A user quits with unsaved changes: the alert asks; Cancel keeps Ovrin running with the
// changes; "Save All" saves them and quits.
TEST_P(QuitJourney, QuitWithUnsavedChangesAsksAndSavesAll)
{
    signInEarlier();
    turnAutosaveOff();
    const QString path = openSamplePresentation(QStringLiteral("Quit Talk"));
    const QString window = QStringLiteral("Quit Talk");
    enterSlidesMode(window);

    const Accessible block = waitFor(QStringLiteral("filler"), QStringLiteral("Open with the question everyone has."), window);
    typeInto(block, window);
    desktop().type(QStringLiteral(" Not saved yet."));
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

OVRIN_JOURNEYS_ON(QuitJourney, Screen::laptop(), Screen::scale2());

} // namespace ovrin::journeys

#include "Journey.h"

#include <QDir>
#include <QFileInfo>

namespace ovrin::journeys {

class WizardKeysJourney : public Journey {};

// The New Presentation window by the keys: the title typed, Tab goes on to the talk length,
// which Space opens, and the title stays; on the goals step Space ticks the goal that has the
// keys and Return presses the drawn Done, which asks where to save.
TEST_P(WizardKeysJourney, TabFromTheTitleReachesTheLengthAndReturnOnTheGoalsPressesDone)
{
    signInEarlier();
    launch();
    click(QStringLiteral("push button"), QStringLiteral("Create New"), QStringLiteral("Ovrin"));
    waitForWindow(QStringLiteral("New Presentation"));
    // The keys start in the title.
    type(QStringLiteral("Roadmap"));
    const QString window = QStringLiteral("Roadmap");
    waitForWindow(window);
    const QString length = QStringLiteral("talk length");
    desktop().key(QStringLiteral("Tab"));
    waitUntil([&] { return focusedControl(window).name == length; },
              QStringLiteral("Tab from the title on the talk length, not on \"%1\"").arg(focusedControl(window).name));
    desktop().key(QStringLiteral("space"));
    waitFor([&](const Accessible& object) { return object.name == length + QStringLiteral(" options") && object.has(AtSpi::stateFocused); },
            QStringLiteral("the talk length's options open, with the keys"));
    desktop().key(QStringLiteral("Down"));
    desktop().key(QStringLiteral("Return"));
    waitUntil([&] { return !isShowing(QStringLiteral("push button"), length, window); }, QStringLiteral("a length chosen"));
    EXPECT_EQ(textOf(waitFor(QStringLiteral("text"), QStringLiteral("Title"), window)), window);
    desktop().screenshot(QStringLiteral("wizard-length-by-the-keys"));

    for (const QString& chip : {QStringLiteral("group size"), QStringLiteral("main role"), QStringLiteral("age group"),
                                QStringLiteral("knowledge level"), QStringLiteral("motivation")})
        chooseOption(chip, 1, window);
    click(QStringLiteral("push button"), QStringLiteral("Next"), window);

    // The goals step: its first goal has the keys; Space ticks it, Return presses Done, which
    // asks where to save (Return on the goal would untick it, and Done would wait).
    waitUntil([&] { return focusedControl(window).role == QStringLiteral("check box"); },
              QStringLiteral("a goal with the keys"));
    desktop().key(QStringLiteral("space"));
    desktop().screenshot(QStringLiteral("wizard-goal-ticked"));
    desktop().key(QStringLiteral("Return"));
    const QString dialog = QStringLiteral("Save As");
    waitForWindow(dialog);
    desktop().key(QStringLiteral("Escape"));
    waitForNoWindow(dialog);
    waitForWindow(window);
}

OVRIN_JOURNEYS_ON(WizardKeysJourney, Screen::laptop(), Screen::scale2());

class SameNameJourney : public Journey {};

// Two files of one name in different folders, both open: their windows and the launcher's cards
// show the folders that tell them apart.
TEST_P(SameNameJourney, TwoTalksOfOneNameShowTheFoldersThatTellThemApart)
{
    signInEarlier();
    const QString work = documents() + QStringLiteral("/work/a");
    const QString home = documents() + QStringLiteral("/home/a");
    ASSERT_TRUE(QDir().mkpath(work) && QDir().mkpath(home));
    writeSamplePresentation(work + QStringLiteral("/Talk.ovrn"), QStringLiteral("Talk"));
    writeSamplePresentation(home + QStringLiteral("/Talk.ovrn"), QStringLiteral("Talk"));
    launch({work + QStringLiteral("/Talk.ovrn")});
    waitForWindow(QStringLiteral("Talk"));
    EXPECT_EQ(launchAndWait({home + QStringLiteral("/Talk.ovrn")}), 0);
    const QString fromWork = QStringLiteral("Talk \u2014 work/a");
    const QString fromHome = QStringLiteral("Talk \u2014 home/a");
    waitForWindow(fromHome);
    waitUntil([&] { return desktop().windowTitles().contains(fromWork); },
              QStringLiteral("the first window titled \"%1\", among: %2").arg(fromWork, desktop().windowTitles().join(u'|')));

    focusWindow(QStringLiteral("Ovrin"));
    waitFor(QStringLiteral("push button"), fromWork, QStringLiteral("Ovrin"));
    waitFor(QStringLiteral("push button"), fromHome, QStringLiteral("Ovrin"));
    desktop().screenshot(QStringLiteral("launcher-cards-of-one-name"));
}

OVRIN_JOURNEYS_ON(SameNameJourney, Screen::laptop(), Screen::scale2());

} // namespace ovrin::journeys

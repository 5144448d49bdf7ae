#include "Journey.h"

#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <utility>

namespace ovrin::journeys {

class LauncherJourney : public Journey {
protected:
    static inline const QString launcher = QStringLiteral("Ovrin");

    // Signed in, New Theme opened from the launcher's Themes; its sheet's title.
    QString openNewTheme()
    {
        signInEarlier();
        launch();
        waitForWindow(launcher);
        click(QStringLiteral("list item"), QStringLiteral("Themes"), launcher);
        click(QStringLiteral("push button"), QStringLiteral("Create New"), launcher);
        const QString sheet = QStringLiteral("New Theme");
        waitForWindow(sheet);
        return sheet;
    }

    // The launcher's grid shows the presentation's card.
    Accessible expectCard(const QString& title)
    {
        return waitFor(QStringLiteral("push button"), title, launcher, 20);
    }

    // Writes a presentation and hands it to the running Ovrin, as a file manager does: its
    // editor comes to the front and the launcher stays behind as it was.
    void openBehindTheLauncher(const QString& title)
    {
        const QString path = documents() + QLatin1Char('/') + title + QStringLiteral(".ovrn");
        writeSamplePresentation(path, title);
        EXPECT_EQ(launchAndWait({path}), 0);
        waitForWindow(title);
    }

    // The editor fills the screen: dragged by its title bar past the launcher's right edge,
    // it leaves the launcher in sight, and keeps the keyboard.
    void moveAsideOfTheLauncher(const QString& editor)
    {
        const QRect launcherFrame = desktop().windowFrame(launcher);
        const auto beside = [&] { return desktop().windowFrame(editor).left() > launcherFrame.right(); };
        // As a person would, once the window has stopped moving into its place, and again when a
        // busy machine let the first drag go by.
        for (int attempt = 0; attempt < 3 && !beside(); ++attempt) {
            const QRect frame = frameAtRest(editor);
            const QRect client = desktop().windowGeometry(editor);
            if (frame.isEmpty() || launcherFrame.isEmpty())
                fail(QStringLiteral("the windows \"%1\" and \"%2\" framed on the screen").arg(editor, launcher));
            const QPoint titleBar(frame.left() + 100, (frame.top() + client.top()) / 2);
            desktop().drag(titleBar, titleBar + QPoint(launcherFrame.right() + 10 - frame.left(), 0));
            for (Deadline deadline(15000); !deadline.hasExpired() && !beside();)
                idle(100);
        }
        waitUntil(beside, QStringLiteral("the window \"%1\" beside the launcher").arg(editor));
        waitForWindow(editor);
    }
};

// A signed-in user makes a presentation and comes back to the launcher by a click on its
// window, by closing an editor and by Alt+Tab: each time the new presentation has its card.
// A double-click on a card as the launcher comes forward opens that card's presentation.
TEST_P(LauncherJourney, ThePresentationsMadeMeanwhileShowWhenTheLauncherComesBack)
{
    signInEarlier();
    launch();
    click(QStringLiteral("push button"), QStringLiteral("Create New"), launcher);
    createPresentation(QStringLiteral("Ship It"), documents() + QStringLiteral("/Ship It.ovrn"));
    waitForWindow(QStringLiteral("Ship It"));

    moveAsideOfTheLauncher(QStringLiteral("Ship It"));
    focusWindow(launcher);
    expectCard(QStringLiteral("Ship It"));

    openBehindTheLauncher(QStringLiteral("Closed Talk"));
    desktop().key(QStringLiteral("alt+F4"));
    waitForNoWindow(QStringLiteral("Closed Talk"));
    waitForWindow(launcher);
    expectCard(QStringLiteral("Closed Talk"));

    openBehindTheLauncher(QStringLiteral("Switched Talk"));
    switchWindowByKeys();
    waitForWindow(launcher);
    expectCard(QStringLiteral("Switched Talk"));

    // The list changes as the window comes forward under the double-click (a card comes in
    // before the one clicked): the card clicked is the one opened, and no other after it.
    openBehindTheLauncher(QStringLiteral("Latest Talk"));
    moveAsideOfTheLauncher(QStringLiteral("Latest Talk"));
    const Accessible card = expectWhole(expectCard(QStringLiteral("Closed Talk")));
    desktop().doubleClick(card.centre());
    waitForWindow(QStringLiteral("Closed Talk"));
    expectCard(QStringLiteral("Latest Talk"));
    // The editor stays in front with the keys as the rest of the double-click reaches the
    // launcher, and no other card opens: checks that nothing changes, so nothing to wait for;
    // what would change is given the time.
    pause(1000);
    EXPECT_EQ(desktop().activeWindowTitle(), QStringLiteral("Closed Talk"));
}

// A click on the sidebar's empty space, below its rows, leaves "Presentations" highlighted, as
// its page stays shown.
TEST_P(LauncherJourney, AClickOnTheSidebarsEmptySpaceKeepsThePageHighlighted)
{
    signInEarlier();
    launch();
    waitForWindow(launcher);
    waitFor(QStringLiteral("push button"), QStringLiteral("Create New"), launcher);
    const Accessible row = waitFor(QStringLiteral("list item"), QStringLiteral("Presentations"), launcher);
    const Accessible list = waitFor(
        [&](const Accessible& object) { return object.role == QStringLiteral("list") && object.extents.contains(row.centre()); },
        QStringLiteral("the sidebar's list"), launcher);
    int rowsEnd = row.extents.bottom();
    for (const Accessible* object : list.flatten())
        if (object->role == QStringLiteral("list item") && object->showing())
            rowsEnd = std::max(rowsEnd, object->extents.bottom());
    const QPoint empty(list.centre().x(), (rowsEnd + list.extents.bottom()) / 2);
    ASSERT_GT(empty.y(), rowsEnd + screenShown().pixels(20)) << "empty space below the sidebar's rows";

    // The highlight: the accent (a blue violet) filling the row.
    const auto highlight = [&](const QString& shot) {
        const QImage image(desktop().screenshot(shot, row.extents));
        const int accentHue = QColor(0x5B, 0x4F, 0xE9).hue();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor colour = image.pixelColor(x, y);
                count += qAbs(colour.hue() - accentHue) < 15 && colour.saturation() > 60;
            }
        return count;
    };
    const int before = highlight(QStringLiteral("row-before"));
    ASSERT_GT(before, row.extents.width() * row.extents.height() / 3) << "Presentations highlighted as the launcher opens";

    desktop().click(empty);
    // A check that the row stays as it was, so nothing to wait for: a change that would come is
    // given the time to show.
    pause(500);
    expectSoon([&] { return waitFor(QStringLiteral("list item"), QStringLiteral("Presentations"), launcher).has(AtSpi::stateSelected); },
               QStringLiteral("\"Presentations\" still selected after a click on the sidebar's empty space"), 3);
    const int after = highlight(QStringLiteral("row-after-click"));
    EXPECT_GT(after, before * 3 / 4) << "the row still highlighted after a click on the sidebar's empty space "
                                        "(row-before.png, row-after-click.png)";
    EXPECT_TRUE(isShowing(QStringLiteral("push button"), QStringLiteral("Create New"), launcher)) << "its page still shown";
}

// Minimised, the launcher comes back when `ovrin` is started again, as with an editor open:
// bringing a window forward restores it, so the screen is never left empty.
TEST_P(LauncherJourney, AMinimisedLauncherComesBackWhenOvrinStartsAgain)
{
    signInEarlier();
    const QString editor = QStringLiteral("Minimised Talk");
    openSamplePresentation(editor);
    const QString launcher = QStringLiteral("Ovrin");
    waitFor(QStringLiteral("push button"), QStringLiteral("Create New"), launcher);
    const auto minimise = [&] {
        readCommand({QStringLiteral("xdotool"), QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                     QStringLiteral("^Ovrin$"), QStringLiteral("windowminimize")});
    };
    for (int i = 0; i < 2; ++i) {
        // Minimised again, as a person would, where the launcher came forward once more meanwhile
        // (the editor's close a busy machine handles late brings it forward).
        minimise();
        QElapsedTimer asked;
        asked.start();
        waitUntil(
            [&] {
                if (!desktop().windowTitles().contains(launcher))
                    return true;
                if (asked.elapsed() > patient(3000)) {
                    minimise();
                    asked.restart();
                }
                return false;
            },
            QStringLiteral("the launcher minimised"));
        launch();
        waitForWindow(launcher);
        // The second time with the editor closed: the launcher is the only window.
        if (i == 0) {
            focusWindow(editor);
            desktop().key(QStringLiteral("ctrl+w"));
            waitForNoWindow(editor);
        }
    }
}

// By the keys alone: the Themes page from the sidebar by the arrows, Return on its Create New
// opens New Theme, and Escape there gives the keys back to Create New, not to the search field.
TEST_P(LauncherJourney, EscapeOnNewThemeGivesTheKeysBackToCreateNew)
{
    signInEarlier();
    desktop().forbidPointer();
    launch();
    waitForWindow(launcher);
    waitFor(QStringLiteral("push button"), QStringLiteral("Create New"), launcher);
    Accessible list;
    for (int press = 0; press < 12 && list.role != QStringLiteral("list"); ++press) {
        const Accessible before = focusedControl(launcher);
        desktop().key(QStringLiteral("Tab"));
        waitUntil([&] { return !(list = focusedControl(launcher)).isNull() && !list.isSameAs(before); },
                  QStringLiteral("Tab to move the keys on from the %1 \"%2\"").arg(before.role, before.name), 10);
    }
    if (list.role != QStringLiteral("list"))
        fail(QStringLiteral("Tab to reach the sidebar's list"));
    // The sidebar's selected row; Down moves it one row on, its page showing.
    const auto selectedRow = [&] {
        for (const Accessible& top : screen().children)
            if (top.name == launcher)
                for (const Accessible* object : top.flatten())
                    if (object->role == QStringLiteral("list item") && object->has(AtSpi::stateSelected))
                        return object->name;
        return QString();
    };
    for (int press = 0; press < 8 && selectedRow() != QStringLiteral("Themes"); ++press) {
        const QString before = selectedRow();
        desktop().key(QStringLiteral("Down"));
        waitUntil([&] { return selectedRow() != before; }, QStringLiteral("Down to select the row after \"%1\"").arg(before), 10);
    }
    waitFor(QStringLiteral("push button"), QStringLiteral("Canvas"), launcher);
    keyTo(QStringLiteral("Tab"), QStringLiteral("Create New"), launcher, 12);
    desktop().key(QStringLiteral("Return"));
    waitForWindow(QStringLiteral("New Theme"));
    desktop().key(QStringLiteral("Escape"));
    waitForNoWindow(QStringLiteral("New Theme"));
    expectKeysOn(QStringLiteral("push button"), QStringLiteral("Create New"), launcher,
                 QStringLiteral("Escape on New Theme"));
    EXPECT_TRUE(warnings().isEmpty()) << qPrintable(warnings().join(QLatin1Char('\n')));
}

// The Colors dialog opened by a click on New Theme's Background colour, and closed by Escape,
// gives the keys to Background, with its ring: not to a part of the sheet no one sees.
TEST_P(LauncherJourney, EscapeOnColorsGivesTheKeysBackToTheColour)
{
    const QString sheet = openNewTheme();
    const Accessible background = click(QStringLiteral("push button"), QStringLiteral("Background"), sheet);
    waitForWindow(QStringLiteral("Colors"));
    desktop().key(QStringLiteral("Escape"));
    waitForNoWindow(QStringLiteral("Colors"));
    expectKeysOn(background.role, background.name, sheet, QStringLiteral("Escape on Colors"));
    desktop().screenshot(QStringLiteral("keys-back-on-background"));
    EXPECT_TRUE(warnings().isEmpty()) << qPrintable(warnings().join(QLatin1Char('\n')));
}

OVRIN_JOURNEYS_ON(LauncherJourney, Screen::laptop(), Screen::scale2());

// A file where the themes folder goes: Save on New Theme says why over the sheet, and the sheet
// stays with its edit once the alert is answered.
TEST_P(LauncherJourney, ASaveThatFailsKeepsTheSheetAndSaysWhy)
{
    const QString themes = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/ovrin/themes");
    QDir().mkpath(QFileInfo(themes).path());
    QFile blocker(themes);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString sheet = openNewTheme();
    desktop().key(QStringLiteral("End"));
    desktop().type(QStringLiteral(" of Mine"));
    click(QStringLiteral("push button"), QStringLiteral("Save"), sheet);
    waitFor(QStringLiteral("label"), QStringLiteral("The theme \u201cNew Theme of Mine\u201d was not saved."));
    waitFor(QStringLiteral("label"), QStringLiteral("The themes folder %1 is a file, not a folder.").arg(themes));
    desktop().screenshot(QStringLiteral("theme-not-saved"));
    desktop().key(QStringLiteral("Return"));
    waitUntil([&] { return !isShowing(QStringLiteral("label"), QStringLiteral("The theme \u201cNew Theme of Mine\u201d was not saved.")); },
              QStringLiteral("the alert answered"), 20);
    EXPECT_TRUE(desktop().windowTitles().contains(sheet)) << qPrintable(desktop().windowTitles().join(u'|'));
    // The cause gone, the same edit is saved.
    ASSERT_TRUE(QFile::remove(themes));
    click(QStringLiteral("push button"), QStringLiteral("Save"), sheet);
    waitForNoWindow(sheet);
    waitFor(QStringLiteral("push button"), QStringLiteral("New Theme of Mine"), launcher);
}

// On a screen without a window manager, as under a bare `xvfb-run`: a theme made on the Themes
// page, opened again, and deleted by Return on the alert's Delete. The alert and the sheet go,
// and the keys are back on the launcher at once, not on the screen's root until a click.
class ThemesWithoutWindowManagerJourney : public Journey {};

TEST_P(ThemesWithoutWindowManagerJourney, ConfirmingDeleteGivesTheKeysBackToTheWindow)
{
    moveToBareScreen();
    signInEarlier();
    launch();
    const QString launcher = QStringLiteral("Ovrin");
    waitForWindow(launcher);
    click(QStringLiteral("list item"), QStringLiteral("Themes"), launcher);
    click(QStringLiteral("push button"), QStringLiteral("Create New"), launcher);
    const QString sheet = QStringLiteral("New Theme");
    waitForWindow(sheet);
    click(QStringLiteral("push button"), QStringLiteral("Save"), sheet);
    waitForNoWindow(sheet);
    click(QStringLiteral("push button"), sheet, launcher);
    waitForWindow(sheet);
    keyTo(QStringLiteral("shift+Tab"), QStringLiteral("Delete"), sheet, 60);
    desktop().key(QStringLiteral("space"));
    waitFor(QStringLiteral("label"), QStringLiteral("Are you sure you want to delete 'New Theme'? This action cannot be undone."));
    desktop().key(QStringLiteral("Return"));
    waitForNoWindow(sheet);
    waitUntil([&] { return !focusedControl(launcher).isNull(); }, QStringLiteral("the keys back on the launcher after Delete"),
              20);
    EXPECT_FALSE(isShowing(QStringLiteral("push button"), sheet, launcher)) << "the theme is still shown";
    EXPECT_TRUE(warnings().isEmpty()) << qPrintable(warnings().join(QLatin1Char('\n')));
}

OVRIN_JOURNEYS_ON(ThemesWithoutWindowManagerJourney, Screen::laptop());

} // namespace ovrin::journeys

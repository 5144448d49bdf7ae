#include "Journey.h"

namespace ovrin::journeys {

class LauncherJourney : public Journey {
protected:
    static inline const QString launcher = QStringLiteral("Ovrin");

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
        const QRect frame = desktop().windowFrame(editor);
        const QRect client = desktop().windowGeometry(editor);
        const QRect launcherFrame = desktop().windowFrame(launcher);
        if (frame.isEmpty() || launcherFrame.isEmpty())
            fail(QStringLiteral("the windows \"%1\" and \"%2\" framed on the screen").arg(editor, launcher));
        const QPoint titleBar(frame.left() + 100, (frame.top() + client.top()) / 2);
        desktop().drag(titleBar, titleBar + QPoint(launcherFrame.right() + 10 - frame.left(), 0));
        waitUntil([&] { return desktop().windowFrame(editor).left() > launcherFrame.right(); },
                  QStringLiteral("the window \"%1\" beside the launcher").arg(editor));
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
    desktop().key(QStringLiteral("alt+Tab"));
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
    idle(1000);
    EXPECT_EQ(desktop().activeWindowTitle(), QStringLiteral("Closed Talk"));
}

OVRIN_JOURNEYS_ON(LauncherJourney, Screen::laptop(), Screen::scale2());

} // namespace ovrin::journeys

#include "Journey.h"


namespace ovrin::journeys {

// The menu bars as a person meets them: each window's own, and the keys that reach them.
class MenusJourney : public Journey {
protected:
    static inline const QString launcher = QStringLiteral("Ovrin");

    Accessible menuBar(const QString& window)
    {
        return waitFor([](const Accessible& object) { return object.role == QStringLiteral("menu bar"); },
                       QStringLiteral("a menu bar"), window);
    }

    // The titles the window's menu bar shows; one it hides has no place.
    QStringList titlesShown(const QString& window)
    {
        QStringList titles;
        for (const Accessible& title : menuBar(window).children)
            if (!title.extents.isEmpty())
                titles << title.name;
        return titles;
    }

    bool menuItemShowing(const QString& name)
    {
        return isShowing(QStringLiteral("menu item"), name);
    }
};

// Alt pressed and let go alone changes nothing a person can see or feel, as in the desktop's own
// applications: the menu bar looks as before (no title taken, no line under it) and Tab and
// Shift+Tab go on moving the focus. F10 opens the first menu with its first item taken; Right
// goes on to File, Escape closes it, and Return chooses its first item, New Presentation.
TEST_P(MenusJourney, AltAloneLeavesTheKeysAndF10OpensTheFirstMenu)
{
    signInEarlier();
    launch();
    waitForWindow(launcher);
    waitFor(QStringLiteral("push button"), QStringLiteral("Create New"), launcher);
    const Accessible bar = menuBar(launcher);
    // The bar and the strip under it, where a ring round a bar that took the keys shows.
    const QRect strip = bar.extents.adjusted(0, 0, 0, screenShown().pixels(6)) & QRect(QPoint(0, 0), screenShown().size);
    const QString before = shotAtRest(QStringLiteral("bar-before-alt"), strip);
    const Accessible focused = focusedControl(launcher);
    ASSERT_FALSE(focused.isNull()) << "the launcher opens with the keys in a control";

    desktop().key(QStringLiteral("alt"));
    // A check that Alt alone changes nothing, so nothing to wait for: a change that would come is
    // given the time to show.
    pause(500);
    const QString after = desktop().screenshot(QStringLiteral("bar-after-alt"), strip);
    EXPECT_EQ(Desktop::differingPixels(before, after), 0)
        << "the menu bar and the line under it look the same after Alt alone (bar-before-alt.png, bar-after-alt.png)";
    EXPECT_FALSE(menuItemShowing(QStringLiteral("Settings…"))) << "no menu opened by Alt alone";
    EXPECT_TRUE(focusedControl(launcher).isSameAs(focused)) << "the keys left where they were by Alt alone";

    desktop().key(QStringLiteral("Tab"));
    Accessible next;
    expectSoon(
        [&] {
            next = focusedControl(launcher);
            return !next.isNull() && !next.isSameAs(focused) && !bar.extents.intersects(next.extents);
        },
        QStringLiteral("Tab after Alt alone to move the focus on from the %1 \"%2\" to another control, not into "
                       "the menu bar")
            .arg(focused.role, focused.name));
    desktop().key(QStringLiteral("shift+Tab"));
    expectSoon([&] { return focusedControl(launcher).isSameAs(focused); },
               QStringLiteral("Shift+Tab to bring the focus back to the %1 \"%2\"").arg(focused.role, focused.name));

    desktop().key(QStringLiteral("F10"));
    waitUntil([&] { return menuItemShowing(QStringLiteral("Check for Updates…")); },
              QStringLiteral("F10 to open the first menu, Ovrin"), 10);
    desktop().screenshot(QStringLiteral("f10-first-menu"));
    desktop().key(QStringLiteral("Right"));
    waitUntil([&] { return menuItemShowing(QStringLiteral("New Presentation")) && !menuItemShowing(QStringLiteral("Check for Updates…")); },
              QStringLiteral("Right to go on from the Ovrin menu to the File menu"), 10);
    desktop().key(QStringLiteral("Escape"));
    waitUntil([&] { return !menuItemShowing(QStringLiteral("New Presentation")); },
              QStringLiteral("Escape to close the File menu"), 10);
    expectSoon([&] { return focusedControl(launcher).isSameAs(focused); },
               QStringLiteral("the keys back in the %1 \"%2\" once the menu closed").arg(focused.role, focused.name));

    desktop().key(QStringLiteral("F10"));
    waitUntil([&] { return menuItemShowing(QStringLiteral("Check for Updates…")); }, QStringLiteral("F10 again"), 10);
    desktop().key(QStringLiteral("Right"));
    waitUntil([&] { return menuItemShowing(QStringLiteral("New Presentation")); }, QStringLiteral("the File menu"), 10);
    desktop().key(QStringLiteral("Return"));
    waitForWindow(QStringLiteral("New Presentation"));
    desktop().key(QStringLiteral("Escape"));
    waitForNoWindow(QStringLiteral("New Presentation"));
}

// Each window's menu bar holds that window's menus whichever window is active: the editor's
// keeps Insert and Play while the launcher is in front, the launcher's never shows them. A
// click on the editor's Insert from the launcher opens it, its items ready.
TEST_P(MenusJourney, EachWindowsMenuBarShowsItsOwnMenus)
{
    signInEarlier();
    openSamplePresentation(QStringLiteral("Own Menus Talk"));
    const QString editor = QStringLiteral("Own Menus Talk");
    waitFor(QStringLiteral("push button"), QStringLiteral("Create New"), launcher);
    const QStringList shared{"Ovrin", "File", "Edit", "View", "Help"};
    const QStringList editors{"Ovrin", "File", "Edit", "View", "Insert", "Play", "Help"};

    focusWindow(editor);
    EXPECT_EQ(titlesShown(editor), editors) << "the editor's bar, the editor in front";
    EXPECT_EQ(titlesShown(launcher), shared) << "the launcher's bar, the editor in front";

    // The editor fills the screen: Alt+Tab brings the launcher back in front of it.
    switchWindowByKeys();
    waitForWindow(launcher);
    // A check that the bars stay as they were, so nothing to wait for: a change that would come
    // with the window in front is given the time to show.
    pause(300);
    EXPECT_EQ(titlesShown(launcher), shared) << "the launcher's bar, the launcher in front";
    EXPECT_EQ(titlesShown(editor), editors) << "the editor's bar, the launcher in front";
    desktop().screenshot(QStringLiteral("launcher-in-front"));

    // The sample opens in arc mode, where Insert offers its sections.
    Accessible insert;
    for (const Accessible& title : menuBar(editor).children)
        if (title.name == QStringLiteral("Insert"))
            insert = title;
    desktop().click(expectWhole(insert).centre());
    waitFor(QStringLiteral("menu item"), QStringLiteral("Section"));
    expectSoon([&] { return waitFor(QStringLiteral("menu item"), QStringLiteral("Section")).has(AtSpi::stateEnabled); },
               QStringLiteral("Insert > Section ready to use once the editor's Insert is clicked"));
    desktop().screenshot(QStringLiteral("editor-insert-open"));
    desktop().key(QStringLiteral("Escape"));
    waitForWindow(editor);
}

// An editor drafting its arc hides Insert and Play from its own bar alone: another editor's bar
// keeps them, in front or not, and the drafting editor's come back once it leaves the writing.
TEST_P(MenusJourney, DraftingHidesInsertAndPlayFromItsOwnEditorsBarAlone)
{
    signInEarlier();
    openSamplePresentation(QStringLiteral("Steady Talk"));
    const QString steady = QStringLiteral("Steady Talk");
    const QString drafting = QStringLiteral("Drafting Talk");
    const QString path = documents() + QStringLiteral("/Drafting Talk.ovrn");
    writeSamplePresentation(path, drafting, Arc::empty);
    EXPECT_EQ(launchAndWait({path}), 0);
    waitForWindow(drafting);
    const QStringList shared{"Ovrin", "File", "Edit", "View", "Help"};
    const QStringList editors{"Ovrin", "File", "Edit", "View", "Insert", "Play", "Help"};
    EXPECT_EQ(titlesShown(drafting), editors) << "before the writing opens";

    click(QStringLiteral("push button"), QStringLiteral("Write ideas"), drafting);
    waitFor(QStringLiteral("text"), QStringLiteral("Start your story"), drafting);
    expectSoon([&] { return titlesShown(drafting) == shared; },
               QStringLiteral("Insert and Play gone from the bar of the editor writing its ideas"));
    EXPECT_EQ(titlesShown(steady), editors) << "the other editor's bar, behind";
    desktop().screenshot(QStringLiteral("drafting-bar"));

    // The other editor in front: each bar as before.
    switchWindowByKeys();
    // The bars stay as they were: a change that would come is given the time to show.
    pause(300);
    EXPECT_EQ(titlesShown(drafting), shared) << "the drafting editor's bar, behind";
    EXPECT_EQ(titlesShown(steady), editors) << "the other editor's bar";

    switchWindowByKeys();
    waitForWindow(drafting);
    click(QStringLiteral("push button"), QStringLiteral("Return to the empty arc placeholder"), drafting);
    expectSoon([&] { return titlesShown(drafting) == editors; },
               QStringLiteral("Insert and Play back in the editor's bar once the writing is cancelled"));
}

// File > Close Window, by its keys (Ctrl+W), closes the window in front as its close button
// does: an edited editor asks, and each answer holds (Escape keeps the window and its changes,
// Save writes them and closes it, Don't Save closes it and leaves the file as it was). It closes
// Settings and the help window too, and Escape closes the help window as it closes Settings.
TEST_P(MenusJourney, CloseWindowByItsKeys)
{
    signInEarlier();
    const QString editor = QStringLiteral("Closing Talk");
    const QString path = openSamplePresentation(editor);
    const QString question = QStringLiteral("Do you want to save the changes?");
    const auto closeAsked = [&] {
        addHookSection(editor);
        desktop().key(QStringLiteral("ctrl+w"));
        waitFor(QStringLiteral("label"), question);
    };
    const auto answered = [&] {
        waitUntil([&] { return !isShowing(QStringLiteral("label"), question); }, QStringLiteral("the question answered"));
    };

    closeAsked();
    desktop().key(QStringLiteral("Escape"));
    answered();
    waitForWindow(editor + QLatin1Char('*'));
    const QString before = packageText(path);

    desktop().key(QStringLiteral("ctrl+w"));
    waitFor(QStringLiteral("label"), question);
    click(QStringLiteral("push button"), QStringLiteral("Save"));
    waitForNoWindow(editor);
    const QString saved = packageText(path);
    EXPECT_NE(saved, before) << "Save did not write the changes";

    launch({path});
    waitForWindow(editor);
    closeAsked();
    click(QStringLiteral("push button"), QStringLiteral("Don't Save"));
    waitForNoWindow(editor);
    EXPECT_EQ(packageText(path), saved) << "Don't Save wrote the changes";

    focusWindow(launcher);
    desktop().key(QStringLiteral("ctrl+comma"));
    waitForWindow(QStringLiteral("Settings"));
    desktop().key(QStringLiteral("ctrl+w"));
    waitForNoWindow(QStringLiteral("Settings"));

    const QString help = QStringLiteral("Ovrin Help");
    for (const QString& keys : {QStringLiteral("ctrl+w"), QStringLiteral("Escape")}) {
        waitForWindow(launcher);
        chooseMenuItem(launcher, QStringLiteral("Help"), QStringLiteral("Where to Start"));
        waitForWindow(help);
        desktop().key(keys);
        waitForNoWindow(help);
    }
    EXPECT_TRUE(programRunning());
}

OVRIN_JOURNEYS_ON(MenusJourney, Screen::laptop(), Screen::scale2());

} // namespace ovrin::journeys

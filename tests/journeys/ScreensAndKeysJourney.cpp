#include "Journey.h"

#include <QImage>

#include <algorithm>

namespace ovrin::journeys {

// What new users met on a laptop, on a display at scale 2 and with the keyboard alone: typing
// that went nowhere, controls out of reach, windows running past a smaller screen, keys that
// did nothing. Each journey here is one such road, told the way the person met it.
class ScreensAndKeys : public Journey {
protected:
    // The text blocks and windows on the screen now: a stray key must add neither.
    int blockCount(const QString& window)
    {
        int count = 0;
        for (const Accessible& top : screen().children)
            if (top.name == window || top.name == window + QLatin1Char('*'))
                for (const Accessible* object : top.flatten())
                    count += object->role == QStringLiteral("filler") && !object->name.isEmpty() ? 1 : 0;
        return count;
    }

    // Whether a text block or its field at the point holds the words.
    bool blockHolds(QPoint at, const QString& words, const QString& window)
    {
        for (const Accessible& top : screen().children) {
            if (top.name != window && top.name != window + QLatin1Char('*'))
                continue;
            for (const Accessible* object : top.flatten())
                if (object->showing() && object->extents.contains(at)
                    && (object->name.contains(words)
                        || (object->role == QStringLiteral("text") && textOf(*object).contains(words))))
                    return true;
        }
        return false;
    }

    // Every window of the program lies wholly on the screen, frame and all.
    void expectWindowsOnTheScreen(const QStringList& titles)
    {
        const QRect screenArea(QPoint(0, 0), screenShown().size);
        for (const QString& title : titles) {
            QRect frame;
            waitUntil([&] { return !(frame = desktop().windowFrame(title)).isEmpty(); },
                      QStringLiteral("the window \"%1\" framed on the screen").arg(title));
            expectSoon([&] { return screenArea.contains(desktop().windowFrame(title)); },
                       QStringLiteral("the window \"%1\" opened again to fit the %2 x %3 screen, but its frame is "
                                      "%4 x %5 at %6, %7")
                           .arg(title).arg(screenArea.width()).arg(screenArea.height())
                           .arg(frame.width()).arg(frame.height()).arg(frame.x()).arg(frame.y()),
                       5);
        }
    }
};

// One click on a text block that is not being edited, then typing: the words land in the block,
// also when going straight from one block into another; no key inserts a block or opens the
// image chooser ("t" and "i" are the Insert menu's keys).
TEST_P(ScreensAndKeys, TypingAfterOneClickOnATextBlockLandsInIt)
{
    signInEarlier();
    openSamplePresentation(QStringLiteral("Click Talk"));
    const QString window = QStringLiteral("Click Talk");
    enterSlidesMode(window);
    const int blocks = blockCount(window);
    const QStringList windows = desktop().windowTitles();

    for (const QString& text : {QStringLiteral("Why stories stick"), QStringLiteral("Open with the question everyone has.")}) {
        const Accessible block = expectWhole(waitFor(QStringLiteral("filler"), text, window));
        desktop().click(block.centre());
        type(QStringLiteral(" this"), block.centre());
        expectSoon([&] { return blockHolds(block.centre(), QStringLiteral("this"), window); },
                   QStringLiteral("the word \"this\", typed after one click on the text block \"%1\", in that block")
                       .arg(text));
        expectSoon([&] { return blockCount(window) == blocks; },
                   QStringLiteral("no new block after typing into \"%1\" (there were %2 blocks)").arg(text).arg(blocks), 2);
        expectSoon([&] { return desktop().windowTitles().size() <= windows.size(); },
                   QStringLiteral("no image chooser or other window opened by typing into \"%1\"").arg(text), 2);
        // Back to where the next click starts: no window but the editor in front.
        for (const QString& title : desktop().windowTitles())
            if (!windows.contains(title) && !windows.contains(title + QLatin1Char('*')) && title != window + QLatin1Char('*'))
                desktop().key(QStringLiteral("Escape"));
        focusWindow(window);
    }
}

// At the editor's least room, a 1366 x 768 laptop or 1440 points at scale 2 with both side
// panels shown, every control of the slides toolbars can be reached: seen whole, or brought in
// by the wheel over its row, and it works when clicked.
TEST_P(ScreensAndKeys, EverySlidesToolbarControlCanBeReachedWithBothPanelsShown)
{
    signInEarlier();
    openSamplePresentation(QStringLiteral("Toolbar Talk"));
    const QString window = QStringLiteral("Toolbar Talk");
    enterSlidesMode(window);
    // Both side panels: the slides sidebar and the Director.
    waitFor([](const Accessible& object) { return object.name == QStringLiteral("Slide") && object.role == QStringLiteral("filler"); },
            QStringLiteral("a slide thumbnail in the sidebar"), window);
    waitFor(QStringLiteral("check box"), QStringLiteral("Director"), window);

    // The insert row: a table, whose own toolbar comes up with it.
    click(QStringLiteral("push button"), QStringLiteral("Insert content"), window);
    desktop().click(reach(QStringLiteral("push button"), QStringLiteral("Insert Table"), window).centre());
    // Two by two: the second cell of the picker's second row of eight.
    const Accessible picker = expectWhole(waitFor(QStringLiteral(""), QStringLiteral("Table size")));
    const int padding = screenShown().pixels(12);
    const double stride = (picker.extents.width() - 2.0 * padding) / 8;
    desktop().click(picker.extents.topLeft() + QPoint(padding + int(stride * 1.5), padding + int(stride * 1.5)));
    for (const QString& control :
         {QStringLiteral("Add Row"), QStringLiteral("Remove Row"), QStringLiteral("Add Column"), QStringLiteral("Remove Column"),
          QStringLiteral("Enable Header"), QStringLiteral("Disable Header"), QStringLiteral("Enable Stub"),
          QStringLiteral("Disable Stub"), QStringLiteral("Align Left"), QStringLiteral("Align Center"),
          QStringLiteral("Align Right")})
        reach(QStringLiteral("push button"), control, window);
    desktop().click(reach(QStringLiteral("push button"), QStringLiteral("Delete Block"), window).centre());
    // The table and its toolbar go.
    waitUntil([&] { return !isShowing(QStringLiteral("push button"), QStringLiteral("Add Row"), window); },
              QStringLiteral("Delete Block to take the table away"), 10);

    // The slide's own toolbar: its colour and Delete Slide, which takes the slide away.
    focusWindow(window);
    desktop().key(QStringLiteral("Escape"));
    reach(QStringLiteral("push button"), QStringLiteral("Slide Color"), window);
    desktop().click(reach(QStringLiteral("push button"), QStringLiteral("Delete Slide"), window).centre());
    click(QStringLiteral("push button"), QStringLiteral("Delete"));
    waitUntil([&] { return !isShowing(QStringLiteral("filler"), QStringLiteral("Why stories stick"), window); },
              QStringLiteral("Delete Slide to take the first slide away"), 10);
}

// Arc drafting's question card keeps Skip and Next whole in view, and Next goes on.
TEST_P(ScreensAndKeys, TheArcQuestionCardKeepsSkipAndNextInView)
{
    signInEarlier();
    openSamplePresentation(QStringLiteral("Card Talk"), Arc::empty);
    const QString window = QStringLiteral("Card Talk");
    draftArcUpToTheQuestions(window);
    expectWhole(waitFor(QStringLiteral("push button"), QStringLiteral("Skip"), window));
    click(QStringLiteral("push button"), QStringLiteral("Try it this week"), window);
    click(QStringLiteral("push button"), QStringLiteral("Next"), window);
    waitFor(QStringLiteral("label"), QStringLiteral("2 of 2"), window, 10);
}

// The launcher used on a 1600 x 1000 screen opens inside this one the next time; the editor
// used on this screen opens inside a 1024 x 600 one, the first time and the second (the same
// home, the same scale), as a new window would.
TEST_P(ScreensAndKeys, WindowsOpenedAgainOnASmallerScreenFitIt)
{
    signInEarlier();
    const qreal scale = screenShown().scale;
    moveToScreen({"large_1600x1000", QSize(1600, 1000) * scale, scale});
    launch();
    waitForWindow(QStringLiteral("Ovrin"));
    chooseMenuItem(QStringLiteral("Ovrin"), QStringLiteral("Ovrin"), QStringLiteral("Quit Ovrin"));
    waitUntilProgramEnds();
    moveToScreen(GetParam());
    launch();
    waitForWindow(QStringLiteral("Ovrin"));
    expectWindowsOnTheScreen({QStringLiteral("Ovrin")});
    chooseMenuItem(QStringLiteral("Ovrin"), QStringLiteral("Ovrin"), QStringLiteral("Quit Ovrin"));
    waitUntilProgramEnds();

    const QString path = openSamplePresentation(QStringLiteral("Restore Talk"));
    const QString window = QStringLiteral("Restore Talk");
    for (int start = 1; start <= 2; ++start) {
        waitFor(QStringLiteral("push button"), QStringLiteral("Create New"), QStringLiteral("Ovrin"));
        chooseMenuItem(window, QStringLiteral("Ovrin"), QStringLiteral("Quit Ovrin"));
        waitUntilProgramEnds();
        moveToScreen({"small_1024x600", QSize(1024, 600) * scale, scale});
        launch({path});
        waitForWindow(window);
        expectWindowsOnTheScreen({window, QStringLiteral("Ovrin")});
    }
}

// With the keyboard alone: Escape closes Settings and cancels the New Presentation window, Alt
// with a menu's underlined letter opens it, and Tab moves a focus the person can follow.
TEST_P(ScreensAndKeys, TheKeyboardAloneClosesOpensAndMovesThroughTheEditor)
{
    signInEarlier();
    openSamplePresentation(QStringLiteral("Keys Talk"));
    const QString window = QStringLiteral("Keys Talk");
    const auto closeLeftOpen = [&](const QString& title) {
        if (desktop().windowTitles().contains(title)) {
            focusWindow(title);
            desktop().key(QStringLiteral("alt+F4"));
            waitForNoWindow(title);
        }
    };

    // Opens a window by its shortcut and expects Escape to take it away again.
    const auto escapeCloses = [&](const QString& shortcut, const QString& title, const QString& what) {
        focusWindow(window);
        desktop().key(shortcut);
        waitForWindow(title);
        desktop().key(QStringLiteral("Escape"));
        expectSoon([&] { return !desktop().windowTitles().contains(title); }, what);
        closeLeftOpen(title);
    };
    escapeCloses(QStringLiteral("ctrl+comma"), QStringLiteral("Settings"), QStringLiteral("Escape to close Settings"));
    escapeCloses(QStringLiteral("ctrl+n"), QStringLiteral("New Presentation"),
                 QStringLiteral("Escape to cancel the New Presentation window"));

    focusWindow(window);
    desktop().key(QStringLiteral("alt+f"));
    expectSoon([&] { return isShowing(QStringLiteral("menu item"), QStringLiteral("New Presentation")); },
               QStringLiteral("Alt+F to open the File menu"));
    desktop().key(QStringLiteral("Escape"));
    desktop().key(QStringLiteral("Escape"));

    // Each control Tab reaches looks different while it has the focus than once Tab moves on.
    focusWindow(window);
    Accessible before = focusedControl(window);
    QString focusedShot;
    for (int press = 1; press <= 4; ++press) {
        desktop().key(QStringLiteral("Tab"));
        Accessible now;
        if (!expectSoon(
                [&] {
                    now = focusedControl(window);
                    return !now.isNull() && !now.isSameAs(before);
                },
                QStringLiteral("Tab (press %1) to move the focus to another control, from \"%2\"")
                    .arg(press).arg(before.isNull() ? QStringLiteral("nothing") : before.role + QLatin1Char(' ') + before.name)))
            break;
        if (!focusedShot.isEmpty()) {
            const QRect ring = before.extents.adjusted(-4, -4, 4, 4) & QRect(QPoint(0, 0), screenShown().size);
            const QString left = QStringLiteral("tab-%1-left").arg(press - 1);
            expectSoon(
                [&] { return Desktop::differingPixels(focusedShot, desktop().screenshot(left, ring)) > 0; },
                QStringLiteral("to see where the focus is, but the %1 \"%2\" looks the same with the focus (%3) as "
                               "without it (%4.png beside it)")
                    .arg(before.role, before.name, focusedShot, left),
                3);
        }
        now = expectWhole(now);
        // Buttons and boxes; a field shows its caret, a canvas its own way.
        static const QStringList framed{QStringLiteral("push button"), QStringLiteral("toggle button"),
                                        QStringLiteral("check box"), QStringLiteral("radio button"),
                                        QStringLiteral("page tab")};
        focusedShot = framed.contains(now.role)
            ? desktop().screenshot(QStringLiteral("tab-%1-focused").arg(press),
                                   now.extents.adjusted(-4, -4, 4, 4) & QRect(QPoint(0, 0), screenShown().size))
            : QString();
        before = now;
    }
}

// Right after the welcome step's Start, the keys typed land in the e-mail field.
TEST_P(ScreensAndKeys, OnboardingTakesTheEmailTypedRightAfterStart)
{
    launch();
    waitForLog(QStringLiteral("[AppDelegate] Welcome Animation complete - onboarding now visible"));
    // With the keyboard alone: the welcome's Start holds the keys once the curtains are open.
    waitFor(QStringLiteral("push button"), QStringLiteral("Start"));
    desktop().key(QStringLiteral("space"));
    const Accessible email = type(QStringLiteral("ada@example.com"), waitFor(QStringLiteral("text"), QStringLiteral("Email")));
    waitUntil([&] { return textOf(email).contains(QStringLiteral("ada@example.com")); },
              QStringLiteral("the address typed right after Start in the Email field"), 10);
}

// Onboarding on a 1024 x 600 screen: the badge step shows the badge whole, its bottom clear of
// the bar under it, and Continue goes on.
TEST_P(ScreensAndKeys, TheBadgeStepShowsTheBadgeWholeOnASmallScreen)
{
    const qreal scale = screenShown().scale;
    moveToScreen({"small_1024x600", QSize(1024, 600) * scale, scale});
    launch();
    waitForLog(QStringLiteral("[AppDelegate] Welcome Animation complete - onboarding now visible"));
    onboardUpToTheBadge(QStringLiteral("ada@example.com"), QStringLiteral("Ada Lovelace"));

    const Accessible heading = expectWhole(waitFor(QStringLiteral("label"), QStringLiteral("Here’s your badge.")));
    const Accessible card = waitFor(QString(), QStringLiteral("Ada Lovelace"));
    expectWhole(waitFor(QStringLiteral("push button"), QStringLiteral("Share")));
    // The step's animations ended: the screen at rest.
    const QImage shot(shotAtRest(QStringLiteral("badge-step")));
    // The bar's white card: from the heading up to where the white ends.
    const int x = card.centre().x();
    int barTop = heading.extents.top() - 1;
    while (barTop > 0 && shot.pixelColor(x, barTop - 1).lightness() > 235)
        --barTop;
    // The badge's face is bright; the backdrop and the badge's shadow on it are dark.
    const auto faceIn = [&](int top, int bottom) {
        int count = 0;
        for (int y = std::max(0, top); y < bottom; ++y)
            for (int dx = -screenShown().pixels(50); dx <= screenShown().pixels(50); ++dx)
                count += shot.pixelColor(x + dx, y).value() > 110;
        return count;
    };
    EXPECT_EQ(faceIn(barTop - screenShown().pixels(3), barTop), 0)
        << "the badge ends above the bar (at " << barTop << "), not behind it (badge-step.png)";
    EXPECT_GT(faceIn(barTop - screenShown().pixels(30), barTop - screenShown().pixels(6)), 0)
        << "the badge's bottom shows just above the bar (badge-step.png)";
    EXPECT_GE(card.extents.top(), 0);

    click(QStringLiteral("push button"), QStringLiteral("Continue"));
    waitFor(QStringLiteral("label"), QStringLiteral("So, when are you speaking?"));
}

OVRIN_JOURNEYS_ON(ScreensAndKeys, Screen::laptop(), Screen::scale2());

// On a screen without a window manager, as under a bare `xvfb-run`: Return on Delete Slide's alert
// takes the slide away and leaves the keys in the presentation's window, not on the screen's root
// until a click: Ctrl+Z there brings the slide back.
class AlertsWithoutWindowManager : public Journey {};

TEST_P(AlertsWithoutWindowManager, ConfirmingDeleteGivesTheKeysBackToTheWindow)
{
    moveToBareScreen();
    signInEarlier();
    openSamplePresentation(QStringLiteral("Bare Talk"));
    const QString window = QStringLiteral("Bare Talk");
    enterSlidesMode(window);
    // The slide's own toolbar, once no block is selected.
    desktop().key(QStringLiteral("Escape"));
    desktop().click(reach(QStringLiteral("push button"), QStringLiteral("Delete Slide"), window).centre());
    waitFor(QStringLiteral("label"), QStringLiteral("Are you sure you want to delete this slide?"));
    desktop().key(QStringLiteral("Return"));
    waitUntil([&] { return !isShowing(QStringLiteral("filler"), QStringLiteral("Why stories stick"), window); },
              QStringLiteral("Delete to take the first slide away"), 10);
    // The keys reach the window: Ctrl+Z brings the slide back.
    desktop().key(QStringLiteral("ctrl+z"));
    waitFor(QStringLiteral("filler"), QStringLiteral("Why stories stick"), window, 20);
}

OVRIN_JOURNEYS_ON(AlertsWithoutWindowManager, Screen::laptop());

} // namespace ovrin::journeys

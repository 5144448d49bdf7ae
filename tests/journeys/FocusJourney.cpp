#include "Journey.h"

#include <QColor>
#include <QImage>

#include <algorithm>
#include <utility>

namespace ovrin::journeys {

// Where the keyboard focus is shows only to a person who moves it with the keyboard: a ring
// round the control Tab reached, never round a container, and none after the mouse did
// something (a clicked button that hides itself hands the focus on, yet nothing was pressed
// on the keyboard).
class FocusJourney : public Journey {
protected:
    // How many pixels in the colour of a focus ring lie along the object's edge, where a ring
    // is drawn: just outside it (the ring around a control) and just inside (a button's own).
    int ringPixels(const Accessible& object, const QString& shot)
    {
        const int band = screenShown().pixels(3);
        const QRect outer = object.extents.adjusted(-band, -band, band, band) & QRect(QPoint(0, 0), screenShown().size);
        const QRect inner = object.extents.adjusted(band, band, -band, -band).translated(-outer.topLeft());
        return Journey::ringPixels(QImage(desktop().screenshot(shot, outer)), inner);
    }

    void expectNoRing(const QString& role, const QString& name, const QString& after, const QString& window)
    {
        const Accessible object = waitFor(role, name, window);
        // A check that no ring comes, so nothing to wait for: a ring that would come (a repaint,
        // the focus handed on) is given the time to show.
        pause(500);
        const QString shot = QStringLiteral("no-ring-%1").arg(++m_rings);
        const int pixels = ringPixels(object, shot);
        EXPECT_EQ(pixels, 0) << qPrintable(QStringLiteral("no focus ring round the %1 \"%2\" after %3, but %4 pixels of "
                                                          "one show (%5.png)")
                                               .arg(role, name, after).arg(pixels).arg(shot));
    }

    // Whatever holds the keys after the action, no ring shows round it. A control can wear the
    // ring's colour of its own (the active mode's gradient), so what counts is what goes when a
    // click on an empty part of the window (`empty`, a point on the screen) takes the keys away.
    void expectNoRingOnTheFocus(const QString& after, const QString& window, QPoint empty)
    {
        // A check that no ring comes, so nothing to wait for: a ring that would come is given
        // the time to show.
        pause(500);
        const Accessible focus = focusedControl(window);
        if (focus.isNull())
            return;
        const QString shot = QStringLiteral("no-ring-%1").arg(++m_rings);
        const int pixels = ringPixels(focus, shot);
        if (pixels == 0)
            return;
        desktop().click(empty);
        expectSoon([&] { return !focusedControl(window).isSameAs(focus); },
                   QStringLiteral("the keys leave the %1 \"%2\" with a click on an empty part of the window")
                       .arg(focus.role, focus.name),
                   5);
        const int resting = ringPixels(focus, shot + QStringLiteral("-resting"));
        EXPECT_LE(pixels - resting, 4) << qPrintable(
            QStringLiteral("no focus ring after %1, but %2 pixels of one show round the %3 \"%4\" (%5.png, against "
                           "%5-resting.png)")
                .arg(after).arg(pixels - resting).arg(focus.role, focus.name, shot));
    }

    void expectRing(const Accessible& object, const QString& after)
    {
        const QString shot = QStringLiteral("ring-%1").arg(++m_rings);
        expectSoon([&] { return ringPixels(object, shot) > object.extents.width(); },
                   QStringLiteral("a focus ring round the %1 \"%2\" after %3 (%4.png)")
                       .arg(object.role, object.name, after, shot),
                   5);
    }

    // Pixels of the ring's colour just outside a rectangle on the screen, where a ring round it
    // runs; what is inside (a control filled with the accent) does not count, nor what lies
    // in `except` (the ring of a part of it).

    // How much of each side of a shape a ring runs along, 0 to 1.
    struct Sides {
        double top = 0, bottom = 0, left = 0, right = 0;
        bool whole() const { return std::min({top, bottom, left, right}) >= 0.9; }
        QString text() const
        {
            return QStringLiteral("top %1, bottom %2, left %3, right %4")
                .arg(top, 0, 'f', 2).arg(bottom, 0, 'f', 2).arg(left, 0, 'f', 2).arg(right, 0, 'f', 2);
        }
    };

    // How much of each side of `shape` (on the screen) the ring runs along: where a line of
    // pixels as thick as the ring, within a few pixels of the edge on either side, changes
    // clearly when a click on an empty part of the window (`empty`) takes the ring away. So a
    // ring counts wherever it runs, outside the control or along the inside of its edge, over
    // any colour; a faint or thin edge does not.
    // The corners (`corner` pixels in from the ends of the top and bottom, `sideCorner` of the
    // sides) are left out. The keyboard is no longer in use afterwards.
    Sides ringSides(const QRect& shape, QPoint empty, int corner, int sideCorner = -1)
    {
        if (sideCorner < 0)
            sideCorner = corner;
        const int band = screenShown().pixels(4);
        const QRect area = shape.adjusted(-band, -band, band, band) & QRect(QPoint(0, 0), screenShown().size);
        // The pointer rests where it clicks, so nothing under it changes between the pictures.
        desktop().moveMouse(empty);
        const QString shot = QStringLiteral("ring-%1").arg(++m_rings);
        // Ringed: something of the ring's colour round the shape (which a control wearing that
        // colour of its own shows already), and the picture at rest.
        const QRect inner = shape.adjusted(band, band, -band, -band).translated(-area.topLeft());
        for (Deadline deadline(5000); !deadline.hasExpired(); idle(100))
            if (Journey::ringPixels(QImage(desktop().screenshot(shot, area)), inner) > 0)
                break;
        const QImage ringed(shotAtRest(shot, area));
        desktop().click(empty);
        // Resting: changed by the click, and at rest.
        const QImage resting(shotAtRest(shot + QStringLiteral("-resting"), area, ringed));
        if (ringed.size() != resting.size())
            return {};
        // A pixel of the ring stands out from what it covers: the ring over a light window
        // changes a pixel by about 250 (the three channels' differences added), a faint line by
        // half that.
        const auto changed = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= ringed.width() || y >= ringed.height())
                return false;
            const QColor a = ringed.pixelColor(x, y);
            const QColor b = resting.pixelColor(x, y);
            return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) > 160;
        };
        // A line as thick as the ring's (2 points) crosses the band there.
        const int thickness = screenShown().pixels(2);
        const QRect local = shape.translated(-area.topLeft());
        const auto covered = [&](bool horizontal, int at) {
            const int from = horizontal ? local.left() + corner : local.top() + sideCorner;
            const int to = horizontal ? local.right() - corner : local.bottom() - sideCorner;
            if (to < from)
                return 0.0;
            int hits = 0;
            for (int along = from; along <= to; ++along) {
                int line = 0;
                for (int across = at - band; across <= at + band; ++across)
                    line += horizontal ? changed(along, across) : changed(across, along);
                hits += line >= thickness;
            }
            return double(hits) / (to - from + 1);
        };
        return {covered(true, local.top()), covered(true, local.bottom()), covered(false, local.left()),
                covered(false, local.right())};
    }

    void expectWholeRing(const QRect& shape, const QString& what, QPoint empty, int corner, int sideCorner = -1)
    {
        const Sides sides = ringSides(shape, empty, corner, sideCorner);
        EXPECT_TRUE(sides.whole()) << qPrintable(QStringLiteral("a ring whole on all four sides round %1; it runs along "
                                                                "%2 of them (ring-%3.png against ring-%3-resting.png)")
                                                     .arg(what, sides.text())
                                                     .arg(m_rings));
    }

    // Pixels of the ring's colour anywhere in a part of the screen.
    int ringPixelsIn(const QRect& part, const QString& shot)
    {
        const QImage image(desktop().screenshot(shot, part & QRect(QPoint(0, 0), screenShown().size)));
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += isRingColour(image.pixelColor(x, y));
        return count;
    }

    // The slide thumbnails of the window, top to bottom, showing or scrolled away.
    QList<Accessible> thumbnails(const QString& window)
    {
        QList<Accessible> found;
        for (const Accessible& top : screen().children)
            if (top.name == window || top.name == window + QLatin1Char('*'))
                for (const Accessible* object : top.flatten())
                    if (object->name == QStringLiteral("Slide") && object->role != QStringLiteral("push button")
                        && !object->extents.isEmpty())
                        found << *object;
        std::sort(found.begin(), found.end(), [](const Accessible& a, const Accessible& b) { return a.extents.top() < b.extents.top(); });
        return found;
    }

    // Where the slides sidebar's main-idea card ends on the screen: 12 points below its idea.
    int mainIdeaCardBottom(const QString& idea, const QString& window)
    {
        return waitFor(QStringLiteral("label"), idea, window).extents.bottom() + screenShown().pixels(12);
    }

    // A control a person acts on; a scroll area, strip or pane is not one. The slides editor's
    // own places are: the slides list, the slide canvas and each block on it.
    static bool isControl(const Accessible& object)
    {
        static const QStringList roles{QStringLiteral("push button"), QStringLiteral("toggle button"),
                                       QStringLiteral("check box"), QStringLiteral("radio button"),
                                       QStringLiteral("text"), QStringLiteral("combo box"),
                                       QStringLiteral("spin button"), QStringLiteral("slider"),
                                       QStringLiteral("page tab"), QStringLiteral("list")};
        const bool editorPlace = object.role == QStringLiteral("filler")
                                 && (object.name == QStringLiteral("Slides") || object.name == QStringLiteral("Slide canvas")
                                     || object.name.endsWith(QStringLiteral(" block")));
        return roles.contains(object.role) || editorPlace;
    }

    // The showing object of any window of the program that has the keys (null when none).
    Accessible focusedAnywhere()
    {
        for (const Accessible& top : screen().children)
            for (const Accessible* object : top.flatten())
                if (object != &top && object->showing() && object->has(AtSpi::stateFocused))
                    return *object;
        return {};
    }

    // Ctrl+2 to slides mode; the tip that comes up the first time answered by the keys: Tab to
    // its Start from Scratch, Space. A shortcut works only in the window the program itself
    // holds as active, which a busy machine makes it do well after the window manager put the
    // window in front: Ctrl+2 goes once the program says its window is active, and again only
    // where the program says it did not take it.
    void enterSlidesModeByKeys(const QString& window)
    {
        const QString taken = QStringLiteral("[CommandCoordinator] Dispatching: toggleEditorMode");
        const QString refused = QStringLiteral("[CommandCoordinator] Cannot toggle editor mode");
        for (int press = 0;; ++press) {
            waitUntil(
                [&] {
                    for (const Accessible& top : screen().children)
                        if ((top.name == window || top.name == window + QLatin1Char('*')) && top.has(AtSpi::stateActive))
                            return true;
                    return false;
                },
                QStringLiteral("the program holding \"%1\" as its active window").arg(window), 20);
            const int takes = logCount(taken);
            const int refusals = logCount(refused);
            desktop().key(QStringLiteral("ctrl+2"));
            waitUntil([&] { return logCount(taken) > takes || logCount(refused) > refusals; },
                      QStringLiteral("Ctrl+2 taken (\"%1\") or refused (\"%2\")").arg(taken, refused), 20);
            if (logCount(taken) > takes)
                break;
            if (press == 2)
                fail(QStringLiteral("Ctrl+2 taken; the program refused it three times"));
        }
        waitFor(QStringLiteral("push button"), QStringLiteral("Start from Scratch"));
        const auto onStartFromScratch = [&] {
            for (const Accessible& top : screen().children)
                for (const Accessible* object : top.flatten())
                    if (object->name == QStringLiteral("Start from Scratch") && object->has(AtSpi::stateFocused))
                        return true;
            return false;
        };
        // Each press once the last one's move has come, or it could carry the keys past it.
        for (int press = 0; press < 4 && !onStartFromScratch(); ++press) {
            const Accessible before = focusedAnywhere();
            desktop().key(QStringLiteral("Tab"));
            for (Deadline deadline(3000); !deadline.hasExpired() && focusedAnywhere().isSameAs(before); idle(100)) {
            }
        }
        if (!onStartFromScratch())
            fail(QStringLiteral("Tab to reach the tip's Start from Scratch"));
        desktop().key(QStringLiteral("space"));
        waitUntil([&] { return !isShowing(QStringLiteral("push button"), QStringLiteral("Start from Scratch")); },
                  QStringLiteral("the slides tip closed by Space on Start from Scratch"));
        waitForWindow(window);
    }

    // The blocks shown on the window's slide canvas.
    int shownBlocks(const QString& window)
    {
        int blocks = 0;
        for (const Accessible& top : screen().children)
            if (top.name.startsWith(window))
                for (const Accessible* object : top.flatten())
                    blocks += object->showing() && object->name.endsWith(QStringLiteral(" block"));
        return blocks;
    }

    // Numbers the pictures of rings.
    int m_rings = 0;
};

// In slides mode: from the canvas, Tab and Shift+Tab go from control to control with a ring
// round each button, stopping at the slides list, the canvas and its blocks but passing the
// toolbar strip and the Director's rows by; Approve All
// in the Director chat hides itself and hands the focus on, and no ring shows.
TEST_P(FocusJourney, TabStopsOnControlsAndAClickLeavesNoRing)
{
    signInEarlier();
    openSamplePresentation(QStringLiteral("Focus Talk"));
    const QString window = QStringLiteral("Focus Talk");
    enterSlidesMode(window);
    const Accessible canvas = waitFor(QStringLiteral("filler"), QStringLiteral("Why stories stick"), window);

    for (const QString& key : {QStringLiteral("Tab"), QStringLiteral("shift+Tab")}) {
        // A click on the canvas beside the slide's text gives it the keys.
        desktop().click(canvas.extents.bottomRight() + QPoint(-screenShown().pixels(10), screenShown().pixels(80)));
        for (int press = 1; press <= 8; ++press) {
            desktop().key(key);
            Accessible now;
            waitUntil([&] { return !(now = focusedControl(window)).isNull(); },
                      QStringLiteral("%1 (press %2) to move the focus to a control").arg(key).arg(press), 10);
            if (!isControl(now))
                ADD_FAILURE() << qPrintable(QStringLiteral("%1 (press %2) stopped on the %3 \"%4\", which is no control")
                                                .arg(key).arg(press).arg(now.role, now.name));
            else if (now.role == QStringLiteral("push button") || now.role == QStringLiteral("check box"))
                expectRing(now, QStringLiteral("%1 (press %2)").arg(key).arg(press));
        }
    }

    type(QStringLiteral("Please tighten this slide"), click(QStringLiteral("text"), QStringLiteral("Message the Director"), window));
    click(QStringLiteral("push button"), QStringLiteral("Send"), window);
    expectNoRing(QStringLiteral("filler"), QStringLiteral("Slides"), QStringLiteral("a click on Send"), window);
    waitFor(QString(), QStringLiteral("Here is what I would change on this slide."), window);
    click(QStringLiteral("push button"), QStringLiteral("Approve All"), window);
    waitFor(QStringLiteral("filler"), QStringLiteral("Pause after this slide and look at the room."), window);
    expectNoRing(QStringLiteral("filler"), QStringLiteral("Slides"), QStringLiteral("a click on Approve All"), window);
}

// A ring drawn after Tab goes at the next click and does not come back when the focus does:
// Settings, Tab to the dice (past the pencil, ringed on the way), a click on General and one
// on Account, and no button of the page shows a ring; on this screen, then on a 1024 x 600 one.
TEST_P(FocusJourney, TheRingGoesWithAClickAndStaysGone)
{
    signInEarlier();
    const auto clicksAfterTab = [&] {
        const QString settings = launchAndOpenSettings();
        click(QStringLiteral("page tab"), QStringLiteral("Account"), settings);
        const Accessible dice = waitFor(QStringLiteral("push button"), QStringLiteral("Shuffle"), settings);
        keyTo(QStringLiteral("Tab"), dice.name, settings, 20);
        ASSERT_TRUE(focusedControl(settings).isSameAs(dice)) << "Tab to reach the dice";
        expectRing(dice, QStringLiteral("Tab"));

        click(QStringLiteral("page tab"), QStringLiteral("General"), settings);
        click(QStringLiteral("page tab"), QStringLiteral("Account"), settings);
        expectNoRing(QStringLiteral("push button"), QStringLiteral("Shuffle"),
                     QStringLiteral("clicks on General and Account"), settings);
        // The two Edit buttons (the ellipsis and the pencil) and the rest, each filled or bordered.
        int buttons = 0;
        for (const Accessible& top : screen().children) {
            if (top.name != settings)
                continue;
            for (const Accessible* object : top.flatten()) {
                if (object->role != QStringLiteral("push button") || !object->showing())
                    continue;
                ++buttons;
                const QString shot = QStringLiteral("no-ring-%1").arg(++m_rings);
                const int pixels = ringPixelsOutside(object->extents, shot);
                EXPECT_EQ(pixels, 0) << qPrintable(QStringLiteral("no focus ring round the button \"%1\" at %2,%3 after "
                                                                  "clicks on General and Account, but %4 pixels of one "
                                                                  "show (%5.png)")
                                                       .arg(object->name)
                                                       .arg(object->extents.x())
                                                       .arg(object->extents.y())
                                                       .arg(pixels)
                                                       .arg(shot));
            }
        }
        EXPECT_GE(buttons, 4) << "the Account page's buttons read";
    };
    clicksAfterTab();

    desktop().key(QStringLiteral("ctrl+q"));
    waitUntilProgramEnds();
    const qreal scale = screenShown().scale;
    moveToScreen({"small_1024x600", QSize(1024, 600) * scale, scale});
    clicksAfterTab();
}

// Settings by the keyboard: the ring round each switch's track and round the current tab is
// whole; the switch's own frame and the tab bar do not cut it.
TEST_P(FocusJourney, SettingsRingsAreWhole)
{
    signInEarlier();
    const QString settings = launchAndOpenSettings();
    const QPoint empty = waitFor(QStringLiteral("label"), QStringLiteral("Interaction"), settings).centre();
    const Screen& shown = screenShown();
    for (const QString& name : {QStringLiteral("Haptic Feedback"), QStringLiteral("Sound Effects")}) {
        const Accessible toggle = keyTo(QStringLiteral("Tab"), name, settings);
        // The track: 38 by 22 points at the switch's right end, in the middle of its height.
        const QRect& row = toggle.extents;
        const QRect track(row.right() + 1 - shown.pixels(38), row.center().y() - shown.pixels(11), shown.pixels(38),
                          shown.pixels(22));
        expectWholeRing(track, QStringLiteral("the switch \"%1\"").arg(name), empty, shown.pixels(13), shown.pixels(10));
    }

    // Shift+Tab from the first switch reaches the tab bar: its current tab is ringed.
    keyTo(QStringLiteral("Tab"), QStringLiteral("Haptic Feedback"), settings);
    desktop().key(QStringLiteral("shift+Tab"));
    const Accessible general = waitFor(QStringLiteral("page tab"), QStringLiteral("General"), settings);
    const QRect segment = general.extents.adjusted(shown.pixels(2), shown.pixels(3), -shown.pixels(2), -shown.pixels(3));
    expectWholeRing(segment, QStringLiteral("the current tab"), empty, shown.pixels(9));
}

// Settings opened by Ctrl+comma shows where the keys are from the start: the current tab is
// ringed. A click on an empty part takes the ring away; the arrows that then change the tab
// bring it back, round the new current tab.
TEST_P(FocusJourney, SettingsOpenedByTheKeysAndItsTabsChangedByTheArrowsShowTheRing)
{
    signInEarlier();
    const QString settings = launchAndOpenSettings();
    const QPoint empty = waitFor(QStringLiteral("label"), QStringLiteral("Interaction"), settings).centre();
    const Screen& shown = screenShown();
    const auto segment = [&](const Accessible& tab) {
        return tab.extents.adjusted(shown.pixels(2), shown.pixels(3), -shown.pixels(2), -shown.pixels(3));
    };
    const Accessible general = waitFor(QStringLiteral("page tab"), QStringLiteral("General"), settings);
    expectWholeRing(segment(general), QStringLiteral("the current tab of Settings opened by Ctrl+comma"), empty,
                    shown.pixels(9));

    // The click took the ring; the keys stayed on the tab bar.
    desktop().key(QStringLiteral("Right"));
    waitFor(QStringLiteral("check box"), QStringLiteral("Smart Formatting"), settings);
    const Accessible editor = waitFor(QStringLiteral("page tab"), QStringLiteral("Editor"), settings);
    // An empty part of the Editor page: below its rows, at the window's left margin.
    const QRect window = desktop().windowGeometry(settings);
    expectWholeRing(segment(editor), QStringLiteral("the tab Right chose"),
                    QPoint(window.left() + shown.pixels(6), window.bottom() - shown.pixels(6)), shown.pixels(9));
}

// The launcher by the keyboard: the "Not sure where to start?" banner's ring is whole round
// its capsule; the sidebar list shows its focus on its current row, never round its frame.
TEST_P(FocusJourney, LauncherRingsAreWholeAndTheSidebarRingsItsRow)
{
    signInEarlier();
    launch();
    const QString launcher = QStringLiteral("Ovrin");
    waitForWindow(launcher);
    const Screen& shown = screenShown();
    const QPoint empty = waitFor(QStringLiteral("label"), QStringLiteral("Presentations"), launcher).centre();

    const Accessible banner = keyTo(QStringLiteral("Tab"), QStringLiteral("Not sure where to start?"), launcher);
    // The capsule, inside the banner's margins of 16 points at either end.
    const QRect capsule = banner.extents.adjusted(shown.pixels(16), 0, -shown.pixels(16), 0);
    expectWholeRing(capsule, QStringLiteral("the banner"), empty, capsule.height(), capsule.height() / 2 - shown.pixels(1));

    Accessible list;
    for (int press = 0; press < 10 && list.role != QStringLiteral("list"); ++press) {
        const Accessible before = focusedControl(launcher);
        desktop().key(QStringLiteral("Tab"));
        // Each press once the last one's move has come, or it could carry the keys past the list.
        for (Deadline deadline(3000); !deadline.hasExpired() && (list = focusedControl(launcher)).isSameAs(before); idle(100)) {
        }
    }
    ASSERT_EQ(list.role, QStringLiteral("list")) << "Tab to reach the sidebar list";
    // A check that no ring stands out, so nothing to wait for: a ring that would come is given
    // the time to show.
    pause(500);
    // The current row's ring may stand out of the list where the row meets its top.
    const Accessible row = waitFor(QStringLiteral("list item"), QStringLiteral("Presentations"), launcher);
    const int band = shown.pixels(6);
    const QString shot = QStringLiteral("no-ring-%1-sidebar").arg(++m_rings);
    const int pixels = ringPixelsOutside(list.extents, shot, row.extents.adjusted(-band, -band, band, band));
    EXPECT_EQ(pixels, 0) << qPrintable(QStringLiteral("no ring round the sidebar list's frame, but %1 pixels of one show "
                                                      "(%2.png)")
                                           .arg(pixels)
                                           .arg(shot));
    expectWholeRing(row.extents, QStringLiteral("the sidebar's current row"), empty, shown.pixels(10));
}

// The story blocks library's category rows are as wide as the library: their ring runs along
// the inside of their sides, whole.
TEST_P(FocusJourney, TheLibrarysFullWidthRowsAreRingedWhole)
{
    signInEarlier();
    openSamplePresentation(QStringLiteral("Rows Talk"));
    const QString window = QStringLiteral("Rows Talk");
    const Accessible row = keyTo(QStringLiteral("Tab"), QStringLiteral("Hook Blocks"), window, 60);
    const QSize screen = screenShown().size;
    expectWholeRing(row.extents, QStringLiteral("the row \"Hook Blocks\""), QPoint(screen.width() / 2, screen.height() * 17 / 20),
                    screenShown().pixels(10));
}

// New Presentation by the keyboard: the chips' ring is as whole and as clear as any; Next
// gives the keys to the first choice of the goals (not the step around them), ringed, and Tab
// on from Done reaches a control again, never the step.
TEST_P(FocusJourney, TheWizardsKeysGoToItsChoices)
{
    signInEarlier();
    launch();
    click(QStringLiteral("push button"), QStringLiteral("Create New"), QStringLiteral("Ovrin"));
    waitForWindow(QStringLiteral("New Presentation"));
    const QString window = QStringLiteral("Ring Talk");
    type(window);
    waitForWindow(window);
    const Screen& shown = screenShown();
    const QPoint empty = waitFor(QString(), QStringLiteral("I'm preparing a"), window).centre();

    const Accessible chip = keyTo(QStringLiteral("Tab"), QStringLiteral("talk length"), window, 5);
    expectWholeRing(chip.extents, QStringLiteral("the chip \"talk length\""), empty, chip.extents.height() / 2,
                    chip.extents.height() / 2 - shown.pixels(1));

    chooseOption(QStringLiteral("talk length"), 2, window);
    for (const QString& name : {QStringLiteral("group size"), QStringLiteral("main role"), QStringLiteral("age group"),
                                QStringLiteral("knowledge level"), QStringLiteral("motivation")})
        chooseOption(name, 1, window);
    keyTo(QStringLiteral("Tab"), QStringLiteral("Next"), window);
    desktop().key(QStringLiteral("space"));
    waitFor(QStringLiteral("push button"), QStringLiteral("Done"), window);
    waitUntil([&] { return focusedControl(window).name == QStringLiteral("Get them to act"); },
              QStringLiteral("the keys on the first goal, \"Get them to act\", after Next by the keyboard, not on the %1 "
                             "\"%2\"")
                  .arg(focusedControl(window).role, focusedControl(window).name),
              10);
    const Accessible first = focusedControl(window);
    const QPoint quiet = waitFor(QString(), QStringLiteral("After this talk, I want to"), window).centre();
    expectWholeRing(first.extents, QStringLiteral("the first goal"), quiet, shown.pixels(12));

    keyTo(QStringLiteral("Tab"), QStringLiteral("Get them to act"), window);
    desktop().key(QStringLiteral("space"));
    const Accessible done = keyTo(QStringLiteral("Tab"), QStringLiteral("Done"), window);
    desktop().key(QStringLiteral("Tab"));
    Accessible after = done;
    for (Deadline deadline(10000); !deadline.hasExpired() && (after.isNull() || after.isSameAs(done)); idle(100))
        after = focusedControl(window);
    EXPECT_TRUE(isControl(after)) << qPrintable(QStringLiteral("Tab from Done on a control, not on the %1 \"%2\"")
                                                    .arg(after.role, after.name));
    if (isControl(after))
        expectWholeRing(after.extents, QStringLiteral("the control after Done"), quiet, shown.pixels(12));
}

// The arc drafting questions, reached by the keyboard: the panel takes the keys and shows
// them on its highlighted answer; no ring frames the panel.
TEST_P(FocusJourney, TheArcQuestionsPanelIsNotRinged)
{
    signInEarlier();
    openSamplePresentation(QStringLiteral("Panel Talk"), Arc::empty);
    const QString window = QStringLiteral("Panel Talk");
    click(QStringLiteral("push button"), QStringLiteral("Write ideas"), window);
    type(QStringLiteral("Stories stick because people remember feelings. Open with a customer story."),
         waitFor(QStringLiteral("text"), QStringLiteral("Start your story"), window));
    keyTo(QStringLiteral("Tab"), QStringLiteral("Find my Arc"), window, 3);
    desktop().key(QStringLiteral("space"));
    waitFor(QStringLiteral("label"), QStringLiteral("This is what you're trying to say"), window);
    waitUntil([&] { return focusedControl(window).name == QStringLiteral("Looks right"); },
              QStringLiteral("the keys on \"Looks right\" once the gist came"), 10);
    desktop().key(QStringLiteral("space"));
    waitFor(QStringLiteral("label"), QStringLiteral("Here's how this could unfold"), window);
    keyTo(QStringLiteral("Tab"), QStringLiteral("Looks right"), window, 4);
    desktop().key(QStringLiteral("space"));
    waitFor(QStringLiteral("label"), QStringLiteral("1 of 2"), window);
    Accessible panel;
    waitUntil([&] { return (panel = focusedControl(window)).name == QStringLiteral("Let's sharpen this"); },
              QStringLiteral("the keys on the questions"), 10);
    // A check that no ring comes, so nothing to wait for: a ring that would come is given the
    // time to show.
    pause(500);
    const QString shot = QStringLiteral("no-ring-%1-questions").arg(++m_rings);
    const int pixels = ringPixelsOutside(panel.extents, shot);
    EXPECT_EQ(pixels, 0) << qPrintable(
        QStringLiteral("no ring round the questions panel, but %1 pixels of one show (%2.png)").arg(pixels).arg(shot));
}

// "Write ideas" on an empty arc hides itself as the writing opens; the focus it hands on shows
// no ring round the Director's tab.
TEST_P(FocusJourney, WriteIdeasLeavesNoRingOnTheDirectorTab)
{
    signInEarlier();
    openSamplePresentation(QStringLiteral("Ideas Talk"), Arc::empty);
    const QString window = QStringLiteral("Ideas Talk");
    click(QStringLiteral("push button"), QStringLiteral("Write ideas"), window);
    waitFor(QStringLiteral("text"), QStringLiteral("Start your story"), window);
    expectNoRing(QStringLiteral("check box"), QStringLiteral("Director"), QStringLiteral("a click on Write ideas"), window);
}



// The story blocks library's back arrow hides itself as the categories come back; the focus
// it hands on shows no ring.
TEST_P(FocusJourney, TheLibrarysBackArrowLeavesNoRing)
{
    signInEarlier();
    openSamplePresentation(QStringLiteral("Library Talk"));
    const QString window = QStringLiteral("Library Talk");
    click(QStringLiteral("push button"), QStringLiteral("Hook Blocks"), window);
    click(QStringLiteral("push button"), QStringLiteral("Back"), window);
    waitFor(QStringLiteral("push button"), QStringLiteral("Hook Blocks"), window);
    // The arc canvas's empty floor, below its sections.
    const QSize screen = screenShown().size;
    expectNoRingOnTheFocus(QStringLiteral("a click on the library's Back"), window,
                           QPoint(screen.width() / 2, screen.height() * 17 / 20));
}

// The editor by the keyboard alone, in slides mode and in the library: Tab to the slides list,
// ringed round the selected slide; the arrows to a slide further down, brought into view clear
// of the main-idea card; Return to the canvas, ringed round its card, and on to its first block;
// Down to the next block, Return into its text, typing (letters the canvas takes as shortcuts
// among them) that lands in the text; Escape out again, step by step, to the slides list, Escape
// in the toolbar on the way giving the keys back to the block last selected. Then
// Ctrl+1 to the arc, Tab to a category, Return to its page with the keys on Back, ringed; Tab
// to a card and its heart, each ringed; Space makes a favourite, and Back by the keyboard shows
// it in the favourites with the keys on the category left.
TEST_P(FocusJourney, TheKeyboardAloneWalksTheSlidesTheirBlocksAndTheLibrary)
{
    signInEarlier();
    const QString path = openSamplePresentation(QStringLiteral("Walk Talk"), Arc::drags);
    const QString window = QStringLiteral("Walk Talk");

    enterSlidesModeByKeys(window);

    // The slides list: one stop, ringed round the selected slide.
    keyTo(QStringLiteral("Tab"), QStringLiteral("Slides"), window, 40);
    QList<Accessible> shown = thumbnails(window);
    ASSERT_EQ(shown.size(), 5) << "the five slides' thumbnails";
    QString shot = QStringLiteral("ring-%1-first-slide").arg(++m_rings);
    expectSoon([&] { return ringPixelsOutside(shown[0].extents, shot) > shown[0].extents.width(); },
               QStringLiteral("a ring round the selected slide (%1.png)").arg(shot));

    // To another slide, further down: it comes into view below the main-idea card.
    for (int press = 0; press < 3; ++press)
        desktop().key(QStringLiteral("Down"));
    waitFor(QStringLiteral("label"), QStringLiteral("Slide 4"), window);
    // The list scrolls the slide into view, then rests there.
    const int cardBottom = mainIdeaCardBottom(QStringLiteral("What hurts us all."), window);
    QRect fourthAt;
    expectSoon(
        [&] {
            const QList<Accessible> now = thumbnails(window);
            const QRect last = std::exchange(fourthAt, now.size() > 3 ? now[3].extents : QRect());
            return fourthAt == last && fourthAt.top() >= cardBottom - screenShown().pixels(2);
        },
        QStringLiteral("the slide the arrows selected at rest below the main-idea card, which ends at %1").arg(cardBottom));
    const Accessible fourth = expectWhole(thumbnails(window)[3]);
    shot = QStringLiteral("ring-%1-fourth-slide").arg(++m_rings);
    expectSoon([&] { return ringPixelsOutside(fourth.extents, shot) > fourth.extents.width(); },
               QStringLiteral("a ring round the slide the arrows selected (%1.png)").arg(shot));

    // Into the canvas, to a block, into its text.
    const Accessible canvas = keyOn(QStringLiteral("Return"), QString(), QStringLiteral("Slide canvas"), window);
    shot = QStringLiteral("ring-%1-canvas").arg(++m_rings);
    expectSoon([&] { return ringPixelsIn(canvas.extents, shot) > canvas.extents.width(); },
               QStringLiteral("a ring round the slide canvas's card (%1.png)").arg(shot));
    expectRing(keyOn(QStringLiteral("Return"), QString(), QStringLiteral("Title block"), window), QStringLiteral("Return"));
    expectRing(keyOn(QStringLiteral("Down"), QString(), QStringLiteral("Body block"), window), QStringLiteral("Down"));
    desktop().key(QStringLiteral("Return"));
    Accessible field;
    waitUntil([&] { return (field = focusedControl(window)).role == QStringLiteral("text"); },
              QStringLiteral("Return on the block to give the keys to its text"), 10);
    const qsizetype windows = desktop().windowTitles().size();
    type(QStringLiteral(" It is typed in."), field);
    waitUntil([&] { return textOf(field) == QStringLiteral("The fourth slide. It is typed in."); },
              QStringLiteral("the words typed at the end of the block's text, its letters taken for no shortcut"), 10);

    // "I" and "T" were text, not Insert Image and Insert Text Block.
    EXPECT_EQ(shownBlocks(window), 2) << "the slide's two blocks, and no block added by a letter typed";
    EXPECT_EQ(desktop().windowTitles().size(), windows) << "no window opened by a letter typed";

    // Out again, a step at a time; the toolbar on the way gives the keys back to the block.
    expectRing(keyOn(QStringLiteral("Escape"), QString(), QStringLiteral("Body block"), window), QStringLiteral("Escape"));
    keyTo(QStringLiteral("shift+Tab"), QStringLiteral("Text Style"), window, 12);
    expectRing(keyOn(QStringLiteral("Escape"), QString(), QStringLiteral("Title block"), window),
               QStringLiteral("Escape in the toolbar"));
    keyOn(QStringLiteral("Escape"), QString(), QStringLiteral("Slide canvas"), window);
    keyOn(QStringLiteral("Escape"), QString(), QStringLiteral("Slides"), window);
    desktop().key(QStringLiteral("ctrl+s"));
    waitUntil([&] { return packageText(path).contains(QStringLiteral("The fourth slide. It is typed in.")); },
              QStringLiteral("the typing saved"), 20);

    // The library: a category, its Back, a card and its heart.
    desktop().key(QStringLiteral("ctrl+1"));
    waitFor(QStringLiteral("push button"), QStringLiteral("Hook Blocks"), window);
    keyTo(QStringLiteral("Tab"), QStringLiteral("Hook Blocks"), window, 60);
    const Accessible back = keyOn(QStringLiteral("Return"), QStringLiteral("push button"), QStringLiteral("Back"), window);
    expectRing(back, QStringLiteral("Return on Hook Blocks"));
    desktop().key(QStringLiteral("Tab"));
    Accessible card;
    waitUntil([&] {
        card = focusedControl(window);
        return card.role == QStringLiteral("push button") && card.name != QStringLiteral("Back");
    }, QStringLiteral("Tab from Back to the first card"), 10);
    expectRing(expectWhole(card), QStringLiteral("Tab from Back"));
    const Accessible heart = keyOn(QStringLiteral("Tab"), QStringLiteral("check box"), QStringLiteral("Favourite"), window);
    expectRing(heart, QStringLiteral("Tab from the card"));
    EXPECT_FALSE(heart.has(AtSpi::stateChecked));
    desktop().key(QStringLiteral("space"));
    waitUntil([&] { return focusedControl(window).has(AtSpi::stateChecked); }, QStringLiteral("Space to make a favourite"), 10);

    keyTo(QStringLiteral("shift+Tab"), QStringLiteral("Back"), window, 4);
    keyOn(QStringLiteral("Return"), QStringLiteral("push button"), QStringLiteral("Hook Blocks"), window);
    waitUntil([&] {
        for (const Accessible& top : screen().children)
            if (top.name.startsWith(window))
                for (const Accessible* object : top.flatten())
                    if (object->name == card.name && object->role == QStringLiteral("push button") && object->showing()
                        && object->extents.width() < card.extents.width())
                        return true;
        return false;
    }, QStringLiteral("the favourite \"%1\" in the favourites strip").arg(card.name), 10);
}

// Tables and typing by the keys alone. On the slides list T and I insert nothing. A block the
// keys selected takes what is typed on it as its text: "the idea" is typed at its end, and no
// letter inserts a block or opens Select Image. The toolbar's Table opens its size picker
// holding the keys; Left and Up pick 2 x 2 and Return inserts it, its first cell taking the
// keys with its default name selected; Return goes down to the next row and Tab on to the
// next cell. Return on the table later puts the caret at the end of its first cell's text.
TEST_P(FocusJourney, TheKeyboardInsertsATableAndTypesOnASelectedBlock)
{
    signInEarlier();
    const QString path = openSamplePresentation(QStringLiteral("Table Talk"), Arc::drags);
    const QString window = QStringLiteral("Table Talk");
    enterSlidesModeByKeys(window);
    const qsizetype windows = desktop().windowTitles().size();

    type(QStringLiteral("ti"), keyTo(QStringLiteral("Tab"), QStringLiteral("Slides"), window, 40));
    // A check that the letters do nothing, so nothing to wait for: what they would do is given
    // the time to show.
    pause(500);
    EXPECT_EQ(focusedControl(window).name, QStringLiteral("Slides")) << "T and I leave the keys on the slides list";
    EXPECT_EQ(shownBlocks(window), 2) << "T and I on the slides list insert no block";

    // A block selected by the keys, typed on.
    keyOn(QStringLiteral("Return"), QString(), QStringLiteral("Slide canvas"), window);
    type(QStringLiteral("the idea"), keyOn(QStringLiteral("Down"), QString(), QStringLiteral("Title block"), window));
    Accessible field;
    waitUntil([&] {
        field = focusedControl(window);
        return field.role == QStringLiteral("text") && textOf(field) == QStringLiteral("Slide Onethe idea");
    }, QStringLiteral("\"the idea\" typed at the end of the title's text"), 10);
    EXPECT_EQ(shownBlocks(window), 2) << "no block added by a letter typed";
    EXPECT_EQ(desktop().windowTitles().size(), windows) << "no window opened by a letter typed";

    // The table, by the keys.
    keyOn(QStringLiteral("Escape"), QString(), QStringLiteral("Title block"), window);
    keyOn(QStringLiteral("Escape"), QString(), QStringLiteral("Slide canvas"), window);
    keyTo(QStringLiteral("shift+Tab"), QStringLiteral("Insert content"), window, 24);
    desktop().key(QStringLiteral("space"));
    keyTo(QStringLiteral("Tab"), QStringLiteral("Insert Table"), window, 6);
    desktop().key(QStringLiteral("space"));
    waitFor([](const Accessible& object) {
        return object.name == QStringLiteral("Table size") && object.has(AtSpi::stateFocused);
    }, QStringLiteral("the table size picker holding the keys"), QString(), 10);
    desktop().key(QStringLiteral("Left"));
    desktop().key(QStringLiteral("Up"));
    desktop().key(QStringLiteral("Return"));
    waitUntil([&] { return (field = focusedControl(window)).role == QStringLiteral("text"); },
              QStringLiteral("the new table's first cell taking the keys"), 10);
    EXPECT_EQ(shownBlocks(window), 3) << "the table added";
    type(QStringLiteral("Plan"), field);
    waitUntil([&] { return textOf(focusedControl(window)) == QStringLiteral("Plan"); },
              QStringLiteral("\"Plan\" typed over the first cell's default name"), 10);
    desktop().key(QStringLiteral("Return"));
    type(QStringLiteral("Cost"));
    desktop().key(QStringLiteral("Tab"));
    type(QStringLiteral("Gain"));
    waitUntil([&] { return textOf(focusedControl(window)) == QStringLiteral("Gain"); },
              QStringLiteral("\"Gain\" typed in the cell after \"Cost\""), 10);

    // Back into the table: the caret at the end of the first cell's text.
    const Accessible table = keyOn(QStringLiteral("Escape"), QString(), QStringLiteral("Table block"), window);
    expectRing(table, QStringLiteral("Escape in the table"));
    desktop().key(QStringLiteral("Return"));
    type(QStringLiteral("s"));
    waitUntil([&] { return textOf(focusedControl(window)) == QStringLiteral("Plans"); },
              QStringLiteral("Return on the table to type at the end of its first cell"), 10);
    desktop().key(QStringLiteral("ctrl+s"));
    waitUntil([&] {
        const QString saved = packageText(path);
        return saved.contains(QStringLiteral("Slide Onethe idea")) && saved.contains(QStringLiteral("\"Plans\""))
               && saved.contains(QStringLiteral("\"Cost\"")) && saved.contains(QStringLiteral("\"Gain\""));
    }, QStringLiteral("the typing and the table's cells saved"), 20);
    EXPECT_EQ(desktop().windowTitles().size(), windows) << "no window left open";
}

// The library's Back, its cards and their hearts are stops of Tab, each ringed while it has
// the keys.
TEST_P(FocusJourney, TheLibrarysBackCardsAndHeartsAreRingedStopsOfTab)
{
    signInEarlier();
    openSamplePresentation(QStringLiteral("Cards Talk"));
    const QString window = QStringLiteral("Cards Talk");
    keyTo(QStringLiteral("Tab"), QStringLiteral("Stakes Blocks"), window, 60);
    desktop().key(QStringLiteral("Return"));
    waitFor(QStringLiteral("push button"), QStringLiteral("Back"), window);
    const Accessible back = keyTo(QStringLiteral("shift+Tab"), QStringLiteral("Back"), window, 60);
    expectRing(back, QStringLiteral("Shift+Tab"));
    for (const QString& name : {QStringLiteral("False Choice"), QStringLiteral("Hidden Enemy")}) {
        expectRing(keyOn(QStringLiteral("Tab"), QStringLiteral("push button"), name, window), QStringLiteral("Tab"));
        expectRing(keyOn(QStringLiteral("Tab"), QStringLiteral("check box"), QStringLiteral("Favourite"), window),
                   QStringLiteral("Tab from the card \"%1\"").arg(name));
    }
}

// The slides sidebar scrolled down by the wheel: Tab through its controls shows each below the
// main-idea card, none of them covered by it, and no ring over the card. The slides list, which
// Tab reaches after its block's header, stands for its selected slide (the first): that slide
// comes out below the card.
TEST_P(FocusJourney, TabReachesNoControlUnderTheMainIdeaCard)
{
    signInEarlier();
    openSamplePresentation(QStringLiteral("Card Talk"), Arc::drags);
    const QString window = QStringLiteral("Card Talk");
    enterSlidesMode(window);
    const Accessible sidebar = waitFor(QString(), QStringLiteral("Slides"), window);
    const QRect card(sidebar.extents.topLeft(),
                     QPoint(sidebar.extents.right(), mainIdeaCardBottom(QStringLiteral("Open against the grain."), window)
                                                         - screenShown().pixels(12)));
    for (int turn = 0; turn < 12; ++turn)
        desktop().wheel(sidebar.extents.center(), true);
    // The list scrolled as far as it goes, at rest.
    QRect firstAt;
    waitUntil([&] { return std::exchange(firstAt, thumbnails(window).value(0).extents) == firstAt; },
              QStringLiteral("the slides list at rest after the wheel"));

    // From the first block's title to the first stop after the sidebar. The keys start on the
    // canvas they followed from the arc board, so a block there may be selected on the way and
    // the canvas toolbar be that block's.
    Accessible now = keyTo(QStringLiteral("Tab"), QStringLiteral("Pattern Break"), window, 60);
    int reached = 0;
    for (int press = 0; press < 20 && sidebar.extents.contains(now.extents.center()); ++press) {
        ++reached;
        // The sidebar scrolls what has the keys into view, then rests there.
        Accessible shown;
        QRect last;
        expectSoon(
            [&] {
                shown = now.isSameAs(sidebar) ? thumbnails(window).value(0) : focusedControl(window);
                return std::exchange(last, shown.extents) == shown.extents
                       && shown.extents.top() >= card.bottom() + screenShown().pixels(4)
                       && shown.extents.bottom() <= sidebar.extents.bottom();
            },
            QStringLiteral("the %1 \"%2\" (Tab %3) at rest in the sidebar below the main-idea card, which ends at %4")
                .arg(now.role, now.name).arg(press).arg(card.bottom()));
        const QString shot = QStringLiteral("no-ring-%1-card").arg(++m_rings);
        EXPECT_EQ(ringPixelsIn(card, shot), 0)
            << qPrintable(QStringLiteral("no ring over the main-idea card with the keys on the %1 \"%2\" (%3.png)")
                              .arg(now.role, now.name, shot));
        const Accessible before = now;
        desktop().key(QStringLiteral("Tab"));
        waitUntil([&] { return !(now = focusedControl(window)).isSameAs(before) && !now.isNull(); },
                  QStringLiteral("Tab to move on from the %1 \"%2\"").arg(before.role, before.name), 10);
    }
    EXPECT_GE(reached, 4) << "Tab went through the sidebar's blocks";
}

// With the keyboard in use, F10 opens the first menu; Right and Left go from menu to menu with
// the title they open highlighted, and no ring round the whole bar.
TEST_P(FocusJourney, TheMenuBarTheArrowsGoThroughIsNotRinged)
{
    signInEarlier();
    openSamplePresentation(QStringLiteral("Bar Talk"));
    const QString window = QStringLiteral("Bar Talk");
    const Accessible bar = waitFor([](const Accessible& object) { return object.role == QStringLiteral("menu bar"); },
                                   QStringLiteral("a menu bar"), window);
    // The keyboard in use in the window, as a person's who went through it with Tab.
    const Accessible untabbed = focusedControl(window);
    desktop().key(QStringLiteral("Tab"));
    for (Deadline deadline(3000); !deadline.hasExpired() && focusedControl(window).isSameAs(untabbed); idle(100)) {
    }
    desktop().key(QStringLiteral("F10"));
    waitUntil([&] { return isShowing(QStringLiteral("menu item"), QStringLiteral("Check for Updates…")); },
              QStringLiteral("F10 to open the first menu"), 10);
    for (const auto& [key, item] : {std::pair{QStringLiteral("Right"), QStringLiteral("New Presentation")},
                                    std::pair{QStringLiteral("Left"), QStringLiteral("Check for Updates…")}}) {
        desktop().key(key);
        const Accessible shownItem = waitFor(QStringLiteral("menu item"), item, QString(), 10);
        // A check that no ring comes, so nothing to wait for: a ring that would come is given
        // the time to show.
        pause(500);
        // The open menu hangs below its title; the rest of the bar's edge is where a ring shows.
        const QRect menu(QPoint(0, 0), QPoint(shownItem.extents.right() + screenShown().pixels(40), screenShown().size.height()));
        const QString shot = QStringLiteral("no-ring-%1-bar").arg(++m_rings);
        const int pixels = ringPixelsOutside(bar.extents, shot, menu);
        EXPECT_EQ(pixels, 0) << qPrintable(QStringLiteral("no ring round the menu bar after F10 and %1, but %2 pixels of "
                                                          "one (%3.png)")
                                               .arg(key)
                                               .arg(pixels)
                                               .arg(shot));
    }
    desktop().key(QStringLiteral("Escape"));
    desktop().key(QStringLiteral("Escape"));
}

// The window's regions by the keys: F6 goes round the toolbar, the library, the arc board and
// the Director's panel, one region a press, and Shift+F6 back; Tab in the toolbar reaches
// Information and Share, each ringed, and Space opens them.
TEST_P(FocusJourney, F6GoesRoundTheRegionsAndTabReachesTheToolbar)
{
    signInEarlier();
    openSamplePresentation(QStringLiteral("Regions Talk"), Arc::drags);
    const QString window = QStringLiteral("Regions Talk");
    const QStringList toolbar{QStringLiteral("Toggle Sidebar"), QStringLiteral("Undo"), QStringLiteral("Redo"),
                              QStringLiteral("Information"), QStringLiteral("Export Arc"), QStringLiteral("Share"),
                              QStringLiteral("Present"), QStringLiteral("Hide/Show")};
    // The arc board's column lies between the side panels.
    const Accessible board = waitFor(QString(), QStringLiteral("Hook section"), window);
    const auto regionOf = [&](const Accessible& control) {
        if (control.isNull())
            return QStringLiteral("nowhere");
        if (toolbar.contains(control.name) && control.extents.bottom() < board.extents.top())
            return QStringLiteral("toolbar");
        if (control.extents.right() <= board.extents.left())
            return QStringLiteral("library");
        if (control.extents.left() >= board.extents.right())
            return QStringLiteral("inspector");
        return QStringLiteral("board");
    };
    const QStringList ring{QStringLiteral("toolbar"), QStringLiteral("library"), QStringLiteral("board"),
                           QStringLiteral("inspector")};
    // Presses the key and waits for the keys to leave the region they were in; gives the new one.
    QString region = regionOf(focusedControl(window));
    const auto regionAfter = [&](const QString& key) {
        const QString before = region;
        desktop().key(key);
        Accessible now;
        waitUntil([&] {
            now = focusedControl(window);
            region = regionOf(now);
            return region != before && region != QStringLiteral("nowhere");
        }, QStringLiteral("%1 to move the keys out of the %2").arg(key, before), 10);
        return region;
    };
    QString previous = regionAfter(QStringLiteral("F6"));
    for (int press = 0; press < 4; ++press) {
        const QString next = regionAfter(QStringLiteral("F6"));
        EXPECT_EQ(next, ring[(ring.indexOf(previous) + 1) % ring.size()]) << "F6 from the " << previous.toStdString();
        previous = next;
    }
    for (int press = 0; press < 4; ++press) {
        const QString next = regionAfter(QStringLiteral("shift+F6"));
        EXPECT_EQ(next, ring[(ring.indexOf(previous) + ring.size() - 1) % ring.size()])
            << "Shift+F6 from the " << previous.toStdString();
        previous = next;
    }

    // To the toolbar, and along it by Tab: Share, then back by Shift+Tab to Information.
    while (region != QStringLiteral("toolbar"))
        regionAfter(QStringLiteral("F6"));
    const Accessible share = keyTo(QStringLiteral("Tab"), QStringLiteral("Share"), window, toolbar.size());
    expectRing(share, QStringLiteral("Tab to Share"));
    desktop().key(QStringLiteral("space"));
    waitFor(QStringLiteral("label"), QStringLiteral("Share"), QString(), 10);
    desktop().key(QStringLiteral("Escape"));
    waitUntil([&] { return !isShowing(QStringLiteral("label"), QStringLiteral("Share")); },
              QStringLiteral("the Share popover closed by Escape"), 10);
    const Accessible information = keyTo(QStringLiteral("shift+Tab"), QStringLiteral("Information"), window, toolbar.size());
    expectRing(information, QStringLiteral("Shift+Tab to Information"));
    desktop().key(QStringLiteral("space"));
    waitFor(QStringLiteral("label"), QStringLiteral("Information"), QString(), 10);
    desktop().key(QStringLiteral("Escape"));
    waitUntil([&] { return !isShowing(QStringLiteral("label"), QStringLiteral("Information")); },
              QStringLiteral("the Information popover closed by Escape"), 10);
}

// A section moved by the keys: Tab to the Hook section, ringed; Alt+Down puts it below the
// Stakes section with the keys still on it, the window edited; Ctrl+Z puts it back.
TEST_P(FocusJourney, ASectionMovedByAltDownAndUndoneByCtrlZ)
{
    signInEarlier();
    openSamplePresentation(QStringLiteral("Order Talk"), Arc::drags);
    const QString window = QStringLiteral("Order Talk");
    const auto top = [&](const QString& name) { return waitFor(QString(), name, window).extents.top(); };
    ASSERT_LT(top(QStringLiteral("Hook section")), top(QStringLiteral("Stakes section")));
    const Accessible hook = keyTo(QStringLiteral("Tab"), QStringLiteral("Hook section"), window, 60);
    expectRing(hook, QStringLiteral("Tab to the Hook section"));

    desktop().key(QStringLiteral("alt+Down"));
    waitUntil([&] { return top(QStringLiteral("Hook section")) > top(QStringLiteral("Stakes section")); },
              QStringLiteral("Alt+Down to put the Hook section below the Stakes section"), 10);
    waitForWindow(window + QLatin1Char('*'));
    waitUntil([&] { return focusedControl(window).name == QStringLiteral("Hook section"); },
              QStringLiteral("the moved section to keep the keys"), 10);

    desktop().key(QStringLiteral("ctrl+z"));
    waitUntil([&] { return top(QStringLiteral("Hook section")) < top(QStringLiteral("Stakes section")); },
              QStringLiteral("Ctrl+Z to put the Hook section back above the Stakes section"), 10);
    EXPECT_TRUE(warnings().isEmpty()) << qPrintable(warnings().join(QLatin1Char('\n')));
}

// Keys on the arc board follow to the slide canvas when Ctrl+2 changes the mode, and are there
// again once Return has answered the slides tip, not on the window's first toolbar button.
TEST_P(FocusJourney, KeysOnTheArcBoardAreOnTheSlideCanvasAfterTheSlidesTip)
{
    signInEarlier();
    openSamplePresentation(QStringLiteral("Tip Talk"), Arc::drags);
    const QString window = QStringLiteral("Tip Talk");
    keyTo(QStringLiteral("Tab"), QStringLiteral("Hook section"), window, 60);

    enterSlidesModeByKeys(window);
    const Accessible canvas = expectKeysOn(QString(), QStringLiteral("Slide canvas"), window,
                                           QStringLiteral("the slides tip closed"));
    const QString shot = QStringLiteral("ring-%1-canvas").arg(++m_rings);
    expectSoon([&] { return ringPixelsIn(canvas.extents, shot) > canvas.extents.width(); },
               QStringLiteral("a ring round the slide canvas's card (%1.png)").arg(shot));
}

// In a window just opened, where the keys were never moved, Ctrl+2 and Return on the slides tip
// leave them on the slide canvas with its ring, not on the toolbar's sidebar toggle the window
// gave them to.
TEST_P(FocusJourney, KeysNeverMovedAreOnTheSlideCanvasAfterTheSlidesTip)
{
    signInEarlier();
    openSamplePresentation(QStringLiteral("Fresh Talk"), Arc::drags);
    desktop().forbidPointer();
    const QString window = QStringLiteral("Fresh Talk");
    waitFor(QString(), QStringLiteral("Hook section"), window);

    enterSlidesModeByKeys(window);
    const Accessible canvas = expectKeysOn(QString(), QStringLiteral("Slide canvas"), window,
                                           QStringLiteral("the slides tip closed in a window whose keys never moved"));
    const QString shot = QStringLiteral("ring-%1-fresh-canvas").arg(++m_rings);
    expectSoon([&] { return ringPixelsIn(canvas.extents, shot) > canvas.extents.width(); },
               QStringLiteral("a ring round the slide canvas's card (%1.png)").arg(shot));
    EXPECT_TRUE(warnings().isEmpty()) << qPrintable(warnings().join(QLatin1Char('\n')));
}

OVRIN_JOURNEYS_ON(FocusJourney, Screen::laptop(), Screen::scale2());

} // namespace ovrin::journeys


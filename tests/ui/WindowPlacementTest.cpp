/*
 * Checks how windows are sized and placed within a screen's available area. Tests that show
 * windows measure against the primary screen, whatever its size, while the rules for moving and
 * resizing frames run on fixed rectangles with exact results. Sizes given to a window exclude the
 * frame the window manager draws, while containment is judged on the outer frame. The last test
 * covers a scroll area whose bars must go away again once its window is large enough.
 */
#include "ui/WindowPlacement.h"

#include "support/UiTest.h"
#include "ui/YieldingScrollArea.h"

#include <QApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace ovrin;

namespace {

// Shows a window as the application shows its windows and waits until it is on screen.
void showPlaced(QWidget& window)
{
    window.show();
    // A failed ASSERT returns from this helper only, so the calling test still goes on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
}

QString describe(const QRect& rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

class WindowPlacementTest : public test::UiTest {};

} // namespace

TEST_F(WindowPlacementTest, FirstWindowFitsBeforeItsFrameIsKnown)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    // Fitted before any window has been shown, so the placement has to hold without a measured
    // frame.
    WindowPlacement::fitAndCentre(&window, WindowPlacement::wholeScreen);
    showPlaced(window);
    EXPECT_TRUE(area.contains(window.frameGeometry())) << describe(window.frameGeometry()).toStdString();
}

TEST_F(WindowPlacementTest, WindowsFitTheAvailableAreaWithTheirFrameAndAreCentred)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // A window already on screen tells the frame the window manager draws.
    QWidget opener;
    opener.resize(200, 100);
    showPlaced(opener);
    const QMargins frame = WindowPlacement::frameMargins(&opener);
    // The largest inside a window can have with its frame still in the area: an area of 1000 x 700
    // with margins of 1 at the left, right and bottom and 30 on top leaves 998 x 669.
    const QSize room = area.size().shrunkBy(frame);

    struct Case {
        const char* name;
        QSize wanted;
        QSize minimum;
        bool fixed;
        QSize expected;
        // The least size of what the window's layout holds.
        QSize contentMinimum = {};
    };
    // The oversized cases are built from the real screen, so they exceed it on any machine. An
    // empty size is invalid in Qt and means that no minimum is set.
    const QList<Case> cases{
        {"small", {400, 300}, {}, false, {400, 300}},
        {"taller than the screen", {500, area.height() + 300}, {}, false, {500, room.height()}},
        {"the whole screen", WindowPlacement::wholeScreen, {}, false, room},
        {"fixed, larger than the screen", {area.width() + 100, 300}, {}, true, {room.width(), 300}},
        {"minimum larger than the screen", {600, 400}, {300, area.height() + 50}, false, {600, room.height()}},
        {"content larger than the screen", {600, 400}, {}, false, {600, room.height()}, {300, area.height() + 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = std::make_unique<QWidget>();
        if (c.fixed)
            window->setFixedSize(c.wanted);
        else if (c.minimum.isValid())
            window->setMinimumSize(c.minimum);
        if (c.contentMinimum.isValid()) {
            auto* content = new QWidget;
            content->setMinimumSize(c.contentMinimum);
            (new QVBoxLayout(window.get()))->addWidget(content);
        }
        WindowPlacement::fitAndCentre(window.get(), c.wanted);
        showPlaced(*window);
        const QRect outer = window->frameGeometry();
        EXPECT_EQ(window->size(), c.expected);
        EXPECT_TRUE(area.contains(outer)) << describe(outer).toStdString() << " in " << describe(area).toStdString();
        // Centres are whole pixels, so an odd difference in size may put the window one pixel off
        // in each direction.
        EXPECT_LE((outer.center() - area.center()).manhattanLength(), 2) << describe(outer).toStdString();
        // Fitting must not change the kind of window: a fixed one stays fixed at its reduced size,
        // and a resizable one stays resizable.
        EXPECT_EQ(window->minimumSize() == window->maximumSize(), c.fixed);
        // A minimum taller than the room has to be lowered too, or Qt would hold the window at
        // that height.
        EXPECT_LE(window->minimumHeight(), room.height());
    }
}

TEST_F(WindowPlacementTest, ASavedFrameIsCutToTheAreaAndMovedOnlyAsFarAsItTakes)
{
    // Two screens side by side, the second starting at x 1366 where the first ends. A frame at y
    // 224 and 630 high ends at 854, which is 114 past 740, so it moves up to 110 and keeps its x.
    const QRect laptop(0, 0, 1366, 740);
    const QRect small(1366, 0, 1024, 570);
    const struct {
        const char* name;
        QRect frame;
        QRect area;
        QRect expected;
    } cases[] = {
        {"fits: stays", {100, 80, 900, 600}, laptop, {100, 80, 900, 600}},
        {"runs past the bottom", {233, 224, 904, 630}, laptop, {233, 110, 904, 630}},
        {"left of the area", {-300, 20, 800, 500}, laptop, {0, 20, 800, 500}},
        {"taller and wider than the area", {1400, 40, 1808, 1108}, small, small},
        {"wider only, on the right", {2000, 100, 1200, 400}, small, {1366, 100, 1024, 400}},
        {"on another screen's place", {100, 100, 600, 400}, small, {1366, 100, 600, 400}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WindowPlacement::fitted(c.frame, c.area), c.expected) << describe(WindowPlacement::fitted(c.frame, c.area)).toStdString();
    }
}

TEST_F(WindowPlacementTest, ARestoredFrameFitsTheScreenItOpensOnAndItsLeastSizeGivesWay)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget opener;
    opener.resize(200, 100);
    showPlaced(opener);
    QByteArray saved;
    {
        QWidget larger;
        // Larger than the area and shifted from its corner, so restoring has to both cut and move
        // it.
        larger.setGeometry(QRect(area.topLeft() + QPoint(30, 40), area.size() + QSize(600, 400)));
        saved = larger.saveGeometry();
    }
    QWidget window;
    // Even the minimum is larger than the area, so the window only fits if the minimum is lowered
    // as well.
    window.setMinimumSize(area.size() + QSize(10, 10));
    WindowPlacement::restore(&window, saved, QSize(300, 200));
    showPlaced(window);
    EXPECT_TRUE(area.contains(window.frameGeometry())) << describe(window.frameGeometry()).toStdString();
    // It is the outer frame that fills the area, so the inside is smaller by the frame's margins.
    EXPECT_EQ(window.frameGeometry().size(), area.size());

    // Nothing usable saved: a new window's place.
    QWidget fresh;
    // Bytes that hold no geometry fall back to the size passed in, centred.
    WindowPlacement::restore(&fresh, QByteArray("not a frame"), QSize(300, 200));
    showPlaced(fresh);
    EXPECT_EQ(fresh.size(), QSize(300, 200));
    EXPECT_LE((fresh.frameGeometry().center() - area.center()).manhattanLength(), 2);
}

// A window that grows or shrinks stays inside the area, away from the edges it lies against.
TEST_F(WindowPlacementTest, AResizedFrameKeepsTheEdgesItLayAgainstAndStaysInside)
{
    // A frame at x 1076 and 460 wide ends at 1536, the right edge, so growing to 600 puts its left
    // at 936. One at x 1000 touches no edge and would end at 1600, so it moves left by 64, also to
    // 936. Unlike a fitted frame, one larger than the area keeps its size.
    const QRect area(0, 0, 1536, 834);
    const struct {
        const char* name;
        QRect before;
        QSize size;
        QRect expected;
    } cases[] = {
        {"in the middle: grows right and down", {300, 200, 460, 440}, {600, 470}, {300, 200, 600, 470}},
        {"in the bottom right corner: grows up and left", {1076, 394, 460, 440}, {600, 470}, {936, 364, 600, 470}},
        {"in the corner: shrinks into it", {936, 364, 600, 470}, {460, 440}, {1076, 394, 460, 440}},
        {"near the right edge: moves in only as far as it takes", {1000, 100, 460, 440}, {600, 470}, {936, 100, 600, 470}},
        {"against the left edge: grows right", {0, 100, 460, 440}, {600, 470}, {0, 100, 600, 470}},
        {"against the top edge: grows down", {500, 0, 460, 440}, {600, 470}, {500, 0, 600, 470}},
        {"as wide as the area: keeps its left", {0, 100, 1536, 400}, {1536, 500}, {0, 100, 1536, 500}},
        {"larger than the area: its top left in it", {1076, 394, 460, 440}, {1600, 900}, {0, 0, 1600, 900}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect frame = WindowPlacement::resized(c.before, c.size, area);
        EXPECT_EQ(frame, c.expected) << describe(frame).toStdString();
    }
}

// A window sized by its content (Settings follows the tab shown), placed against the bottom
// right corner of the available area: when its content grows, it grows up and to the left and
// stays whole on the screen; when it shrinks, it stays in the corner.
TEST_F(WindowPlacementTest, AWindowThatGrowsWithItsContentStaysInsideTheArea)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout holds the window at the size of its content, so changing the content below is
    // what resizes the window.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* content = new QWidget;
    content->setFixedSize(460, 390);
    layout->addWidget(content);
    WindowPlacement::fitAndCentre(&window, QSize(640, 480));
    showPlaced(window);
    const QRect frame = window.frameGeometry();
    // QRect counts its right and bottom as the last pixel inside, hence the added one: an area
    // 1536 wide from 0 has its right at 1535, and a frame 460 wide goes to 1076.
    window.move(area.right() + 1 - frame.width(), area.bottom() + 1 - frame.height());
    // The window manager may carry out the move later, so the corner is awaited before anything is
    // resized.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.frameGeometry().bottomRight() == area.bottomRight(); }));

    // Each size starts from where the step before left the window, so an offset from the corner
    // would carry over into the next one.
    for (const QSize size : {QSize(600, 420), QSize(460, 400), QSize(460, 160)}) {
        content->setFixedSize(size);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.size() == size; }));
        // The new size can be seen before the move that goes with it, so pending events run before
        // the frame is read.
        QApplication::processEvents();
        const QRect now = window.frameGeometry();
        EXPECT_TRUE(area.contains(now)) << describe(now).toStdString() << " outside " << describe(area).toStdString();
        EXPECT_EQ(now.bottomRight(), area.bottomRight()) << describe(now).toStdString();
    }
}

// A window holding its inside in a YieldingScrollArea scrolls while it is smaller than what it
// holds needs, and once it is as large again no bar is left: neither keeps the other up.
TEST_F(WindowPlacementTest, AYieldingAreaScrollsOnlyWhileItsWindowIsTooSmall)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    content->setFixedSize(300, 200);
    auto* area = new YieldingScrollArea(content);
    layout->addWidget(area);
    window.resize(300, 200);
    showPlaced(window);
    const auto bars = [area] {
        return std::make_pair(area->horizontalScrollBar()->isVisible(), area->verticalScrollBar()->isVisible());
    };
    // The window is exactly as large as its content, the tightest fit that needs no bars.
    EXPECT_EQ(bars(), std::make_pair(false, false));
    // What it holds grows past the window: it scrolls.
    content->setFixedSize(300, 260);
    // Only the vertical bar is required here, as the width it takes from the 300 pixels may bring
    // up the horizontal one too.
    EXPECT_TRUE(QTest::qWaitFor([&] { return bars().second; }));
    // The window follows it: nothing scrolls.
    window.resize(300, 260);
    // The fit is exact again, but a bar still showing takes room from the view and can make the
    // other seem needed. Both must be gone together.
    EXPECT_TRUE(QTest::qWaitFor([&] { return bars() == std::make_pair(false, false); }))
        << "bars left: " << bars().first << ", " << bars().second;
    // The content has to be back at the origin in its full size, neither scrolled nor squeezed.
    EXPECT_EQ(content->geometry(), QRect(0, 0, 300, 260));
}

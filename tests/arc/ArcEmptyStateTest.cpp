/*
 * Checks what the board shows for an arc without sections: card widths, the hint arrow's geometry,
 * the timed hint with its postponed card actions, and the drop zone. Layout and arrow tests call
 * the geometry directly, while the widget tests start from a presentation with no sections and
 * need makeView() or makeBoard() first. A card press changes the hint's state, and that state
 * decides whether the card's action runs at once or after the fade. These delays pass only when a
 * test advances the clock; the line's own animation runs in real time and has to be waited for.
 */
#include "ArcFixture.h"

#include "arc/ArcCanvasContentView.h"
#include "arc/ArcDragPayloads.h"
#include "arc/ArcEmptyStateActionCard.h"
#include "arc/ArcEmptyStateHelpPill.h"
#include "arc/ArcEmptyStateHintController.h"
#include "arc/ArcEmptyStateHintOverlay.h"
#include "arc/ArcEmptyStateView.h"
#include "support/ClippedTexts.h"
#include "support/ScriptedPrompter.h"
#include "support/Snapshot.h"

#include <QLabel>
#include <QMimeData>
#include <QTest>

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

using namespace ovrin;
using namespace ovrin::test;
using namespace std::chrono_literals;

namespace {

Presentation noSections()
{
    // Only the sections are removed; the rest of the presentation stays as in the four-section
    // sample.
    Presentation p = fourSections();
    p.arc.sections.clear();
    return p;
}

TEST(ArcEmptyStateLayout, CardWidthsByAvailableWidth)
{
    // The layout turns compact just below 660. Wide cards stay at 200, while compact ones follow
    // the available width between 180 and 320: 300 gives 244, which is 56 less, and 200 less 56
    // would be 144, so the lower bound of 180 applies.
    const struct {
        double available;
        bool compact;
        int width;
    } rows[] = {{900, false, 200}, {660, false, 200}, {659, true, 320}, {300, true, 244}, {200, true, 180}, {100, true, 180}};
    for (const auto& row : rows) {
        EXPECT_EQ(ArcEmptyStateView::isCompact(row.available), row.compact) << row.available;
        EXPECT_EQ(ArcEmptyStateView::cardWidth(row.available), row.width) << row.available;
    }
}

TEST(ArcEmptyStateArrow, SegmentsTipAndDrawnLength)
{
    // An empty frame on either side gives no geometry at all, so the result must be checked before
    // use.
    EXPECT_FALSE(ArcEmptyStateHintGeometry::from(QRectF(), QRectF(10, 10, 100, 40)));
    EXPECT_FALSE(ArcEmptyStateHintGeometry::from(QRectF(10, 10, 100, 40), QRectF()));
    // The line runs from below the first rectangle to the left edge of the second. The centre is
    // 300 + 220 / 2 = 410 and the bottom 200 + 80 = 280, with the start 10 lower. The tip lies at
    // x = 0 - 2 = -2, which makes the horizontal span 412.
    const auto geometry = ArcEmptyStateHintGeometry::from(QRectF(300, 200, 220, 80), QRectF(0, 40, 500, 80));
    ASSERT_TRUE(geometry);
    EXPECT_EQ(geometry->strokeInset, -2);
    // cx 410, by 280, ty 82, x1 = 410 - 0.42 * 412 = 236.96.
    const QList<ArcEmptyStateBezierSegment> parts = geometry->segments();
    ASSERT_EQ(parts.size(), 2);
    const double x1 = 410 - 0.42 * 412;
    EXPECT_EQ(parts[0].p0, QPointF(410, 290));
    EXPECT_EQ(parts[0].p1, QPointF(400, 368));
    EXPECT_EQ(parts[0].p2, QPointF(x1 + 128, 458));
    EXPECT_EQ(parts[0].p3, QPointF(x1, 458));
    // The two curves share this point, and the control points on both sides of it also lie at y
    // 458, so the line passes through the joint horizontally without a kink.
    EXPECT_EQ(parts[1].p0, parts[0].p3);
    EXPECT_EQ(parts[1].p1, QPointF(x1 - 188, 458));
    EXPECT_EQ(parts[1].p2, QPointF(174, 110));
    EXPECT_EQ(parts[1].p3, QPointF(-2, 82));

    const ArcEmptyStateArrowTipShape tip = geometry->arrowTip(22);
    EXPECT_EQ(tip.tip, QPointF(-2, 82));
    // This is the derivative of the second cubic at t = 0.99: 3 * 0.01² = 0.0003, 6 * 0.01 * 0.99
    // = 0.0594 and 3 * 0.99² = 2.9403. Adding pi turns the direction back along the line, to about
    // 11 degrees here.
    const QPointF tangent = 0.0003 * (parts[1].p1 - parts[1].p0) + 0.0594 * (parts[1].p2 - parts[1].p1)
                            + 2.9403 * (parts[1].p3 - parts[1].p2);
    EXPECT_NEAR(tip.angle, std::atan2(tangent.y(), tangent.x()) + std::numbers::pi, 1e-9);
    // The line ends leftwards and slightly upwards: the arms open to the right.
    const QPainterPath arms = tip.path();
    // The tip is one stroke of three points, arm end, tip, arm end, so the middle element must be
    // the tip itself. The 22 passed to arrowTip() is the length of an arm.
    ASSERT_EQ(arms.elementCount(), 3);
    EXPECT_GT(arms.elementAt(0).x, tip.tip.x());
    EXPECT_GT(arms.elementAt(2).x, tip.tip.x());
    EXPECT_EQ(QPointF(arms.elementAt(1)), tip.tip);
    EXPECT_NEAR(std::hypot(arms.elementAt(0).x - tip.tip.x(), arms.elementAt(0).y - tip.tip.y()), 22, 1e-9);

    const QPainterPath line = geometry->line();
    // One move plus three elements for each of the two cubics makes 1 + 2 * 3 = 7.
    EXPECT_EQ(line.elementCount(), 7);
    const double length = line.length();
    // Progress is limited to 0 to 1 and measures length along the line, not the curve parameter,
    // so 0.5 draws exactly half the length.
    const struct {
        double progress;
        double drawn;
    } rows[] = {{-1, 0}, {0, 0}, {0.5, length / 2}, {1, length}, {2, length}};
    for (const auto& row : rows)
        EXPECT_NEAR(ArcEmptyStateHintGeometry::drawnLength(line, row.progress), row.drawn, 1e-9) << row.progress;
}

TEST(ArcEmptyStateArrow, PulsesOnlyAVisibleTipAndEveryPulseReturns)
{
    ManualClock clock;
    ArcEmptyStateHintOverlay overlay(clock, Qt::gray);
    // Without a visible tip the pulse is dropped, not kept for later: the scale target stays at 1.
    overlay.pulse();
    EXPECT_EQ(overlay.tipScaleTarget(), 1.0);
    overlay.setArrowTipVisible(true);
    overlay.pulse();
    EXPECT_EQ(overlay.tipScaleTarget(), ArcEmptyStateHintOverlay::pulseScale);
    // A pulse lasts 120 ms, so those at 0 and 60 ms return at 120 and 180 ms. A later pulse does
    // not cancel the earlier return, which is why the target is already back to 1 at 120 ms, and
    // the second return changes nothing.
    clock.advance(60ms);
    overlay.pulse();
    EXPECT_EQ(overlay.tipScaleTarget(), ArcEmptyStateHintOverlay::pulseScale);
    clock.advance(60ms);
    // The first pulse's return has run; the second is still up for 60 ms more.
    EXPECT_EQ(overlay.tipScaleTarget(), 1.0);
    clock.advance(60ms);
    EXPECT_EQ(overlay.tipScaleTarget(), 1.0);
}

class ArcEmptyStateTest : public ArcFixture {
protected:
    ArcEmptyStateTest() : ArcFixture(noSections()) {}

    void makeView(double width = 880)
    {
        // The available width is passed apart from the widget's real size set below, since the
        // cards are laid out by the former. The callbacks only count, so a test can tell "not
        // yet", "once" and "twice" apart.
        view = std::make_unique<ArcEmptyStateView>(
            ArcBoardContext{*model, sheets, arcViewModel, nullptr}, width, true, [this] { ++writeIdeas; },
            [this] { ++tutorials; });
        view->resize(525, 600);
        view->show();
        // Lets the pending layout run, so that card positions and reported frames are valid when
        // the test reads them.
        QCoreApplication::processEvents();
    }
    // Hidden, drawing, complete, fading: the hint's four fields.
    std::tuple<bool, double, double, bool> hint() const
    {
        const ArcEmptyStateHintController& h = view->hint();
        return {h.isHintVisible(), h.hintOpacity(), h.drawProgress(), h.isArrowTipVisible()};
    }

    // Declared before the view that is built with it, so it is destroyed after the view.
    ArcViewModel arcViewModel;
    std::unique_ptr<ArcEmptyStateView> view;
    int writeIdeas = 0;
    int tutorials = 0;
};

TEST_F(ArcEmptyStateTest, CardsAndPillLaidOutByWidth)
{
    makeView(880);
    // As wide as the canvas offers, less the board's padding.
    view->resize(860, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->heading()->text(), "Start your presentation.");
    EXPECT_EQ(view->useMaterialsCard()->text(), "Use materials");
    EXPECT_EQ(view->writeIdeasCard()->text(), "Write ideas");
    EXPECT_EQ(view->buildManuallyCard()->text(), "Build manually");
    // The widget is 20 wider than the width cardWidth() gives: 200 becomes 220 here, and 244
    // becomes 264 for the compact layout below.
    EXPECT_EQ(view->useMaterialsCard()->width(), 220);
    // Equal y means the cards stand in a row; in the compact layout the first card lies above the
    // last.
    EXPECT_EQ(view->useMaterialsCard()->y(), view->buildManuallyCard()->y());
    EXPECT_TRUE(view->helpPill()->isVisible());
    view->setAvailableWidth(300);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->useMaterialsCard()->width(), 264);
    EXPECT_LT(view->useMaterialsCard()->y(), view->buildManuallyCard()->y());
    // The board's panel is narrower than the canvas, or as low as on a 1024 x 600 screen: the
    // cards keep inside the view, their texts whole.
    for (const QSize size : {QSize(860, 600), QSize(300, 600), QSize(240, 600), QSize(340, 400)}) {
        view->resize(size);
        // Keeps the same difference of 20 between offered width and view width as the pair 880 and
        // 860 above.
        view->setAvailableWidth(size.width() + 20);
        QCoreApplication::processEvents();
        for (QWidget* card : {view->useMaterialsCard(), view->writeIdeasCard(), view->buildManuallyCard()})
            EXPECT_TRUE(view->rect().contains(QRect(card->mapTo(view.get(), QPoint()), card->size()))) << size.height();
        EXPECT_TRUE(textsWhole(view.get())) << size.width() << " x " << size.height();
    }
    view->setShowsTutorialPrompt(false);
    EXPECT_FALSE(view->helpPill()->isVisible());
}

TEST_F(ArcEmptyStateTest, HintTransitionsOnTheClock)
{
    makeView();
    using H = std::tuple<bool, double, double, bool>;
    // Opacity and progress are target values that jump to 1 on the press, so only the tip flag
    // tells drawing from complete.
    const H hidden{false, 0, 0, false}, drawing{true, 1, 1, false}, complete{true, 1, 1, true};
    EXPECT_EQ(hint(), hidden);

    view->buildManuallyCard()->click();
    EXPECT_EQ(hint(), drawing);
    clock.advance(500ms);
    // Pressed again while drawing: drawn again, the tip 0.9 s after the second press only.
    view->buildManuallyCard()->click();
    // This is 1000 ms after the first press but 500 ms after the second. If the first press's 900
    // ms timer had survived, the tip would already show.
    clock.advance(500ms);
    EXPECT_EQ(hint(), drawing);
    clock.advance(400ms);
    EXPECT_EQ(hint(), complete);

    // Complete: a pulse, nothing redrawn.
    const int token = view->hint().arrowTipPulseToken();
    view->buildManuallyCard()->click();
    EXPECT_EQ(view->hint().arrowTipPulseToken(), token + 1);
    EXPECT_EQ(hint(), complete);
    EXPECT_EQ(view->overlay()->tipScaleTarget(), ArcEmptyStateHintOverlay::pulseScale);

    // Another card fades the hint and runs its action once after 0.18 s.
    view->writeIdeasCard()->click();
    // While fading, the hint still counts as visible and keeps its progress, but the opacity
    // target is 0 and the tip is gone. The extra parentheses keep the macro from splitting the
    // braces at their commas.
    EXPECT_EQ(hint(), (H{true, 0, 1, false}));
    EXPECT_EQ(writeIdeas, 0);
    // The steps of 179 and 1 ms pin the delay to exactly 180 ms.
    clock.advance(179ms);
    EXPECT_EQ(writeIdeas, 0);
    clock.advance(1ms);
    EXPECT_EQ(writeIdeas, 1);
    EXPECT_EQ(hint(), hidden);
    clock.advance(1s);
    EXPECT_EQ(writeIdeas, 1);

    // Hidden: the action runs at once.
    view->helpPill()->click();
    EXPECT_EQ(tutorials, 1);

    // Fading, "Build manually": the pending action never runs; drawing starts again.
    view->buildManuallyCard()->click();
    // Brings the hint to complete, so that the next press starts a fade with a pending action.
    clock.advance(900ms);
    view->helpPill()->click();
    view->buildManuallyCard()->click();
    EXPECT_EQ(hint(), drawing);
    clock.advance(1s);
    EXPECT_EQ(tutorials, 1);
    EXPECT_EQ(hint(), complete);

    // Fading, another press: runs at once; the earlier fade still ends with its own action.
    view->helpPill()->click();
    view->writeIdeasCard()->click();
    EXPECT_EQ(writeIdeas, 2);
    EXPECT_EQ(tutorials, 1);
    clock.advance(180ms);
    EXPECT_EQ(tutorials, 2);
    EXPECT_EQ(hint(), hidden);
}

TEST_F(ArcEmptyStateTest, UseMaterialsShowsComingNextUpdateWithoutTheSheetMark)
{
    ScriptedPrompter prompter;
    // Replaces the shared prompter for this scope. It is declared after the prompter it refers to,
    // so it is undone before that one is destroyed.
    ScopedShared<Prompter> installed(prompter);
    makeView();
    view->useMaterialsCard()->click();
    settle();
    ASSERT_EQ(prompter.asked.size(), 1);
    EXPECT_EQ(prompter.asked[0].message, "Coming next update");
    EXPECT_TRUE(prompter.asked[0].informativeText.isEmpty());
    EXPECT_EQ(prompter.asked[0].buttons, QStringList{"OK"});
    EXPECT_FALSE(sheets.isPresenting());

    // With the hint shown, 0.18 s later.
    view->buildManuallyCard()->click();
    view->useMaterialsCard()->click();
    settle();
    // The fade is still holding the action back, so the count remains 1 until 180 ms have passed
    // on the clock.
    EXPECT_EQ(prompter.asked.size(), 1);
    clock.advance(180ms);
    settle();
    EXPECT_EQ(prompter.asked.size(), 2);
}

TEST_F(ArcEmptyStateTest, DisappearingCancelsThePendingTasks)
{
    makeView();
    view->buildManuallyCard()->click();
    clock.advance(900ms);
    view->writeIdeasCard()->click();
    EXPECT_TRUE(view->hint().isHidePending());
    // The clock outlives the view, so a timer left behind would still fire in the next advance and
    // raise the counter.
    view.reset();
    clock.advance(1s);
    EXPECT_EQ(writeIdeas, 0);
}

TEST_F(ArcEmptyStateTest, FramesReportedInItsCoordinatesAndZeroIgnored)
{
    makeView();
    const QRectF title = view->titleFrame();
    const QRectF card = view->buildCardFrame();
    EXPECT_FALSE(title.isEmpty());
    EXPECT_FALSE(card.isEmpty());
    // Frames are the widget's rectangle in the view's coordinates, shifted by frameOrigin(), so
    // both frames given to the hint geometry share one origin.
    EXPECT_EQ(card, QRectF(view->buildManuallyCard()->mapTo(view.get(), QPoint()) - view->frameOrigin(),
                           view->buildManuallyCard()->size()));
    ASSERT_TRUE(view->hintGeometry());
    // An empty frame must not overwrite the last good one, since the hint geometry cannot be built
    // from it.
    view->reportTitleFrame(QRectF());
    view->reportBuildCardFrame(QRectF());
    EXPECT_EQ(view->titleFrame(), title);
    EXPECT_EQ(view->buildCardFrame(), card);
}

// The empty state on the board: its drop zone.
class ArcEmptyBoardTest : public ArcEmptyStateTest {
protected:
    // Puts the empty state inside the whole canvas. The inherited `view` stays null here, so tests
    // reach the empty state through board->emptyState().
    void makeBoard()
    {
        board = std::make_unique<ArcCanvasContentView>(*model, sheets, arcViewModel);
        CanvasLayout layout;
        layout.availableSize = QSizeF(880, 640);
        layout.margins = {36, 10, 10, 10};
        board->setCanvasLayout(layout);
        board->resize(900, 700);
        board->show();
        settle();
    }
    std::unique_ptr<ArcCanvasContentView> board;
};

TEST_F(ArcEmptyBoardTest, DragEnterLeaveAndDrop)
{
    makeBoard();
    ArcEmptyStateView* empty = board->emptyState();
    ASSERT_TRUE(empty);
    ArcDropZones& zones = board->dropZones();
    // Drop zones take points in their host's coordinates, so the centre of the view has to be
    // mapped first.
    const QPoint over = empty->mapTo(zones.host(), empty->rect().center());
    std::unique_ptr<QMimeData> card(ArcDragPayloads::mimeData(
        ArcDragPayloads::libraryCard(*PredefinedBlockType::fromDisplayName(QStringLiteral("Shock Stat")))));

    // Shows the hint first, so that the drag has something to hide. The hiding is immediate: the
    // clock is not advanced before the check.
    empty->buildManuallyCard()->click();
    EXPECT_TRUE(empty->hint().isHintVisible());
    EXPECT_TRUE(zones.dragMoved(over, card.get()));
    EXPECT_TRUE(empty->isDropTarget());
    EXPECT_FALSE(empty->hint().isHintVisible());
    EXPECT_TRUE(empty->dropPlaceholder()->isVisibleTo(empty));
    EXPECT_EQ(haptics.count(HapticFeedback::Pattern::levelChange), 1);
    // Feedback belongs to entering the zone only; moving on inside it, or leaving it, adds none.
    zones.dragMoved(over + QPoint(5, 5), card.get());
    EXPECT_EQ(haptics.count(HapticFeedback::Pattern::levelChange), 1);
    zones.dragLeft();
    EXPECT_FALSE(empty->isDropTarget());
    EXPECT_FALSE(empty->hint().isHintVisible());
    EXPECT_EQ(haptics.count(HapticFeedback::Pattern::levelChange), 1);

    // A whole section is refused, and nothing changes.
    std::unique_ptr<QMimeData> whole(ArcDragPayloads::mimeData(ArcDragPayloads::section(section(StorySectionType::hook), 0)));
    // The drag has already left, so the drop is judged by its own point and payload, without a
    // preceding dragMoved().
    EXPECT_FALSE(zones.dropped(over, whole.get()));
    EXPECT_TRUE(arc().sections.isEmpty());
    EXPECT_FALSE(document->isDirty());

    EXPECT_TRUE(zones.dropped(over, card.get()));
    ASSERT_EQ(arc().sections.size(), 1);
    EXPECT_EQ(arc().sections[0].type, StorySectionType::hook);
    EXPECT_EQ(arc().sections[0].blocks[0].name, "Shock Stat");
    settle();
    // The board has dropped its empty state by now and emptyState() returns null, so the pointer
    // taken at the start must no longer be used.
    EXPECT_FALSE(board->showsEmptyState());
    EXPECT_FALSE(board->emptyState());
}

TEST_F(ArcEmptyBoardTest, Pictures)
{
    makeBoard();
    ArcEmptyStateView* empty = board->emptyState();
    ASSERT_TRUE(empty);
    EXPECT_FALSE(snapshot(board.get(), QStringLiteral("arc-empty-wide")).isNull());
    empty->buildManuallyCard()->click();
    // Completes the hint on the test clock; the overlay shows its tip only after the animation,
    // hence the wait of at most 10 seconds.
    clock.advance(900ms);
    // The line's own animation runs in real time.
    EXPECT_TRUE(QTest::qWaitFor([&] { return empty->overlay()->isArrowTipVisible(); }, 10000));
    EXPECT_FALSE(snapshot(board.get(), QStringLiteral("arc-empty-wide-hint")).isNull());

    CanvasLayout narrow;
    // A width of 460 is below the limit of 660, so this half of the test pictures the compact
    // layout.
    narrow.availableSize = QSizeF(460, 900);
    narrow.margins = {36, 10, 10, 10};
    board->setCanvasLayout(narrow);
    board->resize(480, 960);
    settle();
    // The hint is still complete from the first picture, and a press would only pulse its tip. The
    // reset makes the next press draw the line anew.
    empty->hint().resetHint();
    empty->buildManuallyCard()->click();
    clock.advance(900ms);
    EXPECT_TRUE(QTest::qWaitFor([&] { return empty->overlay()->isArrowTipVisible(); }, 10000));
    EXPECT_FALSE(snapshot(board.get(), QStringLiteral("arc-empty-compact-hint")).isNull());
}

} // namespace

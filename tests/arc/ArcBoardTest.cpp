/*
 * Drives the arc board and its canvas through public calls, drag payloads, key events and menus,
 * then checks the arc, the widgets, the haptics count and the sheet state. The fixtures hold the
 * model, the sheets and the view model that a board is built on, and makeBoard() gives a board
 * that is laid out, shown and settled. Changes go in either through the model's arc binding or
 * through the board itself, and arc() reads the result back. Where the widgets must catch up with
 * a change, settle() comes before the check. The tests that move or drop things rely on the
 * sections and blocks fourSections() supplies, so changing that data changes the expected orders
 * and names.
 */
#include "ArcFixture.h"

#include "arc/ArcCanvasContentView.h"
#include "arc/ArcCanvasView.h"
#include "arc/ArcDragPayloads.h"
#include "arc/FinalDropZone.h"
#include "arc/StoryBlockBoxView.h"
#include "arc/StorySectionBoxView.h"
#include "canvas/AutoLayoutCanvasCard.h"
#include "canvas/BaseCanvasView.h"
#include "platform/NotificationCenter.h"
#include "platform/Notifications.h"
#include "support/ScriptedPrompter.h"
#include "support/Snapshot.h"
#include "ui/KeyedWidgetList.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace ovrin;
using namespace ovrin::test;
using namespace std::chrono_literals;

namespace {

// Taken from the view's own constant, so the tests read and remove the same stored flag that the
// board uses.
const QString tutorialKey = QString::fromLatin1(ArcCanvasContentView::shownArcTutorialKey);

class ArcBoardTest : public ArcFixture {
protected:
    // The presentation is a parameter so that a derived fixture can start from another arc; it
    // reaches ArcFixture before arcViewModel is built.
    explicit ArcBoardTest(Presentation p = fourSections()) : ArcFixture(p) {}

    // A board on a measured card, shown.
    std::unique_ptr<ArcCanvasContentView> makeBoard(QSize size = {900, 640})
    {
        // The board is built on the fixture's model, sheets and view model, so a test keeps the
        // returned pointer local and lets it go before the fixture is torn down.
        auto board = std::make_unique<ArcCanvasContentView>(*model, sheets, arcViewModel);
        CanvasLayout layout;
        // The card gets less than the widget's size: the default 900 x 640 leaves 880 x 580.
        layout.availableSize = QSizeF(size.width() - 20, size.height() - 60);
        layout.margins = {36, 10, 10, 10};
        // The layout is what makes the panel appear; a board shown without one keeps its panel
        // hidden, as CardStaysEmptyUntilMeasured checks.
        board->setCanvasLayout(layout);
        board->resize(size);
        board->show();
        settle();
        return board;
    }
    // The centre of a widget in the board panel's coordinates.
    static QPoint centreIn(QWidget* widget, QWidget* host) { return widget->mapTo(host, widget->rect().center()); }

    ArcViewModel arcViewModel;
};

class EmptyArcBoardTest : public ArcBoardTest {
protected:
    // The lambda runs at once and empties only the sections, so the rest of the presentation stays
    // as in the other tests.
    EmptyArcBoardTest() : ArcBoardTest([] {
        Presentation p = fourSections();
        p.arc.sections.clear();
        return p;
    }()) {}
};

// Needs no fixture: both functions under test are static and work on a plain Arc, without a board
// or a model.
TEST(ArcBoardSections, DisplayedSectionsAndTheLastBoxFollowTheReveal)
{
    Arc arc;
    for (int i = 0; i < 5; ++i)
        arc.sections.append(section(StorySectionType::allCases()[i]));
    const QUuid a = arc.sections[1].id, b = arc.sections[3].id;
    // Each case gives the reveal state, the arc positions expected to be displayed, and the id of
    // the section expected to be the last box. A null id stands for no last box.
    const struct {
        const char* name;
        bool active;
        QSet<QUuid> revealed;
        QList<qsizetype> indices;
        QUuid last;
    } cases[] = {
        {"no reveal shows all", false, {}, {0, 1, 2, 3, 4}, arc.sections[4].id},
        {"no reveal ignores the set", false, {a}, {0, 1, 2, 3, 4}, arc.sections[4].id},
        {"two of five revealed keep their arc positions", true, {b, a}, {1, 3}, b},
        {"nothing revealed yet", true, {}, {}, {}},
        {"unknown ids show nothing", true, {QUuid::createUuid()}, {}, {}},
    };
    for (const auto& c : cases) {
        const auto displayed = ArcCanvasContentView::displayedSections(arc, c.active, c.revealed);
        QList<qsizetype> indices;
        for (const auto& pair : displayed) {
            indices.append(pair.index);
            // The index in a pair is the position in the whole arc, not in the displayed list:
            // with sections 1 and 3 revealed, the second pair carries 3, not 1.
            EXPECT_EQ(pair.section.id, arc.sections[pair.index].id);
        }
        EXPECT_EQ(indices, c.indices) << c.name;
        // Goes through hidden sections too. With 1 and 3 revealed, section 4 ends the arc but must
        // not count as the last box; section 3 must.
        for (const StorySection& s : arc.sections)
            EXPECT_EQ(ArcCanvasContentView::isLastBox(displayed, s.id), s.id == c.last) << c.name;
    }
}

TEST_F(ArcBoardTest, EmptyStateDependsOnTheWholeArc)
{
    auto board = makeBoard();
    EXPECT_FALSE(board->showsEmptyState());
    EXPECT_EQ(board->sectionList()->ids().size(), 4);
    // A reveal with nothing revealed: the column with only the final zone.
    board->setSectionReveal(true, {});
    // The arc still has its four sections here, so hiding all of them must not bring up the empty
    // state.
    EXPECT_FALSE(board->showsEmptyState());
    EXPECT_TRUE(board->sectionList()->ids().isEmpty());
    EXPECT_TRUE(board->finalDropZone()->isVisible());
    // The reveal is switched off before the arc is cleared, so the empty state that follows can
    // come only from the arc.
    board->setSectionReveal(false, {});
    model->arcBinding().set(Arc());
    settle();
    EXPECT_TRUE(board->showsEmptyState());
    EXPECT_TRUE(board->titleLabel()->isVisible());
    EXPECT_EQ(board->titleLabel()->text(), "Narrative Arc");
    EXPECT_TRUE(board->boardPanel()->isVisible());
}

TEST_F(ArcBoardTest, CardStaysEmptyUntilMeasured)
{
    // Built by hand instead of with makeBoard(), which would set a layout.
    ArcCanvasContentView board(*model, sheets, arcViewModel);
    board.resize(800, 600);
    board.show();
    EXPECT_FALSE(board.boardPanel()->isVisible());
    EXPECT_FALSE(board.card()->fixedFrame());
}

TEST_F(ArcBoardTest, RowSurvivesArcWritesThatKeepItsSection)
{
    auto board = makeBoard();
    const QUuid kept = arc().sections[1].id;
    QWidget* row = board->sectionList()->widget(kept);
    ASSERT_TRUE(row);
    // A QPointer turns null when its widget is deleted, so a row that was rebuilt cannot pass for
    // the old one, even at the same address.
    QPointer<QWidget> watched(row);
    Arc edited = arc();
    edited.sections[1].blocks[0].mainIdea = QStringLiteral("Homes, not walls, and not roads.");
    // The text is edited first, while the kept section is still at 1. The move turns 0,1,2,3 into
    // 0,2,3,1, and removing the first leaves 2,3,1 with the kept section last.
    edited.sections.move(1, 3);
    edited.sections.removeFirst();
    model->arcBinding().set(edited);
    settle();
    EXPECT_EQ(board->sectionList()->widget(kept), watched.data());
    EXPECT_EQ(board->sectionList()->ids().last(), kept);
    // The surviving row must also take on its new place: it was second of four and is now the last
    // box.
    EXPECT_TRUE(qobject_cast<StorySectionBoxView*>(watched.data())->isLastBox());
}

TEST_F(EmptyArcBoardTest, WriteIdeasWithoutCallbackShowsComingNextUpdate)
{
    HeldPrompter prompter;
    // Declared after the prompter it installs, so it is destroyed first and the shared prompter
    // never outlives its object.
    ScopedShared<Prompter> installed(prompter);
    auto board = makeBoard();
    EXPECT_TRUE(board->showsEmptyState());
    board->writeIdeasTapped();
    ASSERT_EQ(prompter.asked.size(), 1);
    EXPECT_EQ(prompter.asked[0].message, "Coming next update");
    EXPECT_TRUE(prompter.asked[0].informativeText.isEmpty());
    EXPECT_EQ(prompter.asked[0].buttons, QStringList{"OK"});
    // The question stays open until answer() is called, so the state while the alert is up can be
    // checked before the state after it.
    EXPECT_TRUE(sheets.isPresenting());
    EXPECT_TRUE(board->isShowingIdeaDumpUnavailableAlert());
    prompter.answer();
    settle();
    EXPECT_FALSE(sheets.isPresenting());
    EXPECT_FALSE(board->isShowingIdeaDumpUnavailableAlert());

    int called = 0;
    board->setOnWriteIdeasRequested([&] { ++called; });
    board->writeIdeasTapped();
    EXPECT_EQ(called, 1);
    // Still the one question from before: with a callback set, the tap calls it and asks nothing.
    EXPECT_EQ(prompter.asked.size(), 1);
    EXPECT_FALSE(sheets.isPresenting());
}

TEST_F(EmptyArcBoardTest, TipSheetMarksItselfAndTheWindowWhileUp)
{
    auto board = makeBoard();
    EXPECT_TRUE(board->showsTutorialPrompt());
    board->tutorialTapped();
    QDialog* sheet = board->tutorialSheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(board->isShowingTutorialSheet());
    EXPECT_TRUE(sheets.isPresenting());
    // The flag is stored as the sheet opens, not as it closes, so the prompt is already gone while
    // the sheet is up.
    EXPECT_TRUE(defaults.store().boolValue(tutorialKey));
    EXPECT_FALSE(board->showsTutorialPrompt());
    sheet->findChild<QPushButton*>("jumpInButton")->click();
    EXPECT_FALSE(board->isShowingTutorialSheet());
    EXPECT_FALSE(sheets.isPresenting());
    EXPECT_FALSE(board->showsTutorialPrompt());

    // The key cleared elsewhere: offered again.
    defaults.store().remove(tutorialKey);
    EXPECT_TRUE(board->showsTutorialPrompt());
}

TEST_F(ArcBoardTest, ScrollToBottomOnlyMovesTheColumn)
{
    Arc tall = arc();
    // Twenty more sections make 24, enough to overflow the small board made below.
    for (int i = 0; i < 20; ++i)
        tall.sections.append(section(StorySectionType::core));
    model->arcBinding().set(tall);
    auto board = makeBoard({700, 420});
    QScrollBar* bar = board->scrollArea()->verticalScrollBar();
    // Without a scroll range the later checks would pass with the bar at 0, as value and maximum
    // would be equal.
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), 0);
    NotificationCenter::shared().post(Notifications::scrollArcToBottom);
    // Polls for up to ten seconds, since the bar need not reach the bottom within the post itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() == bar->maximum(); }, 10000));
    // Settled at the bottom: the anchor rests on the bottom edge.
    QTest::qWait(1200);
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(ArcBoardTest, FinalZoneAppendsAndPlaysHapticsOnEntryAndExit)
{
    auto board = makeBoard();
    ArcDropZones& zones = board->dropZones();
    QWidget* host = zones.host();
    FinalDropZone* zone = board->finalDropZone();
    // The zone has to be scrolled into view before its centre is mapped to the host, or the point
    // could fall outside the visible column. This is done again after each drop, because a new
    // section moves the zone.
    board->scrollArea()->ensureWidgetVisible(zone);
    const QPoint over = centreIn(zone, host);
    // Beside the column: no zone.
    const QPoint away(4, 4);

    std::unique_ptr<QMimeData> card(ArcDragPayloads::mimeData(
        ArcDragPayloads::libraryCard(*PredefinedBlockType::fromDisplayName(QStringLiteral("Key Insight")))));
    EXPECT_TRUE(zones.dragMoved(over, card.get()));
    EXPECT_TRUE(zone->isDropTarget());
    EXPECT_EQ(haptics.count(HapticFeedback::Pattern::levelChange), 1);
    EXPECT_FALSE(zones.dragMoved(away, card.get()));
    EXPECT_FALSE(zone->isDropTarget());
    // The count goes up by one on entry and by one on exit, so one pass over the zone makes 2.
    EXPECT_EQ(haptics.count(HapticFeedback::Pattern::levelChange), 2);

    // Plain text is no story section: no zone.
    QMimeData text;
    text.setText(QStringLiteral("hello"));
    EXPECT_FALSE(zones.dragMoved(over, &text));
    EXPECT_EQ(haptics.count(HapticFeedback::Pattern::levelChange), 2);

    EXPECT_TRUE(zones.dragMoved(over, card.get()));
    EXPECT_TRUE(zones.dropped(over, card.get()));
    EXPECT_FALSE(zone->isDropTarget());
    // Entering again makes 3 and the drop, which ends the hover, makes 4.
    EXPECT_EQ(haptics.count(HapticFeedback::Pattern::levelChange), 4);
    ASSERT_EQ(arc().sections.size(), 5);
    EXPECT_EQ(arc().sections.last().type, StorySectionType::turn);
    EXPECT_EQ(arc().sections.last().blocks[0].name, "Key Insight");

    // A block of a section moves out into a new last section.
    settle();
    board->scrollArea()->ensureWidgetVisible(zone);
    const QUuid hookId = arc().sections[0].id;
    // The payload carries the block, its index and the id of its section, which lets the drop take
    // the block out of its source: the first section goes from two blocks to one.
    std::unique_ptr<QMimeData> moved(ArcDragPayloads::mimeData(ArcDragPayloads::block(arc().sections[0].blocks[0], 0, hookId)));
    EXPECT_TRUE(zones.dropped(centreIn(zone, host), moved.get()));
    EXPECT_EQ(arc().sections[0].blocks.size(), 1);
    EXPECT_EQ(arc().sections.last().blocks[0].name, "Shock Stat");

    // The last section onto the final zone: order unchanged, still a success.
    settle();
    board->scrollArea()->ensureWidgetVisible(zone);
    const QList<StorySection> before = arc().sections;
    std::unique_ptr<QMimeData> last(ArcDragPayloads::mimeData(ArcDragPayloads::section(before.last(), before.size() - 1)));
    EXPECT_TRUE(zones.dropped(centreIn(zone, host), last.get()));
    // Compares the whole sections, not just their ids, so a change to their contents would fail
    // too.
    EXPECT_EQ(arc().sections, before);
}

TEST_F(ArcBoardTest, RealDragEventsReachTheZones)
{
    auto board = makeBoard();
    FinalDropZone* zone = board->finalDropZone();
    board->scrollArea()->ensureWidgetVisible(zone);
    std::unique_ptr<QMimeData> card(ArcDragPayloads::mimeData(
        ArcDragPayloads::libraryCard(*PredefinedBlockType::fromDisplayName(QStringLiteral("Key Insight")))));
    // In the zone's own coordinates, since the events are sent straight to the zone; the test
    // above passes points of the host instead.
    const QPointF at = zone->rect().center();
    QDragEnterEvent enter(at.toPoint(), Qt::MoveAction, card.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(zone, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(zone->isDropTarget());
    QDropEvent drop(at, Qt::MoveAction, card.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(zone, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(arc().sections.size(), 5);

    // A leave with nothing after it leaves the zone.
    QDragEnterEvent again(at.toPoint(), Qt::MoveAction, card.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(zone, &again);
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(zone, &leave);
    // The hover state is checked only after settling, with no further drag event sent, so the
    // leave alone has to clear it.
    settle();
    EXPECT_FALSE(zone->isDropTarget());
}

// Pictures to look at: the canvas with four sections (arc toolbar), the drafting toolbar,
// the tip sheet.
TEST_F(ArcBoardTest, Pictures)
{
    ArcCanvasView canvas(*model, sheets);
    canvas.resize(1100, 760);
    EXPECT_FALSE(snapshot(&canvas, QStringLiteral("arc-canvas-four-sections")).isNull());

    model->arcBinding().set(Arc());
    settle();
    canvas.beginInlineDrafting();
    settle();
    EXPECT_FALSE(snapshot(&canvas, QStringLiteral("arc-canvas-drafting")).isNull());
    canvas.cancelInlineDrafting();
    settle();

    canvas.board()->tutorialTapped();
    QDialog* sheet = canvas.board()->tutorialSheet();
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(snapshot(sheet, QStringLiteral("arc-tip-sheet")).isNull());
    // The sheet is closed before the canvas, a local of this test, is destroyed.
    sheet->reject();
}

// Sections and story blocks move a place up or down by the keys: Alt+Up and Alt+Down, or the
// menu the Menu key, Shift+F10 or a context click opens (the move past an end disabled). Each
// move is one undo step, however soon the next comes, and the moved box keeps the keys.
TEST_F(ArcBoardTest, SectionsAndBlocksMoveByTheKeysAsOneUndoStepEach)
{
    auto board = makeBoard();
    board->activateWindow();
    // Focus and key handling need an active window, so the test stops here if the board does not
    // become one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(board.get()));
    const auto sectionIds = [&] {
        QList<QUuid> ids;
        for (const StorySection& s : arc().sections)
            ids << s.id;
        return ids;
    };
    const QList<QUuid> start = sectionIds();
    // Turns positions in the starting order into ids: order({0, 2, 1, 3}) is the list after the
    // second section has moved down one place.
    const auto order = [&](std::initializer_list<int> indices) {
        QList<QUuid> ids;
        for (int i : indices)
            ids << start[i];
        return ids;
    };
    // The open menu's Move Up and Move Down: whether each is enabled.
    const auto menuMoves = [] {
        // An empty optional means no menu or no such action, which keeps a missing item apart from
        // a disabled one.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return std::pair(std::optional<bool>(), std::optional<bool>());
        const auto enabled = [&](const char* name) {
            auto* action = menu->findChild<QAction*>(QLatin1String(name));
            return action ? std::optional(action->isEnabled()) : std::nullopt;
        };
        return std::pair(enabled("moveUpAction"), enabled("moveDownAction"));
    };
    // The offscreen platform leaves no window active once a menu has gone: the board is made
    // active again, as a person's window is.
    const auto comeBack = [&] {
        settle();
        board->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(board.get()));
    };
    const auto closeMenu = [&] {
        if (QWidget* menu = QApplication::activePopupWidget())
            menu->close();
        comeBack();
    };

    auto* stakes = qobject_cast<StorySectionBoxView*>(board->sectionList()->widget(start[1]));
    ASSERT_TRUE(stakes);
    EXPECT_TRUE(stakes->focusPolicy() & Qt::TabFocus) << "a section is a stop of Tab";
    EXPECT_EQ(stakes->accessibleName(), QStringLiteral("Stakes section"));
    stakes->setFocus(Qt::TabFocusReason);
    QTest::keyClick(stakes, Qt::Key_Down, Qt::AltModifier);
    settle();
    EXPECT_EQ(sectionIds(), order({0, 2, 1, 3}));
    // Sent to whatever has the focus, not to the section directly, so a second move succeeds only
    // if the focus followed the first.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
    settle();
    EXPECT_EQ(sectionIds(), order({0, 2, 3, 1}));
    EXPECT_EQ(QApplication::focusWidget(), stakes) << "the moved section keeps the keys";
    QTest::keyClick(stakes, Qt::Key_Down, Qt::AltModifier);
    settle();
    EXPECT_EQ(sectionIds(), order({0, 2, 3, 1})) << "the last section goes no further down";

    // Shift+F10 and the Menu key open its menu, Move Down disabled at the end; Return takes Move Up.
    for (const auto& [key, modifiers] : {std::pair(Qt::Key_F10, Qt::ShiftModifier), std::pair(Qt::Key_Menu, Qt::NoModifier)}) {
        QTest::keyClick(stakes, key, modifiers);
        EXPECT_EQ(menuMoves(), std::pair(std::optional(true), std::optional(false)));
        ASSERT_TRUE(QApplication::activePopupWidget());
        // The first pass closes the menu without choosing, so the order stays; only the second
        // pass makes a move, from the last place to the third.
        if (key == Qt::Key_Menu)
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
        else
            closeMenu();
    }
    // Needed for the second pass, where Return closed the menu without going through closeMenu().
    comeBack();
    EXPECT_EQ(sectionIds(), order({0, 2, 1, 3}));
    EXPECT_EQ(QApplication::focusWidget(), stakes);
    // A context click on the section's title opens the same menu, Move Up enabled.
    QWidget* title = stakes->findChild<QWidget*>(QStringLiteral("sectionTitle"));
    QContextMenuEvent click(QContextMenuEvent::Mouse, title->rect().center(), title->mapToGlobal(title->rect().center()));
    QApplication::sendEvent(title, &click);
    // The section is now third of four, so it can move both ways.
    EXPECT_EQ(menuMoves(), std::pair(std::optional(true), std::optional(true)));
    closeMenu();

    // A story block, from the keys in its field: moved within its section, caret and all.
    auto* hook = qobject_cast<StorySectionBoxView*>(board->sectionList()->widget(start[0]));
    QPlainTextEdit* field = hook->blockBox(0)->mainIdeaField();
    field->setFocus(Qt::TabFocusReason);
    QTextCursor caret = field->textCursor();
    caret.setPosition(5);
    field->setTextCursor(caret);
    QTest::keyClick(field, Qt::Key_Up, Qt::AltModifier);
    settle();
    EXPECT_EQ(arc().sections[0].blocks[0].name, QStringLiteral("Shock Stat")) << "the first block goes no further up";
    QTest::keyClick(field, Qt::Key_Down, Qt::AltModifier);
    settle();
    ASSERT_EQ(arc().sections[0].blocks.size(), 2);
    EXPECT_EQ(arc().sections[0].blocks[1].name, QStringLiteral("Shock Stat"));
    // Fetched again by its new index, since the box at index 1 is the one that must now hold the
    // block, the focus and the caret.
    field = hook->blockBox(1)->mainIdeaField();
    EXPECT_EQ(QApplication::focusWidget(), field) << "the moved block's box keeps the keys";
    EXPECT_EQ(field->textCursor().position(), 5);
    // Its field's own menu, with the moves added.
    QTest::keyClick(field, Qt::Key_Menu);
    // The block is the second of two, so only Move Up is enabled.
    EXPECT_EQ(menuMoves(), std::pair(std::optional(true), std::optional(false)));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    EXPECT_GT(menu->actions().size(), 3) << "the field's own items stay";
    closeMenu();

    // One undo step per move; the keys go back with the block, into its field, caret and all,
    // and forth with its redo.
    model->undo();
    settle();
    EXPECT_EQ(arc().sections[0].blocks[0].name, QStringLiteral("Shock Stat"));
    EXPECT_EQ(QApplication::focusWidget(), hook->blockBox(0)->mainIdeaField()) << "the keys after the move's undo";
    EXPECT_EQ(hook->blockBox(0)->mainIdeaField()->textCursor().position(), 5);
    model->redo();
    settle();
    EXPECT_EQ(QApplication::focusWidget(), hook->blockBox(1)->mainIdeaField()) << "the keys after its redo";
    // Takes the block move back once more, so that the undo steps left on top are the section
    // moves.
    model->undo();
    settle();
    EXPECT_EQ(sectionIds(), order({0, 2, 1, 3}));
    // Three section moves were made, two down by keys and one up from the menu, and three undos
    // walk back through them to the starting order. The key presses at the ends of the lists
    // changed nothing and must have left no undo step, or these orders would come one undo late.
    for (const auto& expected : {order({0, 2, 3, 1}), order({0, 2, 1, 3}), order({0, 1, 2, 3})}) {
        model->undo();
        settle();
        EXPECT_EQ(sectionIds(), expected);
    }
}

} // namespace

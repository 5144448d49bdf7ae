#include "ArcFixture.h"

#include "arc/ArcCanvasContentView.h"
#include "arc/ArcCanvasView.h"
#include "arc/ArcDragPayloads.h"
#include "arc/FinalDropZone.h"
#include "arc/StorySectionBoxView.h"
#include "canvas/AutoLayoutCanvasCard.h"
#include "canvas/BaseCanvasView.h"
#include "platform/NotificationCenter.h"
#include "platform/Notifications.h"
#include "support/ScriptedPrompter.h"
#include "support/Snapshot.h"
#include "ui/KeyedWidgetList.h"

#include <QDialog>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace ovrin;
using namespace ovrin::test;
using namespace std::chrono_literals;

namespace {

const QString tutorialKey = QString::fromLatin1(ArcCanvasContentView::shownArcTutorialKey);

class ArcBoardTest : public ArcFixture {
protected:
    explicit ArcBoardTest(Presentation p = fourSections()) : ArcFixture(p) {}

    // A board on a measured card, shown.
    std::unique_ptr<ArcCanvasContentView> makeBoard(QSize size = {900, 640})
    {
        auto board = std::make_unique<ArcCanvasContentView>(*model, sheets, arcViewModel);
        CanvasLayout layout;
        layout.availableSize = QSizeF(size.width() - 20, size.height() - 60);
        layout.margins = {36, 10, 10, 10};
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
    EmptyArcBoardTest() : ArcBoardTest([] {
        Presentation p = fourSections();
        p.arc.sections.clear();
        return p;
    }()) {}
};

TEST(ArcBoardSections, DisplayedSectionsAndTheLastBoxFollowTheReveal)
{
    Arc arc;
    for (int i = 0; i < 5; ++i)
        arc.sections.append(section(StorySectionType::allCases()[i]));
    const QUuid a = arc.sections[1].id, b = arc.sections[3].id;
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
            EXPECT_EQ(pair.section.id, arc.sections[pair.index].id);
        }
        EXPECT_EQ(indices, c.indices) << c.name;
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
    EXPECT_FALSE(board->showsEmptyState());
    EXPECT_TRUE(board->sectionList()->ids().isEmpty());
    EXPECT_TRUE(board->finalDropZone()->isVisible());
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
    QPointer<QWidget> watched(row);
    Arc edited = arc();
    edited.sections[1].blocks[0].mainIdea = QStringLiteral("Homes, not walls, and not roads.");
    edited.sections.move(1, 3);
    edited.sections.removeFirst();
    model->arcBinding().set(edited);
    settle();
    EXPECT_EQ(board->sectionList()->widget(kept), watched.data());
    EXPECT_EQ(board->sectionList()->ids().last(), kept);
    EXPECT_TRUE(qobject_cast<StorySectionBoxView*>(watched.data())->isLastBox());
}

TEST_F(EmptyArcBoardTest, WriteIdeasWithoutCallbackShowsComingNextUpdate)
{
    HeldPrompter prompter;
    ScopedShared<Prompter> installed(prompter);
    auto board = makeBoard();
    EXPECT_TRUE(board->showsEmptyState());
    board->writeIdeasTapped();
    ASSERT_EQ(prompter.asked.size(), 1);
    EXPECT_EQ(prompter.asked[0].message, "Coming next update");
    EXPECT_TRUE(prompter.asked[0].informativeText.isEmpty());
    EXPECT_EQ(prompter.asked[0].buttons, QStringList{"OK"});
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
    for (int i = 0; i < 20; ++i)
        tall.sections.append(section(StorySectionType::core));
    model->arcBinding().set(tall);
    auto board = makeBoard({700, 420});
    QScrollBar* bar = board->scrollArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), 0);
    NotificationCenter::shared().post(Notifications::scrollArcToBottom);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() == bar->maximum(); }, 3000));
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
    EXPECT_EQ(haptics.count(HapticFeedback::Pattern::levelChange), 2);

    // Plain text is no story section: no zone.
    QMimeData text;
    text.setText(QStringLiteral("hello"));
    EXPECT_FALSE(zones.dragMoved(over, &text));
    EXPECT_EQ(haptics.count(HapticFeedback::Pattern::levelChange), 2);

    EXPECT_TRUE(zones.dragMoved(over, card.get()));
    EXPECT_TRUE(zones.dropped(over, card.get()));
    EXPECT_FALSE(zone->isDropTarget());
    EXPECT_EQ(haptics.count(HapticFeedback::Pattern::levelChange), 4);
    ASSERT_EQ(arc().sections.size(), 5);
    EXPECT_EQ(arc().sections.last().type, StorySectionType::turn);
    EXPECT_EQ(arc().sections.last().blocks[0].name, "Key Insight");

    // A block of a section moves out into a new last section.
    settle();
    board->scrollArea()->ensureWidgetVisible(zone);
    const QUuid hookId = arc().sections[0].id;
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
    EXPECT_EQ(arc().sections, before);
}

TEST_F(ArcBoardTest, RealDragEventsReachTheZones)
{
    auto board = makeBoard();
    FinalDropZone* zone = board->finalDropZone();
    board->scrollArea()->ensureWidgetVisible(zone);
    std::unique_ptr<QMimeData> card(ArcDragPayloads::mimeData(
        ArcDragPayloads::libraryCard(*PredefinedBlockType::fromDisplayName(QStringLiteral("Key Insight")))));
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
    sheet->reject();
}

} // namespace

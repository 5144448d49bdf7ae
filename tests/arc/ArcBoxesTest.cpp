/*
 * Drives the arc board's section boxes and the block boxes inside them as real widgets over a live
 * model, then reads back both the arc and what the widgets show. A test sets the arc through the
 * model's binding or starts from the fixture's talk, builds the board with makeBoard, and acts by
 * mouse, keys, Qt drag events or direct calls to the board's drop zones. Model, sheets, clock and
 * haptics are shared through the fixture. The arc changes at once on an action, while boxes follow
 * later, so tests call settle before they look at widgets again and fetch a box anew by its
 * section's index.
 */
#include "ArcFixture.h"

#include "arc/ArcCanvasContentView.h"
#include "arc/ArcCanvasView.h"
#include "arc/ArcDragPayloads.h"
#include "arc/ArcEmptyStateActionCard.h"
#include "arc/ArcEmptyStateHelpPill.h"
#include "arc/ArcEmptyStateView.h"
#include "arc/StoryBlockBoxView.h"
#include "arc/StoryColors.h"
#include "arc/StorySectionBoxView.h"
#include "platform/NamedColors.h"
#include "platform/Text.h"
#include "support/CapturedOutput.h"
#include "support/Motions.h"
#include "support/ScriptedPrompter.h"
#include "support/Snapshot.h"
#include "ui/ClipBox.h"
#include "ui/KeyedWidgetList.h"
#include "ui/Transition.h"
#include "ui/VanishEffect.h"

#include <QAccessible>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QTest>
#include <QTextLayout>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace ovrin;
using namespace ovrin::test;
using namespace std::chrono_literals;

namespace {

// Reads the palette's text colour, so it answers for labels that are coloured through their
// palette.
QColor colourOf(QLabel* label) { return label->palette().color(QPalette::WindowText); }

// Hook (two blocks), stakes (one), core (empty), close (one, with three slides on its block).
Presentation boxesTalk()
{
    // Only the last section's block gets slides here. The delete test relies on that count of
    // three, both for the wording of the question and for the fact that a question is asked at
    // all.
    Presentation p = fourSections();
    // Each slide needs its own fresh id.
    for (int i = 0; i < 3; ++i)
        p.arc.sections[3].blocks[0].slides.append(Slide(QUuid::createUuid(), {}));
    return p;
}

// Adds a board and drag helpers to the arc fixture. GoogleTest builds a new instance for each
// test, so a board, a focus or an undo step never carries over from one test to the next.
class ArcBoxesTest : public ArcFixture {
public:
    // The presentation is a default argument because TEST_F constructs the fixture without
    // arguments. The talk is handed to the base class, so the model holds it before any board
    // exists.
    explicit ArcBoxesTest(Presentation p = boxesTalk()) : ArcFixture(p) {}

    // Builds, lays out and shows a board on the current model. The canvas is given slightly less
    // room than the widget: with the default size, 900 x 1500 leaves 880 x 1440 available. Tests
    // that need another arc from the start set it before this call; one set afterwards reaches the
    // board as an update instead.
    void makeBoard(QSize size = {900, 1500})
    {
        // On a second call the new board is built before the assignment destroys the old one, so
        // both exist for a moment. Tests that must not have that overlap reset the pointer first.
        board = std::make_unique<ArcCanvasContentView>(*model, sheets, arcViewModel);
        CanvasLayout layout;
        layout.availableSize = QSizeF(size.width() - 20, size.height() - 60);
        layout.margins = {36, 10, 10, 10};
        board->setCanvasLayout(layout);
        board->resize(size);
        board->show();
        // Without this wait the geometry that centre and at read, and every drop point made from
        // it, could still be that of an unfinished layout.
        settle();
    }
    // Goes from index to section id to widget, so it answers for whichever section stands at that
    // index now. After a move or an insertion the same index gives another box. The index must lie
    // inside the arc, and the result is null when the list holds no section box for that id.
    StorySectionBoxView* box(qsizetype index) const
    {
        return qobject_cast<StorySectionBoxView*>(board->sectionList()->widget(arc().sections[index].id));
    }
    // Drop zones take their points in this widget's coordinates. The two helpers below convert to
    // them, and Qt's mapTo requires the host to be an ancestor of the widget it maps from.
    QWidget* host() const { return board->dropZones().host(); }
    QPoint centre(QWidget* widget) const { return widget->mapTo(host(), widget->rect().center()); }
    // For spots other than the middle, such as a card's padding or the ring of an empty section.
    // The local point is in the widget's own coordinates.
    QPoint at(QWidget* widget, QPoint local) const { return widget->mapTo(host(), local); }
    // Hovers, then drops the payload at a point; the answer of the drop.
    bool dropAt(QPoint point, const StorySectionTransferable& payload)
    {
        // The payload comes as a raw pointer that the caller has to free; the unique_ptr keeps it
        // alive through the drop and deletes it on return.
        std::unique_ptr<QMimeData> data(ArcDragPayloads::mimeData(payload));
        // No hover first: a targeted box opens its highlight and moves down under the point.
        const bool accepted = board->dropZones().dropped(point, data.get());
        // The answer is taken first and the wait comes after, so callers can look at the arc and
        // at the boxes as soon as this returns.
        settle();
        return accepted;
    }
    // Titles in arc order, which lets a test compare a whole reordering with one list instead of
    // checking positions one by one.
    QStringList types() const
    {
        QStringList found;
        for (const StorySection& section : arc().sections)
            found.append(section.type.title());
        return found;
    }

    // Declared before the board, which is built with it. Members are destroyed in reverse order,
    // so the board goes first and the view model outlives it.
    ArcViewModel arcViewModel;
    std::unique_ptr<ArcCanvasContentView> board;
};

// Puts an empty and a filled section of the same type side by side, once for each type, and checks
// that exactly the right form's parts are visible: the empty one has its remove button and no
// header, the filled one the reverse.
TEST_F(ArcBoxesTest, BothFormsShowTheirTextsInTheSectionColour)
{
    for (StorySectionType type : StorySectionType::allCases()) {
        Arc arc;
        arc.sections = {section(type), section(type, {blockNamed("Key Insight")})};
        model->arcBinding().set(arc);
        // The board is built in the first round and kept for the later ones. From the second type
        // on, the loop therefore also checks that an existing board takes over a wholly new arc.
        if (!board)
            makeBoard();
        settle();
        const QColor colour = StoryColors::sectionColor(type);
        StorySectionBoxView* empty = box(0);
        ASSERT_TRUE(empty);
        EXPECT_EQ(empty->findChild<QLabel*>("emptySectionTitle")->text(), type.title());
        EXPECT_EQ(empty->findChild<QLabel*>("emptySectionInvitation")->text(), "Drag a block or tap for suggestion");
        EXPECT_EQ(colourOf(empty->findChild<QLabel*>("emptySectionTitle")), colour);
        EXPECT_EQ(colourOf(empty->findChild<QLabel*>("emptySectionInvitation")), colour);
        EXPECT_TRUE(empty->removeButton()->isVisible());
        EXPECT_FALSE(empty->header()->isVisible());
        StorySectionBoxView* filled = box(1);
        EXPECT_EQ(filled->findChild<QLabel*>("sectionTitle")->text(), type.title());
        EXPECT_EQ(colourOf(filled->findChild<QLabel*>("sectionTitle")), colour);
        EXPECT_FALSE(filled->removeButton()->isVisible());
        EXPECT_TRUE(filled->header()->isVisible());
    }
    // The loop compares the labels with sectionColor itself, so it would pass with any palette.
    // These three lines tie the function to fixed named colours.
    EXPECT_EQ(StoryColors::sectionColor(StorySectionType::hook), NamedColors::curtainRed());
    EXPECT_EQ(StoryColors::sectionColor(StorySectionType::core), NamedColors::wallPurple());
    EXPECT_EQ(StoryColors::sectionColor(StorySectionType::audience), NamedColors::accentColor());
}

// Checks the candidate list of each section type by its length and its two ends, then checks that
// a suggestion is drawn from that list with the generator passed in.
TEST_F(ArcBoxesTest, SuggestionsComeFromTheSectionsCategoryAndFollowTheSeed)
{
    const struct {
        StorySectionType type;
        qsizetype count;
        const char* first;
        const char* last;
    } rows[] = {
        {StorySectionType::hook, 6, "Pattern Break", "Quiet Beat"},   {StorySectionType::stakes, 6, "False Choice", "Moral Cost"},
        {StorySectionType::core, 9, "First Truth", "Framing Metaphor"}, {StorySectionType::turn, 5, "New Lens", "Comic Beat"},
        {StorySectionType::audience, 5, "Direct Mirror", "Pulse Check"}, {StorySectionType::close, 6, "Full Circle", "Call Back"},
    };
    qsizetype all = 0;
    for (const auto& row : rows) {
        const QList<PredefinedBlockType> candidates = StorySectionBoxView::suggestionCandidates(row.type);
        // Asserted rather than expected: first() and last() below must not be called on an empty
        // list.
        ASSERT_EQ(candidates.size(), row.count) << row.first;
        EXPECT_EQ(candidates.first().displayName(), row.first);
        EXPECT_EQ(candidates.last().displayName(), row.last);
        all += candidates.size();
    }
    // Every kind has one of the six categories; "other" matches no section.
    EXPECT_EQ(all, PredefinedBlockType::allCases().size());

    makeBoard();
    // Two generators with the same seed give the same sequence. One predicts the draw, the other
    // is handed to the box, which must make the same bounded draw over the same nine candidates,
    // giving an index from 0 to 8. An additional draw before it inside suggestBlock would shift
    // the sequence and could change the result.
    QRandomGenerator seeded(7);
    QRandomGenerator same(7);
    const QList<PredefinedBlockType> core = StorySectionBoxView::suggestionCandidates(StorySectionType::core);
    const PredefinedBlockType expected = core[same.bounded(int(core.size()))];
    box(2)->suggestBlock(seeded);
    ASSERT_EQ(arc().sections[2].blocks.size(), 1);
    EXPECT_EQ(arc().sections[2].blocks[0].name, expected.displayName());
    settle();
    // With its first block the section leaves its empty form, so the header, hidden until then,
    // now shows.
    EXPECT_TRUE(box(2)->header()->isVisible());
}

// Follows the two ways out of the empty form: a click that fills the section with a suggested
// block, and the remove button, which takes the section away without a question and leaves a
// dissolve behind.
TEST_F(ArcBoxesTest, TapOnTheInvitationSuggestsAndRemovalDissolves)
{
    makeBoard();
    StorySectionBoxView* core = box(2);
    QTest::mouseClick(core->suggestionArea(), Qt::LeftButton);
    ASSERT_EQ(arc().sections[2].blocks.size(), 1);
    // A click passes no seed, so the block cannot be foretold; the test asks for membership in the
    // core candidates instead.
    EXPECT_TRUE(StorySectionBoxView::suggestionCandidates(StorySectionType::core)
                    .contains(*arc().sections[2].blocks[0].blockType.predefinedType()));

    // The local copy hides the fixture's arc() for the rest of the test, hence the explicit this->
    // below. Changing the copy does nothing to the model until it is set through the binding.
    Arc arc = this->arc();
    arc.sections.insert(1, section(StorySectionType::turn));
    model->arcBinding().set(arc);
    settle();
    // Installed so that a question, if one came, would be recorded here instead of opening a
    // dialog.
    ScriptedPrompter prompter;
    ScopedShared<Prompter> installed(prompter);
    // The id is taken before the click. Afterwards index 1 belongs to Stakes again, and the
    // removed section can no longer be found by its position.
    const QUuid turn = this->arc().sections[1].id;
    QTest::mouseClick(box(1)->removeButton(), Qt::LeftButton);
    EXPECT_TRUE(prompter.asked.isEmpty());
    // Read before any waiting: the arc went from four sections to five and is back at four as soon
    // as the click returns. The widget is checked after settle, since it leaves the list later.
    EXPECT_EQ(this->arc().sections.size(), 4);
    settle();
    EXPECT_FALSE(board->sectionList()->widget(turn));
    QList<VanishEffect*> effects = board->findChildren<VanishEffect*>();
    // One section was removed, so there is one effect, in that section's colour. It must also go
    // from the board by itself within the time allowed below.
    ASSERT_EQ(effects.size(), 1);
    EXPECT_EQ(effects[0]->particleColour(), StoryColors::sectionColor(StorySectionType::turn));
    EXPECT_TRUE(QTest::qWaitFor([&] { return board->findChildren<VanishEffect*>().isEmpty(); }, 10000));
}

// Runs one drop per row on a fresh board and compares the order of section titles afterwards. The
// rows separate spots that lie close together but mean different things, such as an empty
// section's inner row and the ring around it.
TEST_F(ArcBoxesTest, SectionZonesOverTheEdgeCases)
{
    using Payload = std::function<StorySectionTransferable(const Arc&)>;
    // Payloads are functions of the arc because section ids and contents must come from the arc as
    // it stands when the row runs.
    const Payload card = [](const Arc&) { return ArcDragPayloads::libraryCard(*PredefinedBlockType::fromDisplayName("Next Step")); };
    const auto sectionAt = [](qsizetype i) { return Payload([i](const Arc& a) { return ArcDragPayloads::section(a.sections[i], i); }); };
    // Moved sections are taken out before they are put in. Index 3 onto box 1: Close leaves, then
    // enters at 1, giving Hook, Close, Stakes, Core. Index 1 onto box 3: once Stakes is out, Close
    // slides from 3 to 2, and Stakes enters at 2, giving Hook, Core, Stakes, Close. A card on the
    // ring of box 2 gives a new section at 2 whose type comes from the card, so Close appears
    // twice.
    const struct {
        const char* name;
        // A function too, since the box it measures does not exist until the row's board has been
        // built.
        std::function<QPoint(ArcBoxesTest&)> point;
        Payload payload;
        bool accepted;
        QStringList types;
    } cases[] = {
        {"own header leaves the order", [](ArcBoxesTest& t) { return t.centre(t.box(1)->header()); }, sectionAt(1), true,
         {"Hook", "Stakes", "Core", "Close"}},
        {"index 3 onto the header of 1 moves to 1", [](ArcBoxesTest& t) { return t.centre(t.box(1)->header()); }, sectionAt(3),
         true, {"Hook", "Close", "Stakes", "Core"}},
        {"index 1 onto the header of 3 lands just before it", [](ArcBoxesTest& t) { return t.centre(t.box(3)->header()); },
         sectionAt(1), true, {"Hook", "Core", "Stakes", "Close"}},
        {"the connector below a box lands before that box",
         [](ArcBoxesTest& t) { return t.centre(t.box(0)->bottomConnector()); }, sectionAt(3), true,
         {"Close", "Hook", "Stakes", "Core"}},
        {"card on the inner row of an empty section joins it", [](ArcBoxesTest& t) { return t.centre(t.box(2)->emptyContent()); },
         card, true, {"Hook", "Stakes", "Core", "Close"}},
        {"card on the ring around it makes a section before it",
         [](ArcBoxesTest& t) { return t.at(t.box(2), QPoint(t.box(2)->width() / 2, 6)); }, card, true,
         {"Hook", "Stakes", "Close", "Core", "Close"}},
    };
    for (const auto& c : cases) {
        model->arcBinding().set(start.arc);
        // The old board goes before the new one is built, so no moving box or open highlight of
        // the previous row can shift the point.
        board.reset();
        makeBoard();
        const QPoint point = c.point(*this);
        EXPECT_EQ(dropAt(point, c.payload(arc())), c.accepted) << c.name;
        EXPECT_EQ(types(), c.types) << c.name;
    }
    // The inner-row drop put the block at position 0 of the empty section.
    model->arcBinding().set(start.arc);
    // The titles alone cannot show this: a card that joins a section leaves the list of types as
    // it was. So the drop is repeated and the block itself is read.
    board.reset();
    makeBoard();
    ASSERT_TRUE(dropAt(centre(box(2)->emptyContent()), card(arc())));
    EXPECT_EQ(arc().sections[2].blocks[0].name, "Next Step");
}

// Moves one library card across the zones without dropping it and watches the flags, the parts
// shown and the haptics. A section box has two separate targets: the box as a whole, and the inner
// row of an empty section, which takes a block.
TEST_F(ArcBoxesTest, HoverOpensHighlightAndConnectorWithHapticsInAndOut)
{
    makeBoard();
    ArcDropZones& zones = board->dropZones();
    std::unique_ptr<QMimeData> data(ArcDragPayloads::mimeData(ArcDragPayloads::libraryCard(PredefinedBlockType::allCases()[0])));
    StorySectionBoxView* stakes = box(1);
    // Computed once and used again after the box has moved. That is the purpose: the pointer rests
    // while the layout shifts beneath it.
    const QPoint header = centre(stakes->header());
    zones.dragMoved(header, data.get());
    EXPECT_TRUE(stakes->isDropTarget());
    // isVisibleTo asks whether the part would show if the box does, so the answer does not depend
    // on the state of the window above it.
    EXPECT_TRUE(stakes->highlight()->isVisibleTo(stakes));
    EXPECT_EQ(haptics.count(HapticFeedback::Pattern::levelChange), 1);
    // The box moved down under the pointer: the grown area keeps the flag.
    settle();
    zones.dragMoved(header, data.get());
    EXPECT_TRUE(stakes->isDropTarget());
    // A point in the board's corner that lies in no zone, which ends the targeting without ending
    // the drag.
    zones.dragMoved(QPoint(3, 3), data.get());
    EXPECT_FALSE(stakes->isDropTarget());
    EXPECT_FALSE(stakes->highlight()->isVisibleTo(stakes));
    // A lower bound: leaving has to add at least one level change to the one from entering, and
    // the exact number is left open.
    EXPECT_GE(haptics.count(HapticFeedback::Pattern::levelChange), 2);

    // The inner row of an empty section shows its placeholder instead of the invitation.
    StorySectionBoxView* core = box(2);
    zones.dragMoved(centre(core->emptyContent()), data.get());
    // The two flags exclude each other here. If both were set, the box would offer to insert a
    // section before itself and to take the block at the same time.
    EXPECT_TRUE(core->isDropTargetForBlock());
    EXPECT_FALSE(core->isDropTarget());
    EXPECT_TRUE(core->blockPlaceholder()->isVisibleTo(core));
    EXPECT_EQ(core->blockPlaceholder()->colour(), StoryColors::sectionColor(StorySectionType::core));
    zones.dragLeft();
    EXPECT_FALSE(core->isDropTargetForBlock());

    // No connector below the last box, nor in the preview.
    EXPECT_FALSE(box(3)->bottomConnector()->isVisibleTo(box(3)));
    EXPECT_TRUE(box(0)->bottomConnector()->isVisibleTo(box(0)));
    EXPECT_FALSE(box(0)->dragPicture().isNull());
}

// Targeting opens the highlight, the empty section's placeholder and a block's placeholder on
// the targeting spring: what comes shows at once and its box grows; what goes is hidden at
// once, its picture shrinking away inside the box. Nothing is left behind.
TEST_F(ArcBoxesTest, TargetedPartsOpenAndCloseOnTheirSpring)
{
    // Each part sits in a ClipBox whose height is what the spring moves. The test looks at three
    // moments of every change: right after the move, when shown and hidden have already switched;
    // during the motion; and once all motions have settled.
    makeBoard();
    ArcDropZones& zones = board->dropZones();
    std::unique_ptr<QMimeData> data(ArcDragPayloads::mimeData(ArcDragPayloads::libraryCard(PredefinedBlockType::allCases()[0])));
    // The clip box is the part's direct parent. The cast gives null if a part is ever placed in
    // the layout without one.
    const auto boxOf = [](QWidget* part) { return qobject_cast<ClipBox*>(part->parentWidget()); };

    StorySectionBoxView* stakes = box(1);
    ClipBox* highlight = boxOf(stakes->highlight());
    ASSERT_TRUE(highlight);
    zones.dragMoved(centre(stakes->header()), data.get());
    EXPECT_TRUE(stakes->highlight()->isVisible());
    EXPECT_TRUE(highlight->isMoving());
    // The motion has begun but no time has passed, so the box still asks for no height although
    // its content already counts as visible.
    EXPECT_EQ(highlight->heightForWidth(highlight->width()), 0);
    saveSnapshot(frameAt(board.get(), 0.15), QStringLiteral("arc-highlight-opening"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return motionsSettled(board.get()); }, 10000));
    // The open box has room for the highlight and for the connector that joins it to the section
    // below, so its final height is the sum of the two.
    EXPECT_EQ(highlight->heightForWidth(highlight->width()),
              StorySectionBoxView::highlightHeight + StorySectionBoxView::connectorHeight);
    zones.dragMoved(QPoint(3, 3), data.get());
    EXPECT_TRUE(stakes->highlight()->isHidden());
    // The part itself is hidden at this point; what is seen closing is a picture of it. The clip
    // box stays until the spring ends and is hidden then, as checked after the wait.
    EXPECT_TRUE(Transition::leavingPicture(stakes->highlight()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return motionsSettled(board.get()); }, 10000));
    EXPECT_TRUE(highlight->isHidden());

    StorySectionBoxView* core = box(2);
    // The click area is a child of the whole invitation, and it is the whole that gives way to the
    // placeholder.
    QWidget* invitation = core->suggestionArea()->parentWidget();
    zones.dragMoved(centre(core->emptyContent()), data.get());
    EXPECT_TRUE(core->blockPlaceholder()->isVisible());
    EXPECT_TRUE(invitation->isHidden());
    EXPECT_TRUE(Transition::leavingPicture(invitation));
    saveSnapshot(frameAt(board.get(), 0.15), QStringLiteral("arc-block-placeholder-opening"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return motionsSettled(board.get()); }, 10000));
    // The box's own geometry follows once the layout has taken the motion's last height.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return boxOf(core->emptyContent())->height() == StorySectionBoxView::highlightHeight; }, 2000))
        << boxOf(core->emptyContent())->height();
    // Leaving swaps the two back by the same rule: the invitation counts as visible at once, and
    // the placeholder as hidden.
    zones.dragLeft();
    EXPECT_TRUE(invitation->isVisible());
    EXPECT_TRUE(core->blockPlaceholder()->isHidden());
    ASSERT_TRUE(QTest::qWaitFor([&] { return motionsSettled(board.get()); }, 10000));

    StoryBlockBoxView* second = box(0)->blockBox(1);
    // The two moves follow each other without a wait, so the upper placeholder has to turn round
    // while it is still opening. Its clip box is therefore still moving after the lower one has
    // taken over.
    zones.dragMoved(centre(second->header()), data.get());
    zones.dragMoved(centre(second->mainIdeaField()), data.get());
    EXPECT_TRUE(second->lowerPlaceholder()->isVisible());
    EXPECT_TRUE(second->upperPlaceholder()->isHidden());
    EXPECT_TRUE(boxOf(second->upperPlaceholder())->isMoving());
    zones.dragLeft();
    ASSERT_TRUE(QTest::qWaitFor([&] { return motionsSettled(board.get()); }, 10000));
    EXPECT_TRUE(boxOf(second->upperPlaceholder())->isHidden());
    EXPECT_TRUE(boxOf(second->lowerPlaceholder())->isHidden());
    // Closing parts are drawn as child widgets with this object name. One that stayed behind would
    // lie over the board after its motion.
    EXPECT_TRUE(board->findChildren<QWidget*>(QStringLiteral("transitionPicture")).isEmpty());
}

// During a reveal a section comes in from its bottom edge as it fades in, drawn over the
// board's content so that the column's bottom edge does not cut it off, and keeps no effect.
TEST_F(ArcBoxesTest, ASectionRevealedMovesInFromTheBottomEdge)
{
    // Starts with a reveal that shows no section, then adds the first, so its arrival can be
    // watched alone.
    makeBoard();
    board->setSectionReveal(true, {});
    settle();
    // The boxes shown before dissolve first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return board->findChildren<VanishEffect*>().isEmpty(); }, 10000));
    // Naming one id brings in that section; the others stay out until the reveal ends.
    board->setSectionReveal(true, {arc().sections[0].id});
    StorySectionBoxView* first = box(0);
    ASSERT_TRUE(first);
    EXPECT_TRUE(Transition::isEntering(first));
    // The list shows it once the event loop turns.
    QCoreApplication::processEvents();
    // Sampled very early, at 0.02, when the box must still be more than half of its offset away
    // and less than half opaque. A box that jumped into place or appeared at full strength would
    // fail here.
    const Presence early = presenceAt(first, 0.02);
    EXPECT_GT(early.sizeOffset.y(), 0.5);
    EXPECT_LT(early.opacity, 0.5);
    // A QPointer turns null when its widget is deleted, which is how the later check can tell that
    // the picture is gone.
    QPointer<QWidget> picture = Transition::arrivingPicture(first);
    ASSERT_TRUE(picture);
    // The parent is the scroll area's content, not the section list, and this is what keeps the
    // list's edge from clipping the picture. Since it lies above the content, it must also let
    // mouse events through.
    EXPECT_EQ(picture->parentWidget(), board->scrollArea()->widget());
    EXPECT_TRUE(picture->testAttribute(Qt::WA_TransparentForMouseEvents));
    saveSnapshot(frameAt(board.get(), 0.15), QStringLiteral("arc-section-moving-in"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return motionsSettled(board.get()); }, 10000));
    EXPECT_TRUE(picture.isNull());
    // A graphics effect left on the box would go on affecting how it is painted long after the
    // fade.
    EXPECT_EQ(first->graphicsEffect(), nullptr);
    board->setSectionReveal(false, {});
    settle();
    // Ending the reveal brings the remaining boxes back, and after settling none may still count
    // as entering.
    EXPECT_FALSE(Transition::isEntering(box(1)));
}

// The empty state's cards and help pill blend into their hovered colours over 0.16 s and back.
TEST_F(ArcBoxesTest, HoverColoursBlendOnTheirEase)
{
    // An arc without sections makes the board show its empty state, which holds the card and the
    // pill.
    Arc empty;
    model->arcBinding().set(empty);
    makeBoard();
    ArcEmptyStateActionCard* card = board->emptyState()->writeIdeasCard();
    ArcEmptyStateHelpPill* pill = board->emptyState()->helpPill();
    card->setHovered(true);
    pill->setHovered(true);
    // Setting the hover starts the blend and does not jump to its end, so the progress is still
    // zero right after the call.
    EXPECT_DOUBLE_EQ(card->hoverProgress(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->hoverProgress() == 1 && pill->hoverProgress() == 1; }, 10000));
    // The sample lies three pixels below the top edge in the middle of the card, on its
    // background. The tolerance of 30 leaves room for small differences in drawing.
    EXPECT_TRUE(near(card->grab().toImage().pixelColor(card->width() / 2, 3), card->color(), 30));
    card->setHovered(false);
    pill->setHovered(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->hoverProgress() == 0 && pill->hoverProgress() == 0; }, 10000));
    EXPECT_TRUE(near(card->grab().toImage().pixelColor(card->width() / 2, 3), NamedColors::simpleBackground(), 30));
}

// A dragged section keeps its own id, its index and all its blocks and is not transient. A dragged
// block is the opposite case: its payload is transient and has a new section id, as the test of
// custom blocks shows.
TEST_F(ArcBoxesTest, SectionPayloadIsTheWholeSection)
{
    makeBoard();
    const StorySectionTransferable payload = box(1)->dragPayload();
    EXPECT_FALSE(payload.isTransient);
    EXPECT_EQ(payload.sectionId, arc().sections[1].id);
    EXPECT_EQ(payload.sourceSectionIndex, 1);
    EXPECT_EQ(payload.blocks, arc().sections[1].blocks);
}

// Block boxes.

// A main idea takes no more than a presentation's text, pasted or typed, and the arc holds what
// the field shows.
TEST_F(ArcBoxesTest, AMainIdeaTakesNoMoreThanAPresentationsText)
{
    // The paste replaces the selected text, is cut to the limit, and the letters typed after it
    // find no room. Field and arc are compared separately, so a limit kept in just one of them
    // would show.
    makeBoard();
    QPlainTextEdit* field = box(0)->blockBox(1)->mainIdeaField();
    ASSERT_TRUE(field);
    field->setFocus();
    field->selectAll();
    // Each repeat has five characters. Integer division loses at most four of the limit, and the
    // hundred extra repeats add 500, so the text is at least 496 characters too long whatever the
    // limit is.
    const QString tooLong = QStringLiteral("word ").repeated(Presentation::maxTextLength / 5 + 100);
    QGuiApplication::clipboard()->setText(tooLong);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClicks(field, QStringLiteral("more"));
    EXPECT_EQ(field->toPlainText(), tooLong.left(Presentation::maxTextLength));
    EXPECT_EQ(arc().sections[0].blocks[1].mainIdea, field->toPlainText());
}

// A screen reader names each block's main-idea field, with or without an idea in it.
TEST_F(ArcBoxesTest, TheMainIdeaFieldIsNamedMainIdea)
{
    // The first block has an idea and the second has none, so the two rounds cover both states.
    // The name must not turn into the typed text or the hint.
    makeBoard();
    for (const int block : {0, 1}) {
        QPlainTextEdit* field = box(0)->blockBox(block)->mainIdeaField();
        ASSERT_TRUE(field);
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(field);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->text(QAccessible::Name), QStringLiteral("Main Idea")) << block;
    }
}

// Checks that focus alone makes a block the last one touched, that typed letters are in the arc
// before any waiting, and that the box survives its own edit.
TEST_F(ArcBoxesTest, TypingWritesTheMainIdeaAtOnceAndFocusMarksTheBlock)
{
    makeBoard();
    StoryBlockBoxView* human = box(0)->blockBox(1);
    ASSERT_TRUE(human);
    // Guards the comparison below: if the box were deleted and another built at the same address,
    // this pointer would be null and the two would differ.
    QPointer<StoryBlockBoxView> kept(human);
    human->mainIdeaField()->setFocus();
    EXPECT_EQ(model->lastInteractedBlockId(), arc().sections[0].blocks[1].id);
    QTest::keyClicks(human->mainIdeaField(), "Ann");
    EXPECT_EQ(arc().sections[0].blocks[1].mainIdea, "Ann");
    settle();
    // Kept in place under its field.
    EXPECT_EQ(box(0)->blockBox(1), kept.data());
    // When the test window is not active, the application may have no focus widget at all. That is
    // accepted; focus having gone to another widget is not.
    EXPECT_TRUE(kept->mainIdeaField()->hasFocus() || !QApplication::focusWidget());

    // A library addition lines up after the block last touched.
    model->addStoryBlock(*PredefinedBlockType::fromDisplayName("Big Promise"));
    ASSERT_EQ(arc().sections[0].blocks.size(), 3);
    EXPECT_EQ(arc().sections[0].blocks[2].name, "Big Promise");
}

// The main-idea field shows that it has the keys by the accent round it on its card, not by its
// caret alone, until another takes them.
TEST_F(ArcBoxesTest, TheMainIdeaFieldWithTheKeysShowsTheAccentRoundIt)
{
    makeBoard();
    // Focus takes effect in the active window, so without this wait the accent might never be
    // drawn.
    ASSERT_TRUE(QTest::qWaitForWindowActive(board.get()));
    // Counts the pixels of a card that lie close to the accent colour. near gives a bool, which
    // adds one for each match.
    const auto accentPixels = [](QWidget* card) {
        const QImage image = card->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += near(image.pixelColor(x, y), NamedColors::accentColor(), 16);
        return count;
    };
    StoryBlockBoxView* shock = box(0)->blockBox(0);
    StoryBlockBoxView* other = box(0)->blockBox(1);
    other->mainIdeaField()->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    // The card may hold accent-coloured pixels of its own, so the count without the keys serves as
    // the baseline.
    const int without = accentPixels(shock->card());
    shock->mainIdeaField()->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    // The increase must exceed the field's width in pixels. One edge of an outline already brings
    // about that many, while a caret is far too thin to do so.
    EXPECT_GT(accentPixels(shock->card()), without + shock->mainIdeaField()->width()) << without;
    other->mainIdeaField()->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    // Equality with the baseline shows that the accent goes away completely, not just mostly, once
    // another field has the keys.
    EXPECT_EQ(accentPixels(shock->card()), without);
}

// The keys stay in the field through the undo, which shows the restored text there.
TEST_F(ArcBoxesTest, UndoShowsTheRestoredTextInTheFieldKeepingTheKeysAndRedoStillWorks)
{
    // Types one letter, undoes it and redoes it, checking the text in the field itself and not
    // just in the arc.
    makeBoard();
    StoryBlockBoxView* shock = box(0)->blockBox(0);
    shock->mainIdeaField()->setFocus();
    shock->mainIdeaField()->moveCursor(QTextCursor::End);
    QTest::keyClicks(shock->mainIdeaField(), "!");
    EXPECT_EQ(arc().sections[0].blocks[0].mainIdea, "Every winter the sea wins.!");
    // The test's clock is moved by hand. After 600 ms the typing stands as a finished undo step;
    // the burst test further down counts it.
    clock.advance(600ms);
    model->undo();
    settle();
    // Fetched again by index: an undo may replace boxes, and the earlier pointer need not be valid
    // after it.
    StoryBlockBoxView* again = box(0)->blockBox(0);
    EXPECT_EQ(again->mainIdeaField()->toPlainText(), "Every winter the sea wins.");
    EXPECT_TRUE(again->mainIdeaField()->hasFocus());
    // The restored text is not written back: Redo is still there a second later.
    clock.advance(1s);
    // If the field treated the restored text as something typed, it would make a new edit, and the
    // step to redo would be lost. The extra second gives a delayed write the time to happen.
    ASSERT_TRUE(model->undoManager().canRedo());
    model->redo();
    settle();
    EXPECT_EQ(box(0)->blockBox(0)->mainIdeaField()->toPlainText(), "Every winter the sea wins.!");
}

// Ctrl+Z of typing in a main idea leaves the caret where the typing was, and Ctrl+Shift+Z after
// what it puts back: the next letter lands there, not in front of the text.
TEST_F(ArcBoxesTest, UndoAndRedoOfTypingInAMainIdeaLeaveTheCaretWhereTheTypingWas)
{
    makeBoard();
    QPlainTextEdit* field = box(0)->blockBox(0)->mainIdeaField();
    field->setFocus();
    QTextCursor caret = field->textCursor();
    // Position 5 lies right after "Every". The seven characters of " single" move the caret to 12,
    // undo brings it back to 5, and redo to 12 again.
    caret.setPosition(5);
    field->setTextCursor(caret);
    QTest::keyClicks(field, " single");
    ASSERT_EQ(arc().sections[0].blocks[0].mainIdea, "Every single winter the sea wins.");
    clock.advance(600ms);

    model->undo();
    settle();
    // The field is looked up again after each step for the same reason as the box in the test
    // above.
    field = box(0)->blockBox(0)->mainIdeaField();
    EXPECT_EQ(field->toPlainText(), "Every winter the sea wins.");
    EXPECT_EQ(field->textCursor().position(), 5);
    model->redo();
    settle();
    field = box(0)->blockBox(0)->mainIdeaField();
    EXPECT_EQ(field->textCursor().position(), 12) << "after \"Every single\"";
    model->undo();
    settle();
    field = box(0)->blockBox(0)->mainIdeaField();
    ASSERT_TRUE(field->hasFocus());
    // Shows the effect on the user's next key: with the caret at 5, the mark lands after "Every".
    // A caret reset to the start would give "!Every winter" instead.
    QTest::keyClicks(field, "!");
    EXPECT_EQ(arc().sections[0].blocks[0].mainIdea, "Every! winter the sea wins.");
}

// Takes a block with an empty idea, so the undo has to bring back emptiness, which must be shown
// as no text and not be passed over as nothing to restore.
TEST_F(ArcBoxesTest, UndoAfterABurstOfTypingGivesTheEmptyMainIdeaBack)
{
    Presentation empty = model->presentation();
    empty.arc.sections[0].blocks[1].mainIdea.clear();
    model->setPresentation(empty);
    makeBoard();
    QTest::keyClicks(box(0)->blockBox(1)->mainIdeaField(), "abc");
    clock.advance(600ms);
    // Three letters make one step. The count also shows that setting the presentation beforehand
    // left no step of its own; otherwise the single undo would not empty the stack as checked
    // below.
    ASSERT_EQ(model->undoManager().undoStack().size(), 1) << "one step for the burst";
    model->undo();
    settle();
    EXPECT_EQ(arc().sections[0].blocks[1].mainIdea, QString());
    EXPECT_EQ(box(0)->blockBox(1)->mainIdeaField()->toPlainText(), QString());
    EXPECT_FALSE(model->undoManager().canUndo());
    model->redo();
    settle();
    EXPECT_EQ(box(0)->blockBox(1)->mainIdeaField()->toPlainText(), "abc");
}

// Opening and closing the canvas must not count as an edit, or merely looking at the arc would
// mark the document as changed.
TEST_F(ArcBoxesTest, EnteringArcModeAddsNoUndoStep)
{
    const qsizetype depth = model->undoManager().undoStack().size();
    {
        // The inner scope destroys the canvas before the checks, so anything written while it
        // closes is counted too. The second on the clock does the same for delayed writes.
        ArcCanvasView canvas(*model, sheets);
        canvas.resize(1000, 800);
        canvas.show();
        settle();
        clock.advance(1s);
    }
    EXPECT_EQ(model->undoManager().undoStack().size(), depth);
    EXPECT_FALSE(document->isDirty());
}

// Goes through three deletions: a block without slides, one with a single slide that is confirmed,
// and one with three slides that is cancelled.
TEST_F(ArcBoxesTest, DeleteAsksOnlyWhenTheBlockHasSlides)
{
    EXPECT_EQ(StoryBlockBoxView::deleteMessage(1), "This story block contains 1 slide. Are you sure you want to delete it?");
    EXPECT_EQ(StoryBlockBoxView::deleteMessage(3), "This story block contains 3 slides. Are you sure you want to delete it?");

    Presentation p = boxesTalk();
    // Stakes gets a single slide, so the singular wording appears in a real question as well as in
    // the direct call above.
    p.arc.sections[1].blocks[0].slides = {Slide(QUuid::createUuid(), {})};
    model->arcBinding().set(p.arc);
    makeBoard();
    // This prompter keeps the question open until answer() is called, which lets the test examine
    // the state in between: sheet presented, alert flagged, block still in the arc.
    HeldPrompter prompter;
    ScopedShared<Prompter> installed(prompter);

    // No slides: gone at once.
    QTest::mouseClick(box(0)->blockBox(1)->deleteButton(), Qt::LeftButton);
    EXPECT_TRUE(prompter.asked.isEmpty());
    EXPECT_EQ(arc().sections[0].blocks.size(), 1);
    settle();

    // One slide: asked first; the held alert then answers "Delete".
    StoryBlockBoxView* real = box(1)->blockBox(0);
    QTest::mouseClick(real->deleteButton(), Qt::LeftButton);
    ASSERT_EQ(prompter.asked.size(), 1);
    EXPECT_EQ(prompter.asked[0].message, "Delete Story Block?");
    EXPECT_EQ(prompter.asked[0].informativeText, StoryBlockBoxView::deleteMessage(1));
    EXPECT_EQ(prompter.asked[0].buttons, (QStringList{"Delete", "Cancel"}));
    EXPECT_TRUE(sheets.isPresenting());
    EXPECT_TRUE(real->isShowingDeleteAlert());
    EXPECT_EQ(arc().sections[1].blocks.size(), 1);
    prompter.answer();
    settle();
    EXPECT_FALSE(sheets.isPresenting());
    // The section itself stays, now empty, so Close is still at index 3 for the last part.
    EXPECT_EQ(arc().sections[1].blocks.size(), 0);

    // Three slides, cancelled: the block stays.
    ScriptedPrompter cancelling({1});
    ScopedShared<Prompter> cancels(cancelling);
    QTest::mouseClick(box(3)->blockBox(0)->deleteButton(), Qt::LeftButton);
    settle();
    ASSERT_EQ(cancelling.asked.size(), 1);
    EXPECT_EQ(cancelling.asked[0].informativeText, StoryBlockBoxView::deleteMessage(3));
    EXPECT_EQ(arc().sections[3].blocks.size(), 1);
    EXPECT_FALSE(sheets.isPresenting());
}

// A block box has two halves as targets: its header stands for the spot above it, the main-idea
// field for the spot below. Each has its own placeholder.
TEST_F(ArcBoxesTest, BlockTargetsShowPlaceholdersAndInsertAtTheirIndex)
{
    makeBoard();
    ArcDropZones& zones = board->dropZones();
    StoryBlockBoxView* second = box(0)->blockBox(1);
    std::unique_ptr<QMimeData> data(ArcDragPayloads::mimeData(ArcDragPayloads::libraryCard(PredefinedBlockType::allCases()[2])));
    zones.dragMoved(centre(second->header()), data.get());
    EXPECT_TRUE(second->isDropTarget());
    EXPECT_EQ(second->dropPosition(), StoryBlockBoxView::DropPosition::above);
    EXPECT_TRUE(second->upperPlaceholder()->isVisibleTo(second));
    // Accepts either a placeholder that already has some height or one that asks for 80, because
    // its opening is animated and no time has passed here.
    EXPECT_EQ(second->upperPlaceholder()->height() > 0 || second->upperPlaceholder()->sizeHint().height() == 80, true);
    EXPECT_EQ(haptics.count(HapticFeedback::Pattern::levelChange), 1);
    zones.dragMoved(centre(second->mainIdeaField()), data.get());
    EXPECT_EQ(second->dropPosition(), StoryBlockBoxView::DropPosition::below);
    EXPECT_TRUE(second->lowerPlaceholder()->isVisibleTo(second));
    EXPECT_FALSE(second->upperPlaceholder()->isVisibleTo(second));
    // Changing halves within one box is a level change of its own, so the count goes from 1 to 2
    // although the box was the target all along.
    EXPECT_EQ(haptics.count(HapticFeedback::Pattern::levelChange), 2);
    // Leaving plays nothing for block boxes.
    zones.dragLeft();
    EXPECT_FALSE(second->isDropTarget());
    // The position keeps its last value after the drag has left, so it means something only while
    // isDropTarget is true.
    EXPECT_EQ(second->dropPosition(), StoryBlockBoxView::DropPosition::below);
    EXPECT_EQ(haptics.count(HapticFeedback::Pattern::levelChange), 2);

    // The header of block 1 gives index 1, and the old block 1 moves to 2. The second drop aims at
    // the field of the newly inserted block, so it lands at 2, between that block and the old one.
    EXPECT_TRUE(dropAt(centre(box(0)->blockBox(1)->header()), ArcDragPayloads::libraryCard(PredefinedBlockType::allCases()[2])));
    EXPECT_EQ(arc().sections[0].blocks[1].name, "Big Promise");
    EXPECT_TRUE(dropAt(centre(box(0)->blockBox(1)->mainIdeaField()), ArcDragPayloads::libraryCard(PredefinedBlockType::allCases()[3])));
    EXPECT_EQ(arc().sections[0].blocks[2].name, "Hard Question");
}

// Its open drop spot pushes a box's card down under a pointer at rest, whose gaps (the card's
// padding, the divider) then pass under it: the box keeps the spot there, and a drop lands in
// it. Another box's gaps keep nothing, and a gap alone targets nothing.
TEST_F(ArcBoxesTest, ABoxKeepsItsOpenSpotOverItsOwnGaps)
{
    // Uses the return value of dragMoved, which tells whether the point belongs to a target, to
    // follow one box through its own gaps and then into a neighbour's.
    makeBoard();
    ArcDropZones& zones = board->dropZones();
    StoryBlockBoxView* first = box(0)->blockBox(0);
    StoryBlockBoxView* second = box(0)->blockBox(1);
    // Three pixels below the card's top edge, above the header. Both helpers measure when called,
    // so they give the spot where the card is at that time.
    const auto padding = [this](StoryBlockBoxView* block) {
        QWidget* card = block->header()->parentWidget();
        return at(card, QPoint(card->width() / 2, 3));
    };
    const auto divider = [this](StoryBlockBoxView* block) {
        QWidget* card = block->header()->parentWidget();
        // Halfway between the header's lower edge and the field's upper edge, in card coordinates:
        // with edges at 40 and 50 it would be 45.
        const int y = (block->header()->geometry().bottom() + block->mainIdeaField()->geometry().top()) / 2;
        return at(card, QPoint(card->width() / 2, y));
    };
    const StorySectionTransferable payload = ArcDragPayloads::libraryCard(PredefinedBlockType::allCases()[2]);
    std::unique_ptr<QMimeData> data(ArcDragPayloads::mimeData(payload));

    // The same kind of point is refused here and taken a few lines later. The difference is the
    // open spot, not the place.
    EXPECT_FALSE(zones.dragMoved(padding(second), data.get()));
    EXPECT_TRUE(zones.dragMoved(centre(second->header()), data.get()));
    settle();
    for (const QPoint gap : {padding(second), divider(second)}) {
        EXPECT_TRUE(zones.dragMoved(gap, data.get())) << gap.x() << "," << gap.y();
        EXPECT_TRUE(second->isDropTarget());
        EXPECT_EQ(second->dropPosition(), StoryBlockBoxView::DropPosition::above);
    }
    // The neighbour's divider is no target of its own, and moving there also closes the second
    // box's spot.
    EXPECT_FALSE(zones.dragMoved(divider(first), data.get()));
    EXPECT_FALSE(second->isDropTarget());

    EXPECT_TRUE(zones.dragMoved(centre(second->mainIdeaField()), data.get()));
    settle();
    // The spot below the second block was open, so the drop on its divider counts as below: index
    // 2, after the two existing blocks.
    EXPECT_TRUE(zones.dropped(divider(second), data.get()));
    settle();
    EXPECT_EQ(arc().sections[0].blocks[2].name, payload.blocks[0].name);
}

// A move over the board where no zone lies is taken, so that the drop still reaches the board
// when the boxes have moved under the pointer since (it lands by where they are then); a drop
// where no zone lies is refused.
TEST_F(ArcBoxesTest, MovesOverGapsAreTakenAndADropThereIsRefused)
{
    // Sends Qt's own drag events to the card instead of calling the zones, so the way an event
    // takes from a child widget to the board is covered as well.
    makeBoard();
    QWidget* card = box(0)->blockBox(1)->header()->parentWidget();
    const StorySectionTransferable payload = ArcDragPayloads::libraryCard(PredefinedBlockType::allCases()[2]);
    std::unique_ptr<QMimeData> data(ArcDragPayloads::mimeData(payload));
    const QPoint gap(card->width() / 2, 3);
    // A drag enters a widget before it moves or drops there, and the events keep that order. No
    // zone has been targeted, so no open spot can claim the gap.
    QDragEnterEvent enter(gap, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(card, &enter);
    QDragMoveEvent move(gap + QPoint(0, 1), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(card, &move);
    EXPECT_TRUE(move.isAccepted());
    const QList<StorySection> before = arc().sections;
    QDropEvent refused(QPointF(gap), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(card, &refused);
    EXPECT_FALSE(refused.isAccepted());
    // Compares whole sections, so a block inserted anywhere would be noticed along with any change
    // of order.
    EXPECT_EQ(arc().sections, before);
}

// Two drops that leave the arc alone but answer differently: a block put back where it is counts
// as accepted, while a section dropped on one of its own blocks is refused.
TEST_F(ArcBoxesTest, SameSectionNoChangeAndOwnSectionRefused)
{
    makeBoard();
    const StorySection hook = arc().sections[0];
    // Created before the drop, so that the line written during it is caught.
    CapturedOutput output;
    // Below block 0 means position 1, which is where the dragged block already is.
    EXPECT_TRUE(dropAt(centre(box(0)->blockBox(0)->mainIdeaField()), ArcDragPayloads::block(hook.blocks[1], 1, hook.id)));
    EXPECT_EQ(arc().sections[0], hook);
    EXPECT_TRUE(output.lines().contains("BLOCK REORDER: No change needed, already at position 1"));
    EXPECT_FALSE(dropAt(centre(box(0)->blockBox(0)->header()), ArcDragPayloads::section(hook, 0)));
    EXPECT_EQ(arc().sections[0], hook);
    EXPECT_EQ(arc().sections.size(), 4);
}

// A block that matches no predefined kind still needs an icon, a colour, a hint and a payload. Its
// description serves as the hint of the empty field.
TEST_F(ArcBoxesTest, OtherAndCustomBlocks)
{
    StoryBlock loose;
    loose.id = QUuid::createUuid();
    loose.name = QStringLiteral("My own beat");
    loose.description = QStringLiteral("Something of my own.");
    loose.category = StoryBlockCategory::other;
    Arc arc = this->arc();
    arc.sections[1].blocks.append(loose);
    model->arcBinding().set(arc);
    makeBoard();
    StoryBlockBoxView* custom = box(1)->blockBox(1);
    ASSERT_TRUE(custom);
    EXPECT_EQ(StoryBlockBoxView::iconName(custom->storyBlock()), "circle.dashed");
    EXPECT_EQ(StoryColors::categoryColor(StoryBlockCategory::other), NamedColors::wallPurple());
    EXPECT_EQ(custom->mainIdeaField()->placeholderText(), "Something of my own.");
    const StorySectionTransferable payload = custom->dragPayload();
    EXPECT_TRUE(payload.isTransient);
    // The block comes from Stakes, yet its payload names core. The category "other" belongs to no
    // section type, so this is the type a section made from the block would have.
    EXPECT_EQ(payload.sectionType, StorySectionType::core);
    EXPECT_EQ(payload.sourceSectionIndex, 1);
    EXPECT_EQ(payload.sourceSectionId, this->arc().sections[1].id);
    EXPECT_EQ(payload.blocks, QList<StoryBlock>{loose});
    // The payload's section is a new one with an id of its own; where the block came from is told
    // by sourceSectionId alone.
    EXPECT_NE(payload.sectionId, this->arc().sections[1].id);
    // The identity is the id in capitals without braces, then a dash and the index passed in, so
    // the same block at another index has another identity.
    EXPECT_EQ(StoryBlockBoxView::identity(loose, 1), loose.id.toString(QUuid::WithoutBraces).toUpper() + "-1");
}

// A custom block's name and description of megabytes, as a file may hold them, show cut to a
// sane length: laid out whole, they held the window for many seconds.
TEST_F(ArcBoxesTest, ACustomBlockNamedInMegabytesShowsItsTextsCut)
{
    // Both texts have 3 x 1024 x 1024 = 3,145,728 characters. The category is "other", so the box
    // has to show them as given and not the wording of a predefined kind.
    StoryBlock loose;
    loose.id = QUuid::createUuid();
    loose.name = QString(3 * 1024 * 1024, QLatin1Char('N'));
    loose.description = QString(3 * 1024 * 1024, QLatin1Char('D'));
    loose.category = StoryBlockCategory::other;
    Arc arc = this->arc();
    arc.sections[1].blocks.append(loose);
    model->arcBinding().set(arc);
    makeBoard();
    StoryBlockBoxView* custom = box(1)->blockBox(1);
    ASSERT_TRUE(custom);
    auto* name = custom->findChild<QLabel*>(QStringLiteral("storyBlockName"));
    ASSERT_TRUE(name);
    // Compared, not printed: a failure would print megabytes.
    EXPECT_TRUE(name->text() == text::elided(loose.name)) << name->text().size() << " characters";
    const QString placeholder = custom->mainIdeaField()->placeholderText();
    EXPECT_TRUE(placeholder == text::elided(loose.description)) << placeholder.size() << " characters";
}

// An empty main-idea field shows its block's description as a grey hint; in a narrow column
// the hint wraps, and the field is as high as all its lines, none cut at the foot.
TEST_F(ArcBoxesTest, AnEmptyFieldHoldsEveryLineOfItsHint)
{
    // Counts the hints that needed more than one line. If none had wrapped at any width, the
    // height checks would have passed without testing wrapping, so the last line demands at least
    // one.
    int wrapped = 0;
    for (const int width : {900, 420, 300}) {
        SCOPED_TRACE(width);
        makeBoard({width, 1500});
        // The second block of Hook and the block of Close, both without an idea. The hint, and
        // therefore the height it needs, shows in empty fields.
        for (const auto& [sectionIndex, blockIndex] : {std::pair(0, 1), std::pair(3, 0)}) {
            QPlainTextEdit* field = box(sectionIndex)->blockBox(blockIndex)->mainIdeaField();
            ASSERT_TRUE(field->toPlainText().isEmpty());
            // The hint laid out as the field draws it: wrapped between words at its viewport's width.
            QTextLayout hint(field->placeholderText(), field->font());
            QTextOption option;
            option.setWrapMode(QTextOption::WordWrap);
            hint.setTextOption(option);
            hint.beginLayout();
            double height = 0;
            int lines = 0;
            for (QTextLine line = hint.createLine(); line.isValid(); line = hint.createLine()) {
                // A line has to get its width before the next one is created, because that width
                // decides where the next line begins.
                line.setLineWidth(field->viewport()->width());
                height += QFontMetricsF(field->font()).lineSpacing();
                ++lines;
            }
            hint.endLayout();
            wrapped += lines > 1;
            // The needed height is the number of lines times the line spacing: three lines at 17
            // need 51. The viewport is measured, not the field, since the frame around it holds no
            // text.
            EXPECT_GE(field->viewport()->height(), height) << lines << " lines of \"" << field->placeholderText().toStdString() << "\"";
        }
    }
    EXPECT_GT(wrapped, 0);
}

// The block boxes take arc payloads, and this checks that ordinary text is left to the field
// underneath: it is inserted there and written to the arc as typing would be.
TEST_F(ArcBoxesTest, PlainTextStillReachesTheField)
{
    makeBoard();
    QPlainTextEdit* field = box(0)->blockBox(1)->mainIdeaField();
    QMimeData text;
    text.setText(QStringLiteral("dropped words"));
    const QPoint at = field->viewport()->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    // Sent to the viewport, because that is the widget which receives drag events in a Qt scroll
    // area such as this text field.
    QCoreApplication::sendEvent(field->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(field->viewport(), &drop);
    EXPECT_TRUE(field->toPlainText().contains("dropped words"));
    EXPECT_TRUE(arc().sections[0].blocks[1].mainIdea.contains("dropped words"));
}

// Makes pictures for the eye. The checks ask merely that each one could be drawn; what it shows is
// not compared with anything.
TEST_F(ArcBoxesTest, Pictures)
{
    Arc every;
    for (StorySectionType type : StorySectionType::allCases()) {
        every.sections.append(section(type));
        every.sections.append(section(type, {StoryBlock::fromPredefined(StorySectionBoxView::suggestionCandidates(type)[0],
                                                                        QStringLiteral("A line for the ") + type.title())}));
    }
    model->arcBinding().set(every);
    // Twelve sections, an empty and a filled one for each of the six types, need the greater
    // height.
    makeBoard({900, 2300});
    EXPECT_FALSE(snapshot(board.get(), QStringLiteral("arc-every-section-type")).isNull());

    // A hovered block zone with its placeholder.
    model->arcBinding().set(start.arc);
    settle();
    // The twelve boxes just removed dissolve first.
    EXPECT_TRUE(QTest::qWaitFor([&] { return board->findChildren<VanishEffect*>().isEmpty(); }, 10000));
    std::unique_ptr<QMimeData> data(ArcDragPayloads::mimeData(ArcDragPayloads::libraryCard(PredefinedBlockType::allCases()[2])));
    board->dropZones().dragMoved(centre(box(0)->blockBox(1)->header()), data.get());
    // Here the test waits for the motion to finish, so the picture shows the placeholder fully
    // open.
    settle();
    EXPECT_FALSE(snapshot(board.get(), QStringLiteral("arc-hovered-block-zone")).isNull());
    board->dropZones().dragMoved(centre(box(1)->header()), data.get());
    settle();
    EXPECT_FALSE(snapshot(board.get(), QStringLiteral("arc-hovered-section-zone")).isNull());
    // Ends the hover, so that no highlight is left open in the dissolve picture below.
    board->dropZones().dragLeft();

    // The delete confirmation as the application shows it.
    QMessageBox alert(QMessageBox::Warning, QStringLiteral("Delete Story Block?"), QStringLiteral("Delete Story Block?"));
    alert.setInformativeText(StoryBlockBoxView::deleteMessage(3));
    alert.addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
    alert.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    EXPECT_FALSE(snapshot(&alert, QStringLiteral("arc-delete-alert")).isNull());

    // A dissolve halfway.
    settle();
    StorySectionBoxView* stakes = box(1);
    VanishEffect* effect = VanishEffect::start(stakes, stakes->sectionColor());
    ASSERT_TRUE(effect);
    // The box is hidden once the effect has been started from it, so the picture holds the
    // particles alone and not the box beneath them.
    stakes->hide();
    // Sets the progress by hand instead of waiting, so the picture is taken at the middle of the
    // effect.
    effect->setProgress(0.5);
    EXPECT_FALSE(snapshot(board.get(), QStringLiteral("arc-dissolve-halfway")).isNull());
}

} // namespace

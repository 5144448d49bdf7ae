/*
 * Exercises the slide-level edits of PresentationViewModel: adding, deleting, moving and dropping
 * slides, changing the theme, creating a default slide, and undoing or redoing. A test opens a
 * small presentation whose slides carry number labels, runs an edit on slides found by label, and
 * compares order, selection, printed lines, undo stack and document with what it expects. The
 * presentation as opened is kept in start; the id lookups and the checks for "untouched" and
 * "recorded" read from it, so open has to run before them.
 */
#include "editor/PresentationViewModel.h"

#include "Fixtures.h"
#include "support/ManualClock.h"

#include "model/StoredContent.h"
#include "platform/Json.h"
#include "support/CapturedOutput.h"
#include "support/TestEnvironment.h"

#include <QSignalSpy>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace ovrin;
using namespace std::chrono_literals;

namespace {

// Reads the text of the slide's first block only. A slide without blocks, or one that begins with
// another kind of block, gives an empty string instead of a null dereference.
QString label(const Slide& slide)
{
    return slide.blocks.isEmpty() || !slide.blocks[0].textBlock() ? QString() : slide.blocks[0].textBlock()->content;
}

// Story blocks of text slides labelled "0", "1", ... in flat order; one inner list per
// section, one count per story block.
Presentation build(const QList<QList<int>>& sections)
{
    Presentation p;
    p.id = QUuid::createUuid();
    // A fixed time that lies before the fixture's clock, so a stamp by an edit differs from the
    // time the presentation was built with.
    p.createdAt = p.modifiedAt = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    // The counter runs on across story blocks and sections, which keeps labels unique: {{2, 3},
    // {1}} gives "0 1 | 2 3 4 || 5".
    int next = 0;
    for (const QList<int>& counts : sections) {
        StorySection section{QUuid::createUuid(), StorySectionType::core, {}};
        for (const int count : counts) {
            StoryBlock block = StoryBlock::fromPredefined(PredefinedBlockType::allCases()[0]);
            // Tests address story blocks by id, and all blocks here come from the same predefined
            // type, so each gets an id of its own.
            block.id = QUuid::createUuid();
            for (int i = 0; i < count; ++i)
                block.slides.append(test::textSlide(QString::number(next++)));
            section.blocks.append(block);
        }
        p.arc.sections.append(section);
    }
    return p;
}

// The slides' labels, story blocks apart by " | " and sections by " || ".
QString shape(const Presentation& p)
{
    // Joining keeps empty places visible: a story block without slides gives an empty string but
    // still gets its separator, so a last section emptied by a move shows as a trailing " || ".
    QStringList sections;
    for (const StorySection& section : p.arc.sections) {
        QStringList blocks;
        for (const StoryBlock& block : section.blocks) {
            QStringList slides;
            for (const Slide& slide : block.slides)
                slides.append(label(slide));
            blocks.append(slides.join(u' '));
        }
        sections.append(blocks.join(QStringLiteral(" | ")));
    }
    return sections.join(QStringLiteral(" || "));
}

QString idText(const QUuid& id)
{
    return json::uuidText(id);
}

// Holds one open presentation with its document and view model. The default one is "0 1 | 2 3 4 ||
// 5"; tests that need other counts call open again, which replaces all three.
class SlideOperationsTest : public ::testing::Test {
protected:
    SlideOperationsTest()
    {
        // No autosave timers in these tests.
        defaults.store().setInt(QString::fromLatin1(PresentationDocument::autosaveIntervalKey), -1);
        open(build({{2, 3}, {1}}));
    }

    // Starts over with a new document and view model, so the undo stack, selection and dirty flag
    // of an earlier case don't leak into the next. Passing start itself reopens the same
    // presentation with the same ids.
    void open(const Presentation& presentation)
    {
        start = presentation;
        // The view model holds a plain pointer to the document, so it has to go before the
        // document it points to is replaced.
        model.reset();
        document = std::make_unique<PresentationDocument>(start);
        model = std::make_unique<PresentationViewModel>(start, document.get(), clock);
    }

    // The id of the slide with this label in the presentation as opened.
    QUuid id(const QString& slideLabel) const
    {
        // Searches the presentation as opened, not the edited one. Slides deleted or moved since
        // then are still found, while slides added by a test are not.
        for (const Slide& slide : start.allSlides()) {
            if (label(slide) == slideLabel)
                return slide.id;
        }
        // A label that isn't there yields a fresh id, which matches no slide; the operation under
        // test then meets an unknown slide.
        return QUuid::createUuid();
    }

    // Positions count in the presentation as opened and are not range-checked, so they must fit
    // the counts given to build.
    QUuid blockId(qsizetype section, qsizetype block) const { return start.arc.sections[section].blocks[block].id; }

    void select(const QString& slideLabel) { model->selectSlide(id(slideLabel)); }
    QString selectedLabel() const { return label(model->selectedSlide()); }

    // Nothing recorded, stamped or synced, and the slides where they were.
    void expectUntouched(const QString& selectedBefore)
    {
        // The shape is compared first because its text shows at once which slide moved, while the
        // content comparison below only says yes or no.
        EXPECT_EQ(shape(model->presentation()), shape(start));
        EXPECT_TRUE(sameStoredContent(model->presentation(), start));
        EXPECT_EQ(model->presentation().modifiedAt, start.modifiedAt);
        EXPECT_FALSE(document->isDirty());
        EXPECT_EQ(selectedLabel(), selectedBefore);
    }

    // One snapshot of the presentation as opened, a stamp and a sync.
    void expectRecordedStampedSynced()
    {
        // Must be an assertion that stops the helper, since the next line takes the first entry of
        // the stack.
        ASSERT_EQ(model->undoManager().undoStack().size(), 1);
        EXPECT_TRUE(sameStoredContent(model->undoManager().undoStack().first(), start));
        // Exact equality works because the manual clock doesn't run on between the edit and this
        // check.
        EXPECT_EQ(model->presentation().modifiedAt, clock.now());
        EXPECT_TRUE(document->isDirty());
        EXPECT_TRUE(sameStoredContent(document->presentation(), model->presentation()));
    }

    // Member order matters: members are destroyed in reverse, so the view model goes first, then
    // the document it points to, and the clock and defaults outlive both.
    test::ScopedDefaults defaults;
    test::ManualClock clock{QDateTime::fromSecsSinceEpoch(1750000000, Qt::UTC)};
    Presentation start;
    std::unique_ptr<PresentationDocument> document;
    std::unique_ptr<PresentationViewModel> model;
};

} // namespace

TEST_F(SlideOperationsTest, EachOperationRecordsChangesSelectsStampsSyncsAndPrints)
{
    // Opened as "0 1 | 2 3 4 || 5", slide "1" selected.
    const Slide added = test::textSlide(QStringLiteral("n"));
    // The printed lines are built by a function because they contain ids that differ on each run.
    // The one slide added is shared by the cases, which is harmless as each case reopens the
    // presentation without it.
    const struct {
        const char* operation;
        std::function<void()> run;
        QString shape;
        QString selected;
        std::function<QStringList()> lines;
    } cases[] = {
        {"addSlideAfterSelected with a slide", [&] { model->addSlideAfterSelected(added); },
         "0 1 n | 2 3 4 || 5", "n",
         [&] { return QStringList{"SLIDE ADDED: " + idText(added.id) + " after " + idText(id("1"))}; }},
        {"addSlide to the second of blocks with 2 and 3 slides", [&] { EXPECT_TRUE(model->addSlide(blockId(0, 1), added)); },
         "0 1 | 2 3 4 n || 5", "n",
         [&] { return QStringList{"SLIDE ADDED: " + idText(added.id) + " to block " + idText(blockId(0, 1)) + " at global index 5"}; }},
        {"insertSlide after a slide that is not selected", [&] { model->insertSlide(id("3"), added); },
         "0 1 | 2 3 n 4 || 5", "2",
         [&] { return QStringList{"SLIDE ADDED: " + idText(added.id) + " after " + idText(id("3"))}; }},
        {"deleteSlide", [&] { EXPECT_TRUE(model->deleteSlide(id("4"))); },
         "0 1 | 2 3 || 5", "1",
         [&] { return QStringList{"SLIDE DELETED: " + idText(id("4"))}; }},
        {"moveSlide of the selected slide to another section", [&] { EXPECT_TRUE(model->moveSlide(id("1"), blockId(1, 0), 1, false)); },
         "0 | 2 3 4 || 5 1", "1",
         [&] {
             // The triples are section, story block and slide position, counted from 0: slide "1"
             // is the second of the first block, and position 1 in the last block puts it after
             // "5".
             return QStringList{"SLIDE MOVE: Moving slide " + idText(id("1")) + " from [0,0,1] to [1,0,1]",
                                "SLIDE MOVED SUCCESS: " + idText(id("1")) + " to block " + idText(blockId(1, 0)) + " at index 1"};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        open(start);
        select(QStringLiteral("1"));
        // Capturing begins after the set-up, so lines printed while opening or selecting are not
        // counted for the operation.
        test::CapturedOutput output;
        c.run();
        EXPECT_EQ(shape(model->presentation()), c.shape);
        EXPECT_EQ(selectedLabel(), c.selected);
        EXPECT_EQ(output.lines(), c.lines());
        // The case's title picks the branch. Renaming it so that it no longer starts with
        // "insertSlide" would make the test look for a snapshot that this operation does not take.
        if (QString(c.operation).startsWith(QStringLiteral("insertSlide"))) {
            // Its callers take the snapshot.
            EXPECT_FALSE(model->undoManager().canUndo());
            EXPECT_EQ(model->presentation().modifiedAt, clock.now());
            EXPECT_TRUE(document->isDirty());
        } else {
            expectRecordedStampedSynced();
        }
    }
}

TEST_F(SlideOperationsTest, AddSlideAfterSelectedWithoutASlideAddsADefaultSlide)
{
    select(QStringLiteral("3"));
    model->addSlideAfterSelected();
    // Slide "3" is the second slide of the second story block, so a slide added after it lies at
    // position 2 there, before "4".
    const Slide made = model->presentation().arc.sections[0].blocks[1].slides[2];
    // A default-constructed slide is the yardstick. Its ids are its own, so the blocks are
    // compared by type and content rather than as whole slides.
    const Slide fresh;
    EXPECT_EQ(model->selectedSlide().id, made.id);
    ASSERT_EQ(made.blocks.size(), fresh.blocks.size());
    for (qsizetype i = 0; i < made.blocks.size(); ++i) {
        EXPECT_EQ(made.blocks[i].type(), fresh.blocks[i].type());
        // The text blocks are dereferenced unchecked, so this comparison relies on a default slide
        // holding text blocks only.
        EXPECT_EQ(made.blocks[i].textBlock()->content, fresh.blocks[i].textBlock()->content);
    }
    EXPECT_EQ(made.contentArrangement, ContentArrangement::top);
    EXPECT_FALSE(made.overrideColor);
    EXPECT_FALSE(made.usesAltScheme);
    expectRecordedStampedSynced();
}

TEST_F(SlideOperationsTest, AddSlideAfterSelectedWithoutSlidesInsertsNothing)
{
    // One story block with no slides: there is no selected slide to add after, and the call must
    // not fall back to creating one in the empty block.
    open(build({{0}}));
    test::CapturedOutput output;
    model->addSlideAfterSelected();
    EXPECT_TRUE(output.lines().isEmpty());
    EXPECT_TRUE(model->allSlides().isEmpty());
    EXPECT_FALSE(document->isDirty());
}

TEST_F(SlideOperationsTest, UpdateThemeRecordsStampsAndSyncsEvenASmallThemeChange)
{
    // Each change has to produce a theme unequal to the old one. The colour is mirrored within 0
    // to 1, for example 0.2 to 0.8, which alters any value but 0.5.
    const struct {
        const char* change;
        std::function<void(Theme&)> apply;
    } cases[] = {
        {"margins", [](Theme& t) { t.contentMargins += 20; }},
        {"one table colour", [](Theme& t) { t.tableStyle.altBorderColor.red = 1 - t.tableStyle.altBorderColor.red; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        open(start);
        select(QStringLiteral("2"));
        Theme theme = start.theme;
        c.apply(theme);
        test::CapturedOutput output;
        model->updateTheme(theme);
        EXPECT_EQ(model->presentation().theme, theme);
        EXPECT_EQ(document->presentation().theme, theme);
        EXPECT_EQ(selectedLabel(), QStringLiteral("2"));
        // A theme change prints nothing, unlike the successful slide operations above.
        EXPECT_TRUE(output.lines().isEmpty());
        expectRecordedStampedSynced();
    }
}

TEST_F(SlideOperationsTest, RefusalsPrintTheirLineAndChangeNothing)
{
    const QUuid unknown = QUuid::createUuid();
    const Slide added = test::textSlide(QStringLiteral("n"));
    // Each run returns the operation's own result. insertSlide returns nothing, so its lambda
    // supplies false to fit the shared check. An empty list of lines means that the refusal is
    // silent.
    const struct {
        const char* refusal;
        std::function<bool()> run;
        QStringList lines;
    } cases[] = {
        {"addSlide to an unknown block", [&] { return model->addSlide(unknown, added); },
         {"ADD SLIDE ERROR: Could not find block with id " + idText(unknown)}},
        {"deleteSlide of an unknown slide", [&] { return model->deleteSlide(unknown); },
         {"DELETE ERROR: Could not find slide to delete"}},
        {"moveSlide of an unknown slide", [&] { return model->moveSlide(unknown, blockId(0, 0), 0, false); },
         {"DRAG DROP ERROR: Could not find source slide or target block"}},
        {"moveSlide to an unknown block", [&] { return model->moveSlide(id("0"), unknown, 0, false); },
         {"DRAG DROP ERROR: Could not find source slide or target block"}},
        {"dropSlide of an unknown slide", [&] { return model->dropSlide(unknown, id("0")); },
         {"DRAG DROP ERROR: Could not find source slide"}},
        {"dropSlide onto itself", [&] { return model->dropSlide(id("3"), id("3")); },
         {"DRAG DROP ERROR: Cannot drop slide on itself"}},
        {"moveSlideToBlockStart of an unknown slide", [&] { return model->moveSlideToBlockStart(unknown); }, {}},
        {"insertSlide after an unknown slide", [&] { model->insertSlide(unknown, added); return false; }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        open(start);
        select(QStringLiteral("1"));
        test::CapturedOutput output;
        EXPECT_FALSE(c.run());
        EXPECT_EQ(output.lines(), c.lines);
        // Checked apart from expectUntouched, which doesn't look at the undo stack, because a
        // refused move to a bad index does leave a snapshot while these refusals leave none.
        EXPECT_FALSE(model->undoManager().canUndo());
        expectUntouched(QStringLiteral("1"));
    }
}

// A refused move changes nothing: its snapshot stays, and so does the redo history.
TEST_F(SlideOperationsTest, RefusedMoveKeepsItsSnapshotAndTheRedoHistory)
{
    select(QStringLiteral("1"));
    // Builds a redo history: the snapshot holds the opened state, the new title replaces it, and
    // undo brings the opened state back, leaving the undo stack empty and one step to redo.
    model->saveUndoSnapshot();
    Presentation retitled = model->presentation();
    retitled.title = QStringLiteral("Retitled");
    model->setPresentation(retitled);
    model->undo();
    ASSERT_TRUE(model->undoManager().canRedo());
    // Cleared here so that the dirty check further down speaks for the refused move alone and not
    // for the steps that set up the history.
    document->setDirty(false);
    test::CapturedOutput output;
    // The target block has one slide, so positions 0 and 1 are allowed and 2 is one too far. Both
    // ids are known, which lets the move get past the lookup and fail only at the index check.
    EXPECT_FALSE(model->moveSlide(id("0"), blockId(1, 0), 2, false));
    EXPECT_EQ(output.lines(),
              (QStringList{"SLIDE MOVE: Moving slide " + idText(id("0")) + " from [0,0,0] to [1,0,2]",
                           "DRAG DROP ERROR: Invalid final insertion index 2 for target block with 1 slides after removal"}));
    // The undo took the earlier snapshot off the stack, so this single entry is the one the
    // refused move recorded.
    ASSERT_EQ(model->undoManager().undoStack().size(), 1);
    EXPECT_TRUE(sameStoredContent(model->undoManager().undoStack().first(), start));
    expectUntouched(QStringLiteral("1"));
    EXPECT_TRUE(model->canRedo());
    model->redo();
    EXPECT_EQ(model->presentation().title, QStringLiteral("Retitled"));
}

TEST_F(SlideOperationsTest, DeletionMovesTheSelectionToASensibleSlide)
{
    // Five slides over two story blocks: "0 1 | 2 3 4".
    const struct {
        QString selectedBefore;
        QString deleted;
        // A flat index over the slides that are left, not a position within a story block.
        qsizetype selectedAfter;
        QString slideAfter;
    } cases[] = {
        {"2", "2", 1, "1"}, // the slide before the deleted one
        {"0", "0", 0, "1"}, // the slide that followed it
        {"3", "1", 2, "3"}, // the same slide
        {"1", "3", 1, "1"}, // the same slide
        {"4", "4", 3, "3"}, // the new last slide
    };
    // The expected index falls by one when the deleted slide is the selected one or lies before
    // it, but not below 0, and stays when it lies after. With "3" selected, deleting "1" leaves "0
    // 2 3 4" and takes index 3 to 2.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deleted.toStdString());
        open(build({{2, 3}}));
        select(c.selectedBefore);
        EXPECT_TRUE(model->deleteSlide(id(c.deleted)));
        EXPECT_EQ(model->selectedSlideIndex(), c.selectedAfter);
        EXPECT_EQ(selectedLabel(), c.slideAfter);
    }
    open(build({{0}}));
    // Calls the adjustment directly, because deleteSlide refuses to remove the last slide and so
    // can't bring about a presentation without slides.
    model->setSelectedSlideIndex(2);
    model->adjustSelectionAfterDeletion(0);
    EXPECT_EQ(model->selectedSlideIndex(), 0) << "no slide left";
}

TEST_F(SlideOperationsTest, TheLastSlideStaysButAStoryBlockMayLoseItsOnlySlide)
{
    open(build({{1}}));
    {
        // The scope ends the capture before the cases below, which don't check printed lines.
        test::CapturedOutput output;
        EXPECT_FALSE(model->deleteSlide(id("0")));
        EXPECT_EQ(output.lines(), QStringList{"DELETE ERROR: Cannot delete the last slide in the presentation"});
        EXPECT_FALSE(model->undoManager().canUndo());
        expectUntouched(QStringLiteral("0"));
    }
    // Deletes the selected slide first, then one after it. In both cases the one slide left is at
    // index 0, whichever story block holds it.
    for (const QString& doomed : {QStringLiteral("0"), QStringLiteral("1")}) {
        SCOPED_TRACE(doomed.toStdString());
        open(build({{1}, {1}}));
        EXPECT_TRUE(model->deleteSlide(id(doomed)));
        EXPECT_EQ(model->allSlides().size(), 1);
        // The story block stays, without slides.
        EXPECT_EQ(model->presentation().arc.allBlocks().size(), 2);
        EXPECT_EQ(model->selectedSlideIndex(), 0);
        expectRecordedStampedSynced();
    }
}

TEST_F(SlideOperationsTest, MovesAndDropsKeepTheSelectedSlideSelected)
{
    // Opened as "0 1 2 | 3 4 || 5".
    const QUuid unknown = QUuid::createUuid();
    // A dropped slide lands just before its target: "0" dropped on "2" leaves "1 2" and goes in
    // between, giving "1 0 2". Without a known target it goes to the start of its own block. In
    // moveSlide a true last argument asks for the block's end whatever the index says; otherwise
    // the index counts.
    const struct {
        const char* move;
        QString selected;
        std::function<bool()> run;
        bool moved;
        QString shape;
    } cases[] = {
        {"drop onto a later slide of the same block", "4", [&] { return model->dropSlide(id("0"), id("2")); }, true, "1 0 2 | 3 4 || 5"},
        {"drop onto the next slide", "0", [&] { return model->dropSlide(id("0"), id("1")); }, true, "0 1 2 | 3 4 || 5"},
        {"drop onto an earlier slide of the same block", "2", [&] { return model->dropSlide(id("2"), id("0")); }, true, "2 0 1 | 3 4 || 5"},
        {"drop onto a slide of another block", "1", [&] { return model->dropSlide(id("1"), id("4")); }, true, "0 2 | 3 1 4 || 5"},
        {"drop onto a slide of another section", "3", [&] { return model->dropSlide(id("5"), id("3")); }, true, "0 1 2 | 5 3 4 || "},
        {"drop onto itself", "1", [&] { return model->dropSlide(id("1"), id("1")); }, false, "0 1 2 | 3 4 || 5"},
        {"drop with no target", "0", [&] { return model->dropSlide(id("2"), std::nullopt); }, true, "2 0 1 | 3 4 || 5"},
        {"drop onto an unknown slide", "4", [&] { return model->dropSlide(id("4"), unknown); }, true, "0 1 2 | 4 3 || 5"},
        {"move to its own block's start", "1", [&] { return model->moveSlideToBlockStart(id("1")); }, true, "1 0 2 | 3 4 || 5"},
        {"move to the end of its own block", "1", [&] { return model->moveSlide(id("0"), blockId(0, 0), 0, true); }, true, "1 2 0 | 3 4 || 5"},
        {"move to the end of another block", "0", [&] { return model->moveSlide(id("0"), blockId(0, 1), 2, false); }, true, "1 2 | 3 4 0 || 5"},
        {"move past another block's end", "0", [&] { return model->moveSlide(id("0"), blockId(1, 0), 5, false); }, false, "0 1 2 | 3 4 || 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.move);
        open(build({{3, 2}, {1}}));
        select(c.selected);
        EXPECT_EQ(c.run(), c.moved);
        EXPECT_EQ(shape(model->presentation()), c.shape);
        EXPECT_EQ(selectedLabel(), c.selected);
        // The document must turn dirty only if the order really changed. Dropping "0" on "1"
        // reports success, yet puts the slide back where it was, so the document stays clean.
        EXPECT_EQ(document->isDirty(), shape(start) != c.shape);
    }
}

TEST_F(SlideOperationsTest, MoveToTheEndOfItsOwnBlockCountsTheBlockBeforeRemoval)
{
    // With three slides the end is position 3 while the moved slide is still counted, and position
    // 2 once it has been taken out. The first printed line shows the former, the second the
    // latter.
    open(build({{3}}));
    test::CapturedOutput output;
    EXPECT_TRUE(model->moveSlide(id("0"), blockId(0, 0), 0, true));
    EXPECT_EQ(output.lines(),
              (QStringList{"SLIDE MOVE: Moving slide " + idText(id("0")) + " from [0,0,0] to [0,0,3]",
                           "SLIDE MOVED SUCCESS: " + idText(id("0")) + " to block " + idText(blockId(0, 0)) + " at index 2"}));
    expectRecordedStampedSynced();
}

TEST_F(SlideOperationsTest, EnsureDefaultSlide)
{
    {
        SCOPED_TRACE("no story block");
        Presentation empty = build({{}, {}});
        // Covers a presentation without sections as well as one whose sections have no story
        // blocks. In neither is there a block that could take a slide, so the call returns false.
        for (const Presentation& p : {build({}), empty}) {
            open(p);
            test::CapturedOutput output;
            EXPECT_FALSE(model->ensureDefaultSlide());
            EXPECT_TRUE(output.lines().isEmpty());
            EXPECT_FALSE(model->undoManager().canUndo());
            EXPECT_TRUE(sameStoredContent(model->presentation(), start));
        }
    }
    {
        SCOPED_TRACE("story blocks without slides");
        // The first section has no story blocks, so the first block is found in the second
        // section; looking only into section 0 would miss it.
        open(build({{}, {0, 0}, {0}}));
        // Points the selection past the one slide about to be made, so the check for index 0 shows
        // that it was reset.
        model->setSelectedSlideIndex(3);
        test::CapturedOutput output;
        EXPECT_TRUE(model->ensureDefaultSlide());
        EXPECT_EQ(output.lines(), QStringList{"AUTO-CREATED: Default slide in first block"});
        ASSERT_EQ(model->allSlides().size(), 1);
        EXPECT_EQ(model->presentation().arc.sections[1].blocks[0].slides.size(), 1);
        EXPECT_EQ(model->selectedSlideIndex(), 0);
        expectRecordedStampedSynced();
    }
    {
        SCOPED_TRACE("slides present");
        // The only slide sits in the last of three story blocks. One slide anywhere is enough: the
        // call reports success but must not fill the empty first block.
        open(build({{0}, {0, 1}}));
        test::CapturedOutput output;
        EXPECT_TRUE(model->ensureDefaultSlide());
        EXPECT_TRUE(output.lines().isEmpty());
        EXPECT_FALSE(model->undoManager().canUndo());
        expectUntouched(QStringLiteral("0"));
    }
}

TEST_F(SlideOperationsTest, AStructuralEditInTheMiddleOfATypingBurstIsTheStepAfterIt)
{
    // Edits a copy and writes it back through the binding, the path on which changes are gathered
    // into a burst.
    Slide slide = model->selectedSlide();
    slide.blocks[0].textBlock()->content = QStringLiteral("typed");
    model->selectedSlideBinding().set(slide);
    const Presentation typed = model->presentation();
    // Adds a slide before the burst has run out. The typed state has to be recorded as a step of
    // its own, or undoing the new slide would take the typing away too.
    ASSERT_TRUE(model->addSlide(blockId(1, 0)));
    // The stack is counted only after time has moved on, so a step that the burst recorded late
    // would show up as a third entry.
    clock.advance(500ms);
    ASSERT_EQ(model->undoManager().undoStack().size(), 2);
    EXPECT_TRUE(sameStoredContent(model->undoManager().undoStack()[0], start));
    EXPECT_TRUE(sameStoredContent(model->undoManager().undoStack()[1], typed));
}

TEST_F(SlideOperationsTest, LocateSlideGivesTheSlideAndWhereItLies)
{
    const auto located = model->locateSlide(id("3"));
    ASSERT_TRUE(located);
    EXPECT_EQ(label(located->first), QStringLiteral("3"));
    // The numbers are section, story block and position in the block: "3" is the second slide of
    // the second block, so its position is 1 although its flat index is 3.
    EXPECT_EQ(located->second, (SlideLocation{0, 1, 1, blockId(0, 1)}));
    EXPECT_FALSE(model->locateSlide(QUuid::createUuid()));
}

// An undo or redo takes the selection back to where the person was as the state it restores
// was recorded, with the block they had selected there: a new slide undone gives the selection
// back to the slide it was added from, not to the slide that now fills its place, and a slide
// taken away or put back before the selected one leaves the selection on its slide.
TEST_F(SlideOperationsTest, UndoAndRedoTakeTheSelectionBackToWhereThePersonWas)
{
    // "0 1 | 2 3 4 || 5"
    const struct {
        const char* edit;
        QString selectedBefore;
        // Returns nothing because ASSERT_TRUE needs a void function. A failed assertion leaves
        // only the lambda, and the case goes on.
        std::function<void()> run;
        // The slide selected after the undo; after the redo, the one selected after the edit.
        QString selectedAfterUndo;
    } cases[] = {
        {"a new slide after the selected one", "1", [this] { model->addSlideAfterSelected(); }, "1"},
        {"a new slide at the end of another story block", "0",
         [this] { ASSERT_TRUE(model->addSlide(blockId(1, 0))); }, "0"},
        {"the selected slide deleted", "3", [this] { ASSERT_TRUE(model->deleteSlide(id("3"))); }, "3"},
        {"a slide before the selected one deleted", "4",
         [this] { ASSERT_TRUE(model->deleteSlide(id("0"))); }, "4"},
        {"typing on a slide left for another", "2",
         [this] {
             Slide slide = model->selectedSlide();
             slide.blocks[0].textBlock()->content = QStringLiteral("2 typed");
             model->selectedSlideBinding().set(slide);
             // Leaves the slide after typing, so undo has to go back to "2", where the typing took
             // place, and redo has to return to "5".
             select(QStringLiteral("5"));
         },
         "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        open(start);
        select(c.selectedBefore);
        const QUuid block = model->selectedSlide().blocks[0].id();
        // Set before the edit, so that the state recorded by the edit includes this block.
        model->setFocusedContentBlockId(block);
        c.run();
        // Kept as an id, since a new default slide has no number label to compare.
        const QUuid selectedAfterEdit = model->selectedSlide().id;
        // Cleared so that finding the block again after the undo proves that the undo restored it.
        // The spy is created afterwards and so counts neither this change nor the edit.
        model->setFocusedContentBlockId(std::nullopt);
        QSignalSpy restored(model.get(), &PresentationViewModel::selectedBlockRestored);

        model->undo();
        EXPECT_EQ(selectedLabel(), c.selectedAfterUndo);
        EXPECT_EQ(model->focusedContentBlockId(), block) << "the block selected as the edit began";
        EXPECT_EQ(restored.size(), 1);
        model->redo();
        EXPECT_EQ(model->selectedSlide().id, selectedAfterEdit);
    }
}

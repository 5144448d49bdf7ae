/*
 * Exercises SlideViewModel, which adds, removes, edits and reorders the content blocks of a slide
 * passed in by reference, while keeping only ids and flags itself: focus, text field, dragging and
 * the image picker. Many tests let it change a copy called edited and compare that with the
 * fixture's slide; others change the fixture's slide directly. An image takes several calls:
 * adding or replacing sets a pending id, a path may be filled in, and the discard removes the
 * block only if its path is still empty.
 */
#include "editor/SlideViewModel.h"

#include "Fixtures.h"
#include "support/ManualClock.h"

#include "editor/PresentationViewModel.h"
#include "support/CapturedOutput.h"
#include "support/TestEnvironment.h"

#include <QSignalSpy>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace ovrin;
using namespace std::chrono_literals;

namespace {

// A slide of a text block, an image block and a table block, in that order.
class SlideViewModelTest : public ::testing::Test {
protected:
    // Relies on the first slide of the test deck beginning with a text, an image and a table
    // block. Later tests also count on the text being an h1 and on the table having three rows and
    // two columns with headers.
    SlideViewModelTest()
        : slide(test::deck().allSlides().first())
        , text(slide.blocks[0].id())
        , image(slide.blocks[1].id())
        , table(slide.blocks[2].id())
    {
    }

    // Reads the slide as it is at the time of the call, so blocks a test has appended are
    // included, unlike in the three fixed ids below.
    QList<QUuid> ids() const
    {
        QList<QUuid> result;
        for (const ContentBlock& block : slide.blocks)
            result.append(block.id());
        return result;
    }

    SlideViewModel model;
    // Has to stay declared before the three ids: members are initialised in order of declaration,
    // and the ids are read from this slide.
    Slide slide;
    const QUuid text;
    const QUuid image;
    const QUuid table;
};

} // namespace

TEST_F(SlideViewModelTest, AddContentBlockBuildsEachKindAndPlacesIt)
{
    const QUuid unknown = QUuid::createUuid();
    for (const BlockType type : BlockType::allCases()) {
        // Only the first choice puts the new block in the middle. The table is already last, and
        // an unknown id or none falls back to the end, so the other three choices expect index 3.
        for (const std::optional<QUuid>& after : {std::optional(text), std::optional(table), std::optional(unknown),
                                                  std::optional<QUuid>()}) {
            SCOPED_TRACE(type.text().toStdString() + (after == text ? " after the first" : " at the end"));
            SlideViewModel fresh;
            // Set beforehand so that the image case can show that adding an image leaves this
            // field alone, instead of merely finding it empty.
            const QUuid earlier = QUuid::createUuid();
            fresh.setNewlyCreatedBlockId(earlier);
            Slide edited = slide;
            fresh.addContentBlock(edited, type, after, true);
            ASSERT_EQ(edited.blocks.size(), 4);
            const qsizetype at = after == text ? 1 : 3;
            // A copy, because the block is taken out of the slide next and is still inspected
            // afterwards.
            const ContentBlock block = edited.blocks[at];
            EXPECT_EQ(block.type(), type);
            // With the new block removed, the slide must equal the original, which proves that no
            // other block was changed or reordered.
            edited.blocks.removeAt(at);
            EXPECT_EQ(edited, slide);
            EXPECT_EQ(fresh.focusedContentBlockId(), block.id());
            if (type.isImage()) {
                const ImageBlock expected{block.id(), ContentAlignment::center, QString(), 400, 0};
                EXPECT_EQ(*block.imageBlock(), expected);
                // An image has no text to type, so it is marked as pending and the picker opens;
                // the newly created id is left to the other kinds.
                EXPECT_EQ(fresh.pendingImageBlockId(), block.id());
                EXPECT_TRUE(fresh.isShowingImagePicker());
                EXPECT_EQ(fresh.newlyCreatedBlockId(), earlier);
            } else if (type.isTable()) {
                const TableBlock& made = *block.tableBlock();
                EXPECT_EQ(made.contentAlignment, ContentAlignment::center);
                EXPECT_EQ(made.columnCount, 3);
                EXPECT_TRUE(made.hasHeaderRow);
                EXPECT_FALSE(made.hasHeaderColumn);
                EXPECT_TRUE(made.highlightedRows.isEmpty() && made.highlightedColumns.isEmpty());
                const QList<TableCell> empty(3);
                // The default table is one header row and two rows of three blank cells each.
                EXPECT_EQ(made.rows, (QList<QList<TableCell>>{{{"Header 1"}, {"Header 2"}, {"Header 3"}}, empty, empty}));
                EXPECT_EQ(fresh.newlyCreatedBlockId(), block.id());
                EXPECT_FALSE(fresh.isShowingImagePicker());
            } else {
                const TextBlock expected{block.id(), type, ContentAlignment::leading, QString(), std::nullopt};
                EXPECT_EQ(*block.textBlock(), expected);
                EXPECT_EQ(fresh.newlyCreatedBlockId(), block.id());
                EXPECT_FALSE(fresh.pendingImageBlockId());
            }
        }
    }
}

TEST_F(SlideViewModelTest, AddContentBlockWithoutTheFocusTextFlagOnlyFocuses)
{
    // With the flag off, the new block is focused but not reported as newly created; with it on,
    // as in the test above, a text or table block is both.
    model.addContentBlock(slide, BlockType::body, std::nullopt, false);
    EXPECT_EQ(model.focusedContentBlockId(), slide.blocks.last().id());
    EXPECT_FALSE(model.newlyCreatedBlockId());
}

TEST_F(SlideViewModelTest, InsertTableAppendsATableOfTheChosenSize)
{
    // The first row gets the header texts, and the rest are blank. With no rows the column count
    // is kept all the same, and with no columns the rows exist but hold no cells.
    const struct {
        qint64 rows;
        qint64 columns;
        QList<QList<TableCell>> cells;
    } cases[] = {
        {2, 4, {{{"Header 1"}, {"Header 2"}, {"Header 3"}, {"Header 4"}}, QList<TableCell>(4)}},
        {0, 4, {}},
        {1, 2, {{{"Header 1"}, {"Header 2"}}}},
        {5, 1, {{{"Header 1"}}, QList<TableCell>(1), QList<TableCell>(1), QList<TableCell>(1), QList<TableCell>(1)}},
        {3, 0, {{}, {}, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(c.rows).arg(c.columns).toStdString());
        SlideViewModel fresh;
        // Focuses the first block to show that the table is still appended at the end and not
        // placed after the focused block.
        fresh.focusBlock(text);
        Slide edited = slide;
        fresh.insertTable(edited, c.rows, c.columns);
        ASSERT_EQ(edited.blocks.size(), 4);
        const TableBlock* made = edited.blocks.last().tableBlock();
        // Stops here if the last block isn't a table, since the checks below go through the
        // pointer.
        ASSERT_TRUE(made);
        EXPECT_EQ(made->rows, c.cells);
        EXPECT_EQ(made->columnCount, c.columns);
        EXPECT_EQ(made->contentAlignment, ContentAlignment::center);
        EXPECT_TRUE(made->hasHeaderRow);
        EXPECT_FALSE(made->hasHeaderColumn);
        EXPECT_EQ(fresh.focusedContentBlockId(), made->id);
        // Unlike addContentBlock with its flag set, insertTable moves the focus but doesn't mark
        // the table as newly created.
        EXPECT_FALSE(fresh.newlyCreatedBlockId());
    }
}

TEST_F(SlideViewModelTest, InsertTableWithANegativeCountInsertsNothing)
{
    // One count is negative at a time, so neither check can hide behind the other. A zero, by
    // contrast, is accepted, as the test above shows.
    for (const auto& [rows, columns] : {std::pair{-1, 3}, std::pair{2, -1}}) {
        SlideViewModel fresh;
        fresh.focusBlock(text);
        Slide edited = slide;
        fresh.insertTable(edited, rows, columns);
        EXPECT_EQ(edited, slide);
        EXPECT_EQ(fresh.focusedContentBlockId(), text);
    }
}

TEST_F(SlideViewModelTest, RemovingTheFocusedBlockClearsTheFocusFields)
{
    // Each case starts with the image focused. The focus is cleared only if that very block goes;
    // removing another one or none leaves the fields as they were.
    const struct {
        const char* removal;
        std::function<void(SlideViewModel&, Slide&)> run;
        QList<QUuid> left;
        bool focusCleared;
    } cases[] = {
        {"removeBlock of the focused block", [&](SlideViewModel& m, Slide& s) { m.removeBlock(s, image); }, {text, table}, true},
        {"removeBlock of another block", [&](SlideViewModel& m, Slide& s) { m.removeBlock(s, table); }, {text, image}, false},
        {"removeBlock of an unknown block", [&](SlideViewModel& m, Slide& s) { m.removeBlock(s, QUuid::createUuid()); }, {text, image, table}, false},
        {"deleteFocusedBlock", [&](SlideViewModel& m, Slide& s) { m.deleteFocusedBlock(s); }, {text, table}, true},
        {"discardPendingImageBlock of a new image", [&](SlideViewModel& m, Slide& s) {
             // Emptying the path makes the deck's image look like one just added, which is what
             // the discard removes. With its path kept, the image stays.
             s.blocks[1].imageBlock()->imagePath.clear();
             m.discardPendingImageBlock(s);
         }, {text, table}, true},
        {"discardPendingImageBlock of an image with a path", [&](SlideViewModel& m, Slide& s) { m.discardPendingImageBlock(s); },
         {text, image, table}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.removal);
        SlideViewModel fresh;
        // A dragged id that belongs to no block on the slide: it must survive each removal, so
        // clearing all fields at once would be noticed.
        const QUuid dragged = QUuid::createUuid();
        fresh.focusBlock(image);
        fresh.setNewlyCreatedBlockId(image);
        fresh.setTextFieldFocusedBlockId(image);
        fresh.setDraggingBlockId(dragged);
        fresh.setPendingImageBlockId(image);
        Slide edited = slide;
        c.run(fresh, edited);
        QList<QUuid> left;
        for (const ContentBlock& block : edited.blocks)
            left.append(block.id());
        EXPECT_EQ(left, c.left);
        // The three focus fields all named the image, so they are expected to be cleared together
        // or kept together.
        const std::optional<QUuid> expected = c.focusCleared ? std::nullopt : std::optional(image);
        EXPECT_EQ(fresh.focusedContentBlockId(), expected);
        EXPECT_EQ(fresh.newlyCreatedBlockId(), expected);
        EXPECT_EQ(fresh.textFieldFocusedBlockId(), expected);
        EXPECT_EQ(fresh.draggingBlockId(), dragged);
        // Only the discard takes the pending id.
        const bool discard = QString::fromLatin1(c.removal).startsWith(QStringLiteral("discard"));
        EXPECT_EQ(fresh.pendingImageBlockId(), discard ? std::nullopt : std::optional(image));
    }
}

TEST_F(SlideViewModelTest, RemovalsTakeEveryBlockWithTheIdAndDeleteNeedsAFocus)
{
    // Gives the slide two blocks with the same id. Removing by that id must take both, so of four
    // blocks the image and the table are left.
    slide.blocks.append(slide.blocks[0]);
    Slide edited = slide;
    // Nothing is focused yet, so the deletion has no block to act on and the slide must stay as it
    // is.
    model.deleteFocusedBlock(edited);
    EXPECT_EQ(edited, slide);
    model.removeBlock(edited, text);
    ASSERT_EQ(edited.blocks.size(), 2);
    EXPECT_EQ(edited.blocks[0].id(), image);
    EXPECT_EQ(edited.blocks[1].id(), table);
}

TEST_F(SlideViewModelTest, ImageFlowAddPickCancelAndReplace)
{
    // The scopes below build on each other: they share this capture, the model and the slide, so
    // the block counts and ids carry over from one to the next.
    test::CapturedOutput output;
    {
        SCOPED_TRACE("add, then pick");
        model.addContentBlock(slide, BlockType::image, std::nullopt, true);
        const QUuid added = slide.blocks.last().id();
        // Filling in the path is what turns the pending block into a finished image; from here on
        // a discard keeps it.
        model.updateImagePath(slide, added, QStringLiteral("/pictures/a b.png"));
        model.setShowingImagePicker(false);
        EXPECT_EQ(slide.blocks.last().imageBlock()->imagePath, QStringLiteral("/pictures/a b.png"));
        EXPECT_EQ(output.lines(), QStringList{"[SlideViewModel] Updated image block path: /pictures/a b.png"});
        // The picker's pending id stays until the next discard; a discard now keeps the image.
        model.discardPendingImageBlock(slide);
        EXPECT_EQ(slide.blocks.size(), 4);
        EXPECT_FALSE(model.pendingImageBlockId());
    }
    {
        SCOPED_TRACE("add, then cancel");
        model.addContentBlock(slide, BlockType::image, text, true);
        // Four blocks were left by the step before, and the cancelled image is the fifth until the
        // discard takes it out.
        EXPECT_EQ(slide.blocks.size(), 5);
        model.discardPendingImageBlock(slide);
        EXPECT_EQ(slide.blocks.size(), 4);
        EXPECT_FALSE(model.pendingImageBlockId());
        // The new image had the focus, so removing it clears the focus as well.
        EXPECT_FALSE(model.focusedContentBlockId());
    }
    {
        SCOPED_TRACE("replace, then cancel");
        const Slide before = slide;
        model.focusBlock(image);
        // Sends an existing image through the same pending id and picker as a new one. Its path
        // isn't emptied meanwhile, so cancelling finds a path and keeps the block.
        model.replaceFocusedImage();
        EXPECT_EQ(model.pendingImageBlockId(), image);
        EXPECT_TRUE(model.isShowingImagePicker());
        model.setShowingImagePicker(false);
        model.discardPendingImageBlock(slide);
        EXPECT_EQ(slide, before);
        EXPECT_EQ(model.focusedContentBlockId(), image);
        EXPECT_FALSE(model.pendingImageBlockId());
    }
    {
        SCOPED_TRACE("replace without a focus");
        SlideViewModel fresh;
        fresh.replaceFocusedImage();
        EXPECT_FALSE(fresh.pendingImageBlockId());
        EXPECT_FALSE(fresh.isShowingImagePicker());
    }
    {
        SCOPED_TRACE("a pending id that names no image");
        // Tries the id of a text block and one that names no block. Both leave the slide alone,
        // yet the pending id is cleared, so a stale id can't affect a later discard.
        for (const QUuid& pending : {text, QUuid::createUuid()}) {
            const Slide before = slide;
            model.setPendingImageBlockId(pending);
            model.discardPendingImageBlock(slide);
            EXPECT_EQ(slide, before);
            EXPECT_FALSE(model.pendingImageBlockId());
        }
    }
}

TEST_F(SlideViewModelTest, FocusingAnotherBlockRecordsOneSnapshot)
{
    test::ScopedDefaults defaults;
    // Turns autosave off before the document is created, so no timer runs during the test.
    defaults.store().setInt(QString::fromLatin1(PresentationDocument::autosaveIntervalKey), -1);
    test::ManualClock clock;
    Presentation start = test::deck();
    // Puts the fixture's slide into the deck, so that the ids text, image and table name blocks of
    // the open presentation.
    test::slideAt(start, 0, 0, 0) = slide;
    PresentationDocument document(start);
    PresentationViewModel presentation(start, &document, clock);
    // Reads the stack anew at each call; the checks below compare running totals, not differences.
    const auto snapshots = [&] { return presentation.undoManager().undoStack().size(); };

    model.focusBlock(text, &presentation);
    EXPECT_EQ(snapshots(), 0) << "nothing was focused";
    EXPECT_EQ(presentation.focusedContentBlockId(), text);
    model.focusBlock(image, &presentation);
    EXPECT_EQ(snapshots(), 1) << "another block";
    model.focusBlock(image, &presentation);
    EXPECT_EQ(snapshots(), 1) << "the same block again";
    // Without a presentation view model only this model's focus moves on. The presentation still
    // has the image, so the two differ until the next call that passes it.
    model.focusBlock(table);
    EXPECT_EQ(snapshots(), 1) << "no presentation view model";
    EXPECT_EQ(presentation.focusedContentBlockId(), image);

    // Edits in one block end in an undo step of their own, recorded at once.
    Slide edited = presentation.selectedSlide();
    // Changes the image on a copy of the selected slide and sets it through the binding, so the
    // presentation has an edit under way when the focus moves.
    model.updateImageHeight(edited, image, 120);
    presentation.selectedSlideBinding().set(edited);
    const Presentation afterEdit = presentation.presentation();
    model.focusBlock(text, &presentation);
    // The total goes from 1 to 2: the edit and the change of focus together add one step, not one
    // each.
    EXPECT_EQ(snapshots(), 2);
    EXPECT_FALSE(presentation.undoManager().isInBurst());
    // The newest step must hold the slide with the new height, so a single undo of a later edit in
    // the text block won't take the image's change back.
    EXPECT_EQ(presentation.undoManager().undoStack().last().allSlides().first(), afterEdit.allSlides().first());
    EXPECT_EQ(presentation.focusedContentBlockId(), text);
}

TEST_F(SlideViewModelTest, BlockFocusedButNotEditing)
{
    // True needs a focused block that the text field focus does not name. A text field focused in
    // another block doesn't count as editing this one, and without a focused block the answer is
    // false.
    const struct {
        std::optional<QUuid> focused;
        std::optional<QUuid> textField;
        bool expected;
    } cases[] = {
        {std::nullopt, std::nullopt, false},
        {std::nullopt, text, false},
        {text, std::nullopt, true},
        {text, image, true},
        {text, text, false},
    };
    for (const auto& c : cases) {
        model.setFocusedContentBlockId(c.focused);
        model.setTextFieldFocusedBlockId(c.textField);
        EXPECT_EQ(model.isBlockFocusedButNotEditing(), c.expected);
    }
}

TEST_F(SlideViewModelTest, FieldSettersWriteOnlyABlockOfTheirKind)
{
    const QUuid unknown = QUuid::createUuid();
    // Each setter is tried on all three blocks and on an unknown id, and may write only to the
    // block named in kind. The written checks dereference that kind of block, so they are run for
    // it alone.
    const struct {
        const char* setter;
        std::function<void(Slide&, const QUuid&)> run;
        QUuid kind;
        std::function<bool(const ContentBlock&)> written;
    } cases[] = {
        {"setTextBlockType", [&](Slide& s, const QUuid& id) { model.setTextBlockType(s, id, BlockType::quote); }, text,
         [](const ContentBlock& b) { return b.textBlock()->type == BlockType::quote; }},
        {"updateTextColor", [&](Slide& s, const QUuid& id) { model.updateTextColor(s, id, RGBColor{0, 1, 0}); }, text,
         [](const ContentBlock& b) { return b.textBlock()->overrideColor == RGBColor{0, 1, 0}; }},
        {"updateImagePath", [&](Slide& s, const QUuid& id) { model.updateImagePath(s, id, QStringLiteral("/b.png")); }, image,
         [](const ContentBlock& b) { return b.imageBlock()->imagePath == QStringLiteral("/b.png"); }},
        {"updateImageHeight", [&](Slide& s, const QUuid& id) { model.updateImageHeight(s, id, 77); }, image,
         [](const ContentBlock& b) { return b.imageBlock()->imageHeight == 77; }},
        {"updateImageCornerRadius", [&](Slide& s, const QUuid& id) { model.updateImageCornerRadius(s, id, 12); }, image,
         [](const ContentBlock& b) { return b.imageBlock()->cornerRadius == 12; }},
        {"setTableHeaderRow", [&](Slide& s, const QUuid& id) { model.setTableHeaderRow(s, id, false); }, table,
         [](const ContentBlock& b) { return !b.tableBlock()->hasHeaderRow; }},
        {"setTableHeaderColumn", [&](Slide& s, const QUuid& id) { model.setTableHeaderColumn(s, id, true); }, table,
         [](const ContentBlock& b) { return b.tableBlock()->hasHeaderColumn; }},
        {"addTableRow", [&](Slide& s, const QUuid& id) { model.addTableRow(s, id, 1, false); }, table,
         [](const ContentBlock& b) { return b.tableBlock()->rows.size() == 4 && b.tableBlock()->rows[1] == QList<TableCell>(2); }},
        {"addTableColumn", [&](Slide& s, const QUuid& id) { model.addTableColumn(s, id, 0, false); }, table,
         [](const ContentBlock& b) { return b.tableBlock()->columnCount == 3 && b.tableBlock()->rows[0][1].content == "Header 1"; }},
        {"removeTableRow", [&](Slide& s, const QUuid& id) { model.removeTableRow(s, id, 0); }, table,
         [](const ContentBlock& b) { return b.tableBlock()->rows.size() == 2 && b.tableBlock()->rows[0][0].content.isEmpty(); }},
        {"removeTableColumn", [&](Slide& s, const QUuid& id) { model.removeTableColumn(s, id, 0); }, table,
         [](const ContentBlock& b) { return b.tableBlock()->columnCount == 1 && b.tableBlock()->rows[0][0].content == "Header 2"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setter);
        for (const QUuid& id : {text, image, table, unknown}) {
            Slide edited = slide;
            c.run(edited, id);
            // A wrong kind or an unknown id must be ignored as a whole, so the slide is compared
            // in full.
            if (id != c.kind) {
                EXPECT_EQ(edited, slide);
                continue;
            }
            ASSERT_EQ(edited.blocks.size(), 3);
            const qsizetype at = ids().indexOf(id);
            EXPECT_EQ(edited.blocks[at].id(), id);
            // The table cases start from three rows and two columns. Adding a column at 0 with
            // false puts it in front, so "Header 1" moves to cell 1; removing column 0 brings
            // "Header 2" to cell 0.
            EXPECT_TRUE(c.written(edited.blocks[at]));
            // The remaining blocks must be equal to the originals, which catches a setter that
            // hits the right block but also touches a neighbour.
            for (qsizetype other = 0; other < 3; ++other) {
                if (other != at) {
                    EXPECT_EQ(edited.blocks[other], slide.blocks[other]);
                }
            }
        }
    }
}

TEST_F(SlideViewModelTest, TableEditsTolerateRaggedRowsAndNegativeCounts)
{
    // A reference into the fixture's slide, so the changes made through it are in each copy taken
    // below.
    TableBlock& ragged = *slide.blocks[2].tableBlock();
    // Rows of three, one and no cells, which match neither of the column counts tried below. Index
    // 1, for example, exists in the first row only.
    ragged.rows = {QList<TableCell>(3), QList<TableCell>(1), {}};
    for (const qint64 columnCount : {2, -1}) {
        ragged.columnCount = columnCount;
        // Indexes before the start, inside and past the end, each run through adding and removing.
        for (const qint64 index : {-2, 0, 1, 2, 5}) {
            SCOPED_TRACE(QStringLiteral("%1 columns, index %2").arg(columnCount).arg(index).toStdString());
            Slide edited = slide;
            model.addTableColumn(edited, table, index, false);
            model.removeTableColumn(edited, table, index);
            model.addTableRow(edited, table, index, false);
            model.removeTableRow(edited, table, index);
            model.addTableColumn(edited, table, index, true);
            model.removeTableColumn(edited, table, index);
            const TableBlock& result = *edited.blocks[2].tableBlock();
            EXPECT_GE(result.columnCount, 0);
            // A row is added before one is removed at the same index, so at least the original
            // three must be left, whether or not the index was in range.
            EXPECT_GE(result.rows.size(), 3);
            EXPECT_EQ(edited.blocks[0], slide.blocks[0]);
            EXPECT_EQ(edited.blocks[1], slide.blocks[1]);
        }
    }
}

TEST_F(SlideViewModelTest, AlignmentAndQueriesActOnTheFocusedBlockOfThisSlide)
{
    Slide edited = slide;
    // Without a focus the alignment has no block to go to, and both queries answer false instead
    // of falling back to some block.
    model.setFocusedBlockAlignment(edited, ContentAlignment::trailing);
    EXPECT_EQ(edited, slide) << "nothing focused";
    EXPECT_FALSE(model.isFocusedBlockType(slide, BlockType::h1));
    EXPECT_FALSE(model.isFocusedBlockAligned(slide, ContentAlignment::leading));

    // All three kinds of block carry an alignment, so each must take the new one and report it.
    // After the loop the whole slide is aligned trailing.
    for (const QUuid& id : {text, image, table}) {
        model.focusBlock(id);
        model.setFocusedBlockAlignment(edited, ContentAlignment::trailing);
        EXPECT_TRUE(model.isFocusedBlockAligned(edited, ContentAlignment::trailing));
        EXPECT_FALSE(model.isFocusedBlockAligned(edited, ContentAlignment::center));
    }
    model.focusBlock(text);
    EXPECT_TRUE(model.isFocusedBlockType(slide, BlockType::h1));
    EXPECT_FALSE(model.isFocusedBlockType(slide, BlockType::body));
    model.focusBlock(table);
    EXPECT_TRUE(model.isFocusedBlockType(slide, BlockType::table));

    // An id that isn't on this slide, as when the focused block belongs to another one. All blocks
    // here are aligned trailing, so the query at the end would be true if it looked at any of
    // them.
    model.focusBlock(QUuid::createUuid());
    const Slide before = edited;
    model.setFocusedBlockAlignment(edited, ContentAlignment::center);
    EXPECT_EQ(edited, before) << "focused block on another slide";
    EXPECT_FALSE(model.isFocusedBlockAligned(edited, ContentAlignment::trailing));
}

TEST_F(SlideViewModelTest, MoveBlockTakesPositionsCountedBeforeTheMove)
{
    // Makes four blocks, called A to D below, so that moves can go forwards, backwards and to the
    // end.
    slide.blocks.append(test::textBlock(QStringLiteral("D")));
    const QList<QUuid> abcd = ids();
    // Turns positions in the original order into ids: {1, 0, 2, 3} stands for B A C D.
    const auto order = [&](std::initializer_list<int> positions) {
        QList<QUuid> result;
        for (const int i : positions)
            result.append(abcd[i]);
        return result;
    };
    // The target is a gap counted while the block is still in place: moving 0 to 2 puts A before
    // C, giving B A C D, and 4 is the gap after D. Gaps 0 and 1 both leave A where it is. A source
    // or target out of range changes nothing.
    const struct {
        qint64 source;
        qint64 target;
        QList<QUuid> result;
    } cases[] = {
        {0, 2, order({1, 0, 2, 3})}, {3, 0, order({3, 0, 1, 2})}, {0, 1, abcd},  {0, 0, abcd},
        {0, 4, order({1, 2, 3, 0})}, {2, 1, order({0, 2, 1, 3})}, {0, 5, abcd},  {0, -1, abcd},
        {-1, 2, abcd},               {4, 0, abcd},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 to %2").arg(c.source).arg(c.target).toStdString());
        Slide edited = slide;
        // The block id of the payload is not consulted.
        const ContentBlockTransferable payload{QUuid::createUuid(), slide.id, c.source, BlockType::body};
        test::CapturedOutput output;
        // Returns true even if the order stays the same; only a payload from another slide is
        // refused, as the next test shows.
        EXPECT_TRUE(model.moveBlock(payload, edited, c.target));
        QList<QUuid> result;
        for (const ContentBlock& block : edited.blocks)
            result.append(block.id());
        EXPECT_EQ(result, c.result);
        EXPECT_TRUE(output.lines().isEmpty());
    }
}

TEST_F(SlideViewModelTest, MoveBlockRefusesAPayloadFromAnotherSlide)
{
    // The block id, source and target would all do for a valid move, so the foreign slide id alone
    // is the cause of the refusal.
    const ContentBlockTransferable payload{text, QUuid::createUuid(), 0, BlockType::h1};
    Slide edited = slide;
    test::CapturedOutput output;
    EXPECT_FALSE(model.moveBlock(payload, edited, 2));
    EXPECT_EQ(output.lines(), QStringList{"CONTENT BLOCK DROP ERROR: Cannot drop block from different slide"});
    EXPECT_EQ(edited, slide);
}

TEST_F(SlideViewModelTest, FieldsAnnounceOnlyRealChanges)
{
    const QUuid id = QUuid::createUuid();
    const CanvasLayout layout{QSizeF(800, 600), {36, 0, 10, 54}};
    CanvasLayout wider = layout;
    // Differs by a millionth, to show that even a tiny change of size is announced and not rounded
    // away.
    wider.availableSize.setWidth(800.000001);
    const struct {
        const char* field;
        std::function<void()> set;
        std::function<void()> change;
        // Creates the spy on demand, so that it listens only during its own case. It returns a new
        // object that the loop below takes over.
        std::function<QSignalSpy*()> spy;
    } cases[] = {
        {"focusedContentBlockId", [&] { model.setFocusedContentBlockId(id); }, [&] { model.setFocusedContentBlockId(std::nullopt); },
         [&] { return new QSignalSpy(&model, &SlideViewModel::focusedContentBlockIdChanged); }},
        {"newlyCreatedBlockId", [&] { model.setNewlyCreatedBlockId(id); }, [&] { model.setNewlyCreatedBlockId(std::nullopt); },
         [&] { return new QSignalSpy(&model, &SlideViewModel::newlyCreatedBlockIdChanged); }},
        {"canvasLayout", [&] { model.setCanvasLayout(layout); }, [&] { model.setCanvasLayout(wider); },
         [&] { return new QSignalSpy(&model, &SlideViewModel::canvasLayoutChanged); }},
        {"textFieldFocusedBlockId", [&] { model.setTextFieldFocusedBlockId(id); }, [&] { model.setTextFieldFocusedBlockId(text); },
         [&] { return new QSignalSpy(&model, &SlideViewModel::textFieldFocusedBlockIdChanged); }},
        {"draggingBlockId", [&] { model.setDraggingBlockId(id); }, [&] { model.setDraggingBlockId(std::nullopt); },
         [&] { return new QSignalSpy(&model, &SlideViewModel::draggingBlockIdChanged); }},
        {"isShowingImagePicker", [&] { model.setShowingImagePicker(true); }, [&] { model.setShowingImagePicker(false); },
         [&] { return new QSignalSpy(&model, &SlideViewModel::isShowingImagePickerChanged); }},
        {"pendingImageBlockId", [&] { model.setPendingImageBlockId(id); }, [&] { model.setPendingImageBlockId(std::nullopt); },
         [&] { return new QSignalSpy(&model, &SlideViewModel::pendingImageBlockIdChanged); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        // Has to exist before the first set, or that signal would be missed.
        const std::unique_ptr<QSignalSpy> spy(c.spy());
        c.set();
        // Setting the same value again must stay silent, so the count is still 1 after two calls.
        c.set();
        EXPECT_EQ(spy->count(), 1);
        // A different value, or clearing the field, is a real change and brings the count to 2.
        c.change();
        EXPECT_EQ(spy->count(), 2);
    }
    EXPECT_EQ(layout, (CanvasLayout{QSizeF(800, 600), {36, 0, 10, 54}}));
    // Only the last margin differs, 0 instead of 54, and that must be enough to make two layouts
    // unequal.
    EXPECT_NE(layout, (CanvasLayout{QSizeF(800, 600), {36, 0, 10, 0}}));
}

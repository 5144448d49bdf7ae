/*
 * Drives the table editor on the canvas with clicks, keys and setFocusedCell, and checks both what
 * its field shows and what the slide keeps. A key goes to the field standing in a cell, the text
 * is written to the slide held by presentationViewModel, and stored() reads it back from there.
 * One text field serves the whole table and moves to the cell being edited, so a cell must be
 * clicked, focused or reached by key before cell() is used on it. Undo is tried only after the
 * burst of typing has ended.
 */
#include "canvas/TableContentBlockDisplayView.h"
#include "document/OvrnFileManager.h"

#include "EditingFixtures.h"

#include <QSignalSpy>
#include <QTemporaryDir>

using namespace ovrin;
using namespace ovrin::test;

namespace {

// Nothing is kept between calls: the editor, the field and the stored text are looked up anew each
// time, so the helpers stay right after a test opens another table or the slide is written.
class TableEditing : public EditingCanvasTest {
protected:
    TableContentBlockEditingView* editor() const { return viewAt(0)->tableEditor(); }
    // The field while it stands in that cell.
    QTextEdit* cell(int row, int column) const { return editor()->field({row, column}); }
    // A click in a cell, as the user makes it.
    void click(int row, int column) const
    {
        // Uses the editor's own layout at its present width, so the click lands where the cell is
        // drawn. If no laid out cell has that id, no click is sent, and the caller finds out by
        // checking the focused cell.
        for (const TableContentBlockEditingView::Cell& laid : editor()->cells(editor()->width())) {
            if (laid.id == CellIdentifier{row, column})
                QTest::mouseClick(editor(), Qt::LeftButton, {}, laid.textRect.center().toPoint());
        }
    }
    // Reads the slide, not the field, so comparing it with the field's text shows that the typing
    // was written.
    QString stored(int row, int column) const { return slide().blocks[0].tableBlock()->cell(row, column).content; }

    void openTable(TableBlock block)
    {
        open({block});
        // The block has to be focused before its editor is asked for; this focuses the block alone
        // and leaves every cell without the keyboard.
        focus(0);
        ASSERT_NE(editor(), nullptr);
    }
};

// Tab and Return move between the cells, wrapping round; the cell they reach has its text
// selected, so what is typed takes its place.
TEST_F(TableEditing, TabAndReturnMoveAndWrapAround)
{
    openTable(table({{"a", "b", "c"}, {"d", "e", "f"}}));
    EXPECT_EQ(editor()->focusedCell(), std::nullopt) << "no cell takes the keyboard by itself";
    // Tab goes right, then to the start of the next row, and from the last cell to the first.
    // Return and Enter go down the column and from the bottom row to the top of the same column,
    // so (1, 1) leads to (0, 1).
    const struct {
        CellIdentifier from;
        Qt::Key key;
        CellIdentifier to;
    } moves[] = {
        {{0, 0}, Qt::Key_Tab, {0, 1}},    {{0, 2}, Qt::Key_Tab, {1, 0}},    {{1, 2}, Qt::Key_Tab, {0, 0}},
        {{0, 1}, Qt::Key_Return, {1, 1}}, {{1, 1}, Qt::Key_Return, {0, 1}}, {{1, 2}, Qt::Key_Enter, {0, 2}},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(testing::Message() << m.from.row << "," << m.from.column << " key " << m.key);
        // Clicking the starting cell each time makes a case independent of where the previous one
        // ended.
        click(m.from.row, m.from.column);
        ASSERT_EQ(editor()->focusedCell(), m.from) << "a click stores the cell";
        ASSERT_TRUE(cell(m.from.row, m.from.column)->hasFocus());
        QTest::keyClick(cell(m.from.row, m.from.column), m.key);
        EXPECT_EQ(editor()->focusedCell(), m.to);
        ASSERT_TRUE(cell(m.to.row, m.to.column)->hasFocus());
        // The selection must equal the whole stored text, so a caret merely placed in the cell
        // would not pass.
        EXPECT_EQ(cell(m.to.row, m.to.column)->textCursor().selectedText(), stored(m.to.row, m.to.column));
    }
    EXPECT_EQ(stored(0, 0), QStringLiteral("a")) << "moving writes nothing";
    EXPECT_EQ(stored(1, 2), QStringLiteral("f"));
    // The last move ended at (0, 2) with "c" selected, so typing replaces it; without the
    // selection the cell would keep its "c" beside the new word.
    QTest::keyClicks(cell(0, 2), QStringLiteral("Outcome"));
    EXPECT_EQ(stored(0, 2), QStringLiteral("Outcome"));
}

// Shift+Tab walks the cells backwards as Tab walks them forwards, wrapping round from the first
// cell to the last as Tab does from the last to the first; the cell it reaches has its text
// selected.
TEST_F(TableEditing, ShiftTabWalksTheCellsBackwards)
{
    openTable(table({{"a", "b", "c"}, {"d", "e", "f"}}));
    const struct {
        CellIdentifier from;
        CellIdentifier to;
    } moves[] = {{{0, 1}, {0, 0}}, {{1, 0}, {0, 2}}, {{1, 2}, {1, 1}}, {{0, 0}, {1, 2}}};
    for (const auto& m : moves) {
        SCOPED_TRACE(testing::Message() << m.from.row << "," << m.from.column);
        click(m.from.row, m.from.column);
        ASSERT_TRUE(cell(m.from.row, m.from.column)->hasFocus());
        // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so the test sends that
        // rather than Key_Tab.
        QTest::keyClick(cell(m.from.row, m.from.column), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(editor()->focusedCell(), m.to);
        ASSERT_TRUE(cell(m.to.row, m.to.column) && cell(m.to.row, m.to.column)->hasFocus());
        EXPECT_EQ(cell(m.to.row, m.to.column)->textCursor().selectedText(), stored(m.to.row, m.to.column));
    }
}

// The keys leaving a cell whose text they selected take the selection with them: the cell
// shows none.
TEST_F(TableEditing, ACellTheKeysLeaveShowsNoSelection)
{
    openTable(table({{"a", "b"}, {"c", "d"}}));
    click(0, 0);
    QTest::keyClick(cell(0, 0), Qt::Key_Tab);
    QTextEdit* field = cell(0, 1);
    // Makes sure there is a selection to lose; otherwise the check after the focus moves would
    // pass without proving anything.
    ASSERT_TRUE(field && field->textCursor().hasSelection());
    // The keyboard goes to the block's own view, outside the field. Only the selection may go: the
    // text "b" stays.
    viewAt(0)->setFocus(Qt::ShortcutFocusReason);
    ASSERT_FALSE(field->hasFocus());
    EXPECT_FALSE(field->textCursor().hasSelection());
    EXPECT_EQ(field->toPlainText(), QStringLiteral("b"));
}

TEST_F(TableEditing, EachKeystrokeWritesTheSlideOnceAndKeepsFocusAndCaret)
{
    openTable(table({{"Header 1", "Header 2"}, {"", ""}}));
    editor()->setFocusedCell(CellIdentifier{1, 1});
    QTextEdit* field = cell(1, 1);
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->hasFocus());
    QSignalSpy writes(presentationViewModel.get(), &PresentationViewModel::presentationChanged);
    for (const QString& key : {QStringLiteral("4"), QStringLiteral("2")}) {
        // Counted afresh for each key, so a key that writes twice cannot make up for one that
        // writes nothing.
        const qsizetype before = writes.size();
        QTest::keyClicks(field, key);
        EXPECT_EQ(writes.size(), before + 1);
    }
    EXPECT_EQ(stored(1, 1), QStringLiteral("42"));
    EXPECT_EQ(cell(1, 1), field) << "the same field across the writes";
    EXPECT_TRUE(field->hasFocus());
    // The cell began empty, so the caret belongs after the two typed characters. A field refilled
    // from the slide on each write could put it back at 0.
    EXPECT_EQ(field->textCursor().position(), 2);
    EXPECT_EQ(editor()->focusedCell(), (CellIdentifier{1, 1}));
    EXPECT_EQ(presentationViewModel->undoManager().undoStack().size(), 1) << "one step for the burst";
}

TEST_F(TableEditing, UndoAndRedoKeysInACellReachTheEditor)
{
    openTable(table({{"x"}}));
    editor()->setFocusedCell(CellIdentifier{0, 0});
    // setFocusedCell, unlike Tab, leaves the text unselected with the caret after it, so "x"
    // becomes "xyz" instead of being replaced.
    QTest::keyClicks(cell(0, 0), QStringLiteral("yz"));
    // Waits for the burst of typing to end, so the undo meets a finished step. Both letters belong
    // to that step, and one Ctrl+Z goes from "xyz" straight back to "x".
    ASSERT_TRUE(QTest::qWaitFor([&] { return !presentationViewModel->undoManager().isInBurst(); }, 10000));
    QTest::keyClick(cell(0, 0), Qt::Key_Z, Qt::ControlModifier);
    settle();
    EXPECT_EQ(stored(0, 0), QStringLiteral("x"));
    EXPECT_EQ(cell(0, 0)->toPlainText(), QStringLiteral("x"));
    QTest::keyClick(cell(0, 0), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    settle();
    EXPECT_EQ(stored(0, 0), QStringLiteral("xyz"));
    EXPECT_EQ(cell(0, 0)->toPlainText(), QStringLiteral("xyz"));
}

// Ctrl+Z of typing in a cell leaves the caret where the typing was, and Ctrl+Shift+Z after what
// it puts back, so the next letter lands there.
TEST_F(TableEditing, UndoAndRedoInACellLeaveTheCaretWhereTheTypingWas)
{
    openTable(table({{"Plan ahead"}}));
    editor()->setFocusedCell(CellIdentifier{0, 0});
    // textCursor() returns a copy; moving it does nothing to the field until setTextCursor hands
    // it back.
    QTextCursor caret = cell(0, 0)->textCursor();
    caret.setPosition(4);
    cell(0, 0)->setTextCursor(caret);
    // Position 4 is just after "Plan", and the five characters of " well" end at 9. Undo must
    // therefore put the caret at 4, not at the end of the text, and redo at 9, where the comma
    // then gives "Plan well, ahead".
    QTest::keyClicks(cell(0, 0), QStringLiteral(" well"));
    ASSERT_EQ(stored(0, 0), QStringLiteral("Plan well ahead"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !presentationViewModel->undoManager().isInBurst(); }, 10000));

    QTest::keyClick(cell(0, 0), Qt::Key_Z, Qt::ControlModifier);
    settle();
    ASSERT_EQ(cell(0, 0)->toPlainText(), QStringLiteral("Plan ahead"));
    EXPECT_EQ(cell(0, 0)->textCursor().position(), 4);
    QTest::keyClick(cell(0, 0), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    settle();
    EXPECT_EQ(cell(0, 0)->textCursor().position(), 9);
    QTest::keyClicks(cell(0, 0), QStringLiteral(","));
    EXPECT_EQ(stored(0, 0), QStringLiteral("Plan well, ahead"));
}

TEST_F(TableEditing, FieldsAreOneToThreeLinesHigh)
{
    openTable(table({{"", "one", "a\nb\nc\nd\ne"}}, false));
    // The height of the empty cell serves as the measure of one line. "one" must match it, and the
    // five-line text must stop at about three times as much.
    const QList<TableContentBlockEditingView::Cell> laid = editor()->cells(editor()->width());
    ASSERT_EQ(laid.size(), 3);
    const double line = laid[0].textRect.height();
    EXPECT_GT(line, 10);
    EXPECT_EQ(laid[1].textRect.height(), line);
    EXPECT_GE(laid[2].textRect.height(), 3 * line - 3);
    EXPECT_LE(laid[2].textRect.height(), 3 * line + 3);
    // The field takes its cell's place and text; an empty cell is an empty field.
    for (int column = 0; column < 3; ++column) {
        editor()->setFocusedCell(CellIdentifier{0, column});
        // The laid out rectangle may have fractions while a widget's geometry is in whole pixels,
        // so the field takes the smallest whole rectangle that contains it.
        EXPECT_EQ(cell(0, column)->geometry(), laid[column].textRect.toAlignedRect());
        EXPECT_EQ(cell(0, column)->toPlainText(), editor()->cellText({0, column}));
    }
    EXPECT_EQ(editor()->cellText({0, 0}), QString());

    // The same block at the same width, laid out by the display view: five lines there against
    // three in the editor make it the higher of the two.
    const TableContentBlockDisplayView display(*slide().blocks[0].tableBlock(), editor()->colors(), editor()->fonts());
    EXPECT_GT(display.heightForWidth(editor()->width()), editor()->heightForWidth(editor()->width()))
        << "the display view shows every line";
}

TEST_F(TableEditing, CellRolesAndColoursMatchTheDisplayView)
{
    for (const bool alternative : {false, true}) {
        TableBlock block = table({{"h1", "h2", "h3"}, {"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}}, true, true);
        block.highlightedColumns = {2};
        // Calls start itself because openTable has no way to ask for the alternative colours;
        // showing and focusing the block must then be done here too.
        start({block}, probeTheme(), std::nullopt, alternative);
        host->showAt({1000, 700});
        focus(0);
        const Theme& theme = presentationViewModel->presentation().theme;
        // A separate display view made from the colours and fonts of the same slide, theme and
        // canvas layout. Both views are asked for their cells at 600, so the comparison does not
        // depend on the size either has on screen.
        const TableContentBlockDisplayView display(block, ContentBlockRules::tableColors(slide(), theme),
                                                   ContentBlockRules::tableFonts(theme, *host->canvas()->canvasLayout()));
        const QList<TableContentBlockDisplayView::Cell> shown = display.cells(600);
        const QList<TableContentBlockEditingView::Cell> edited = editor()->cells(600);
        ASSERT_EQ(shown.size(), edited.size());
        for (qsizetype i = 0; i < shown.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "alt " << alternative << " cell " << i);
            EXPECT_EQ(edited[i].role, shown[i].role);
            EXPECT_EQ(edited[i].header, shown[i].header);
            EXPECT_EQ(edited[i].fill, shown[i].fill);
            EXPECT_EQ(edited[i].text, shown[i].text);
            // The single field takes on the colour and font of the cell it stands in, so it has to
            // be moved there before its palette and weight are read.
            editor()->setFocusedCell(edited[i].id);
            const QTextEdit* field = editor()->field(edited[i].id);
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field->palette().color(QPalette::Text), shown[i].text);
            EXPECT_EQ(field->font().weight(), display.cellFont(shown[i].header).weight());
        }
    }
}

TEST_F(TableEditing, TypingIntoACellAShortRowLacksKeepsTheText)
{
    // The column count stays 2 while row 1 holds only "c", so the editor offers a cell (1, 1) that
    // the row does not have.
    TableBlock block = table({{"a", "b"}, {"c", "d"}});
    block.rows[1].removeLast(); // a row shorter than the column count
    openTable(block);
    editor()->setFocusedCell(CellIdentifier{1, 1});
    ASSERT_NE(cell(1, 1), nullptr);
    EXPECT_EQ(cell(1, 1)->toPlainText(), QString()) << "a missing cell reads as empty";
    // Typing there keeps what was typed: the row grows to hold the cell.
    QSignalSpy writes(presentationViewModel.get(), &PresentationViewModel::presentationChanged);
    editor()->setFocusedCell(CellIdentifier{1, 1});
    QTest::keyClicks(cell(1, 1), QStringLiteral("xy"));
    settle();
    // One write for each of the two letters: growing the row is part of the first and adds none of
    // its own.
    EXPECT_EQ(writes.size(), 2);
    EXPECT_EQ(stored(1, 1), QStringLiteral("xy"));
    EXPECT_EQ(cell(1, 1)->toPlainText(), QStringLiteral("xy"));
    // The row grows just far enough to hold column 1, and the cell before it keeps its text.
    EXPECT_EQ(slide().blocks[0].tableBlock()->rows[1].size(), 2);
    EXPECT_EQ(stored(1, 0), QStringLiteral("c"));
}

TEST_F(TableEditing, AHugeTableIsEditedThroughOneFieldAndSavesEveryCell)
{
    // A package may hold a table of 10 rows of 10,000 columns (the reader's cap).
    TableBlock huge;
    huge.id = QUuid::createUuid();
    huge.columnCount = TableBlock::maxColumns;
    for (int r = 0; r < 10; ++r) {
        QList<TableCell> row(TableBlock::maxColumns);
        for (qsizetype c = 0; c < row.size(); ++c)
            row[c].content = QStringLiteral("%1.%2").arg(r).arg(c);
        huge.rows.append(row);
    }
    huge.hasHeaderRow = true;
    // The table goes into the view model first because the file is saved from its presentation.
    start({huge});
    const QTemporaryDir folder;
    const QUrl file = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Wide.ovrn")));
    OvrnFileManager::savePresentation(presentationViewModel->presentation(), file);
    // Reads the file again at each call, so the same lambda serves after both saves.
    const auto opened = [&file] {
        return *OvrnFileManager::loadPresentation(file).allSlides().first().blocks.first().tableBlock();
    };
    // Proves the round trip before any editing, so a difference found at the end comes from the
    // editing or the second save.
    ASSERT_EQ(opened(), huge);

    // Shown and edited on the canvas: the first 64 columns, through one field.
    openTable(opened());
    // The slide holds 100,000 cells, but the display view and the editor lay out only 64 columns
    // for each of the 10 rows, 640 cells.
    const qsizetype shown = 10 * TableBlock::maxShownColumns;
    EXPECT_EQ(viewAt(0)->tableView()->cells(editor()->width()).size(), shown);
    EXPECT_EQ(editor()->cells(editor()->width()).size(), shown);
    EXPECT_EQ(editor()->findChildren<QTextEdit*>().size(), 1);
    click(2, 5);
    // The click leaves the caret wherever the centre of the cell falls in the text; Ctrl+End takes
    // it to the end, so the result is "2.5!".
    QTest::keyClick(cell(2, 5), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(cell(2, 5), QStringLiteral("!"));
    // Column 63 is the last one shown. Tab goes from there to the start of row 4, though row 3 has
    // thousands of further columns in the slide.
    editor()->setFocusedCell(CellIdentifier{3, int(TableBlock::maxShownColumns) - 1});
    QTest::keyClick(cell(3, int(TableBlock::maxShownColumns) - 1), Qt::Key_Tab);
    EXPECT_EQ(editor()->focusedCell(), (CellIdentifier{4, 0})) << "Tab wraps within the shown columns";
    EXPECT_EQ(editor()->findChildren<QTextEdit*>().size(), 1);

    // Saved and opened again: every cell is there, the edited one changed.
    OvrnFileManager::savePresentation(presentationViewModel->presentation(), file);
    // Everything but one cell must equal the original, including the columns the editor never
    // showed: a write from the editor must not cut the rows down to the shown columns.
    TableBlock expected = huge;
    expected.rows[2][5].content = QStringLiteral("2.5!");
    EXPECT_TRUE(opened() == expected);
}

TEST_F(TableEditing, Picture)
{
    // The table puts an empty cell, a cell being typed into and a note long enough to wrap into
    // one picture.
    openTable(table({{"Quarter", "Revenue", "Notes"}, {"Q1", "1.2 M", ""}, {"Q2", "1.5 M", "a long note that wraps onto a second line in its cell"}}));
    editor()->setFocusedCell(CellIdentifier{2, 1});
    QTest::keyClicks(cell(2, 1), QStringLiteral("5"));
    settle();
    host->settleFocus();
    snapshot(host->canvas(), QStringLiteral("table-block-editing"));
}

} // namespace

// The row whose cell has the keys goes (an undo of Add Row, Remove Row): the keys stay with the
// table's block instead of running on to whatever follows it in the window.
TEST_F(TableEditing, ARowGoneWithTheKeysLeavesThemOnTheBlock)
{
    openTable(table({{"a", "b"}, {"c", "d"}}));
    click(1, 1);
    ASSERT_TRUE(cell(1, 1)->hasFocus());
    // Works on a copy of the slide, so the canvas learns of the missing row only through
    // updateSlide, while the field still has the keyboard in that row.
    Slide shorter = slide();
    shorter.blocks[0].tableBlock()->removeRow(1);
    presentationViewModel->updateSlide(shorter);
    settle();
    // The cell (1, 1) no longer exists, so the focus must be on the block's view itself and not on
    // a field or on the next widget in the tab order.
    EXPECT_EQ(QApplication::focusWidget(), viewAt(0)) << "the keys on the table's block";
}

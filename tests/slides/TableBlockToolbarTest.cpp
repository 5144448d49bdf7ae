/*
 * Checks that the table toolbar edits the focused table and that its buttons mirror the table's
 * state. Each test starts a slide with one table, focuses block 0 where editing is wanted, builds
 * the toolbar and clicks its buttons. Results are read back from the slide rather than from the
 * toolbar, so a button that only looks right still fails. The last test leaves out the focus and
 * expects both the buttons and the methods behind them to do nothing.
 */
#include "slides/AlignmentButtons.h"
#include "slides/BlockDeleteItem.h"
#include "slides/TableBlockToolbar.h"
#include "slides/ToolbarButton.h"
#include "slides/ToolbarDeleteButton.h"

#include "ToolbarFixtures.h"

using namespace ovrin;
using namespace ovrin::test;

namespace {

class TableBlockToolbarTest : public ToolbarTest {
protected:
    TableBlockToolbar* build() { return place(new TableBlockToolbar(environment())); }
    const TableBlock& tableNow() const
    {
        // Kept in a member so that the returned reference outlives the call, which the loops over
        // tableNow().rows need. The next call overwrites it, so don't hold a reference across an
        // edit. Block 0 must be a table.
        current = slide();
        return *current.blocks[0].tableBlock();
    }
    mutable Slide current;
};

TEST_F(TableBlockToolbarTest, RemoveButtonsNeedTwoLines)
{
    start({table({{"a", "b"}, {"c", "d"}})});
    focus(0);
    TableBlockToolbar* toolbar = build();
    EXPECT_TRUE(toolbar->removeRowButton()->isEnabled());
    click(toolbar->removeRowButton());
    EXPECT_EQ(tableNow().rows.size(), 1);
    EXPECT_FALSE(toolbar->removeRowButton()->isEnabled());
    // The button is disabled by now, so this click must leave the last row in place.
    click(toolbar->removeRowButton());
    EXPECT_EQ(tableNow().rows.size(), 1);
    click(toolbar->removeColumnButton());
    EXPECT_EQ(tableNow().columnCount, 1);
    // From two by two, one row and one column have gone from the end, which leaves only the first
    // cell.
    EXPECT_EQ(tableNow().rows[0], (QList<TableCell>{TableCell{"a"}}));
    EXPECT_FALSE(toolbar->removeColumnButton()->isEnabled());
}

TEST_F(TableBlockToolbarTest, AppendAndRemoveTheLastLines)
{
    start({table({{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}})});
    focus(0);
    TableBlockToolbar* toolbar = build();
    click(toolbar->removeRowButton());
    EXPECT_EQ(tableNow().rows.size(), 2);
    // Three rows became two, and the last of them still starts with "d", so the row removed was
    // the one with "g".
    EXPECT_EQ(tableNow().rows[1][0].content, QStringLiteral("d"));
    click(toolbar->removeColumnButton());
    EXPECT_EQ(tableNow().columnCount, 2);
    EXPECT_EQ(tableNow().rows[0][1].content, QStringLiteral("b"));
    click(toolbar->addRowButton());
    EXPECT_EQ(tableNow().rows.size(), 3);
    // The new row has two empty cells, not three: its width follows the column count left by the
    // removal above.
    EXPECT_EQ(tableNow().rows[2], (QList<TableCell>{TableCell{}, TableCell{}}));
    click(toolbar->addColumnButton());
    EXPECT_EQ(tableNow().columnCount, 3);
    for (const QList<TableCell>& row : tableNow().rows)
        EXPECT_TRUE(row.size() == 3 && row[2].content.isEmpty());
    EXPECT_EQ(tableNow().rows[0][0].content, QStringLiteral("a"));
}

// "Enable" sets, "Disable" clears; pressing the active one changes nothing.
TEST_F(TableBlockToolbarTest, HeaderButtonsSetTheirState)
{
    // The two flags are the header row, on, and the header column, off; the stub buttons stand for
    // the column.
    start({table({{"a", "b"}, {"c", "d"}}, true, false)});
    focus(0);
    TableBlockToolbar* toolbar = build();
    EXPECT_TRUE(toolbar->enableHeaderButton()->isActive());
    EXPECT_FALSE(toolbar->disableHeaderButton()->isActive());
    EXPECT_TRUE(toolbar->disableStubButton()->isActive());
    // Each row gives both flags expected after its click, so a button that disturbs the other flag
    // fails too. The repeated buttons press a state that is already active.
    const struct {
        ToolbarButton* button;
        bool headerRow, headerColumn;
    } steps[] = {
        {toolbar->enableHeaderButton(), true, false},  {toolbar->disableHeaderButton(), false, false},
        {toolbar->disableHeaderButton(), false, false}, {toolbar->enableHeaderButton(), true, false},
        {toolbar->disableStubButton(), true, false},   {toolbar->enableStubButton(), true, true},
        {toolbar->enableStubButton(), true, true},     {toolbar->disableStubButton(), true, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.button->toolTip().toStdString());
        click(step.button);
        EXPECT_EQ(tableNow().hasHeaderRow, step.headerRow);
        EXPECT_EQ(tableNow().hasHeaderColumn, step.headerColumn);
        EXPECT_EQ(toolbar->enableHeaderButton()->isActive(), step.headerRow);
        EXPECT_EQ(toolbar->disableHeaderButton()->isActive(), !step.headerRow);
        EXPECT_EQ(toolbar->enableStubButton()->isActive(), step.headerColumn);
        EXPECT_EQ(toolbar->disableStubButton()->isActive(), !step.headerColumn);
    }
    snapshot(window.get(), QStringLiteral("slides-table-toolbar"));
}

TEST_F(TableBlockToolbarTest, EverythingDisabledWithoutFocus)
{
    start({table({{"a", "b"}, {"c", "d"}}, true, true)});
    TableBlockToolbar* toolbar = build();
    for (ToolbarButton* b : {toolbar->addRowButton(), toolbar->removeRowButton(), toolbar->addColumnButton(),
                             toolbar->removeColumnButton(), toolbar->enableHeaderButton(), toolbar->disableHeaderButton(),
                             toolbar->enableStubButton(), toolbar->disableStubButton()})
        EXPECT_FALSE(b->isEnabled()) << b->toolTip().toStdString();
    for (ContentAlignment a : ContentAlignment::allCases())
        EXPECT_FALSE(toolbar->alignment()->button(a)->isEnabled());
    EXPECT_FALSE(toolbar->deleteItem()->button()->isEnabled());
    // The table has both headers on, yet the "Disable" buttons are the active ones: without focus
    // the toolbar does not read the table.
    EXPECT_TRUE(toolbar->disableHeaderButton()->isActive());
    EXPECT_TRUE(toolbar->disableStubButton()->isActive());
    EXPECT_FALSE(toolbar->enableHeaderButton()->isActive());
    const Slide before = slide();
    // Called directly, past the disabled buttons, to show that the methods themselves refuse to
    // edit when nothing is focused.
    toolbar->appendRow();
    toolbar->setHeaderRow(false);
    toolbar->removeLastColumn();
    EXPECT_EQ(slide(), before);
}

} // namespace

/*
 * Lays small tables out through TableContentBlockDisplayView and checks the cells it reports:
 * role, header flag, colours, width and row height. Each test builds a TableBlock, gives it to a
 * view with the probe theme's colours and fonts, and reads the result of cells(width), which takes
 * the width as an argument, so the view need not be shown or sized first. The cells come row by
 * row, and the tests find cell (r, c) at r * columns + c.
 */
#include "canvas/ContentBlockRules.h"
#include "canvas/TableContentBlockDisplayView.h"

#include "CanvasFixtures.h"

#include <QFontMetricsF>

#include <algorithm>

using namespace ovrin;
using namespace ovrin::test;

namespace {

using Role = SlideLayout::Cell::Role;
using TableDisplay = UiTest;

SlideLayout::TableColors colours(bool alternative = false)
{
    return SlideLayout::tableColors(probeTheme().tableStyle, alternative);
}

SlideLayout::TableFonts fonts() { return ContentBlockRules::tableFonts(probeTheme(), CanvasLayout{{800, 500}, {}}); }

// Each text names its own place, such as "2,1" for row 2, column 1, so the cells are short single
// lines and differ from one another.
QList<QStringList> grid(int rows, int columns)
{
    QList<QStringList> cells;
    for (int r = 0; r < rows; ++r) {
        QStringList row;
        for (int c = 0; c < columns; ++c)
            row.append(QStringLiteral("%1,%2").arg(r).arg(c));
        cells.append(row);
    }
    return cells;
}

TEST_F(TableDisplay, RolesHeadersAndColours)
{
    // Both the header row and the header column are on here, so (0, 3) and (3, 0) are header cells
    // alike.
    TableBlock block = table(grid(6, 4), true, true);
    block.highlightedColumns = {2};
    const TableContentBlockDisplayView view(block, colours(), fonts());
    const QList<TableContentBlockDisplayView::Cell> cells = view.cells(400);
    ASSERT_EQ(cells.size(), 24);
    // With four columns, (2, 1) is cell 9 of the list.
    const auto at = [&](int r, int c) { return cells[r * 4 + c]; };
    // The body rows alternate from the first row under the header: row 1 is primary, row 2
    // secondary, row 3 primary. The highlighted column 2 overrides that in both kinds of row and
    // takes the emphasis colours, but its cells are not headers.
    const struct {
        int row, column;
        Role role;
        bool header;
        QColor fill, text;
    } cases[] = {
        {0, 0, Role::emphasis, true, QColor(250, 0, 0), QColor(255, 255, 255)}, // one header cell
        {0, 3, Role::emphasis, true, QColor(250, 0, 0), QColor(255, 255, 255)},
        {3, 0, Role::emphasis, true, QColor(250, 0, 0), QColor(255, 255, 255)}, // header column
        {1, 1, Role::primary, false, QColor(0, 250, 0), QColor(0, 0, 0)},
        {2, 1, Role::secondary, false, QColor(0, 0, 250), QColor(255, 255, 255)},
        {3, 3, Role::primary, false, QColor(0, 250, 0), QColor(0, 0, 0)},
        {4, 3, Role::secondary, false, QColor(0, 0, 250), QColor(255, 255, 255)},
        {1, 2, Role::emphasis, false, QColor(250, 0, 0), QColor(255, 255, 255)}, // highlighted, regular
        {2, 2, Role::emphasis, false, QColor(250, 0, 0), QColor(255, 255, 255)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
        const TableContentBlockDisplayView::Cell cell = at(c.row, c.column);
        EXPECT_EQ(cell.role, c.role);
        EXPECT_EQ(cell.header, c.header);
        EXPECT_EQ(cell.fill, c.fill);
        EXPECT_EQ(cell.text, c.text);
        // The columns share the width equally: 400 over 4 columns.
        EXPECT_DOUBLE_EQ(cell.rect.width(), 100);
    }

    // Without a header row the alternation starts at row 0. With two columns, cells 0, 2, 4 and 6
    // are the first cells of rows 0 to 3.
    const TableContentBlockDisplayView noHeader(table(grid(4, 2), false), colours(), fonts());
    const QList<TableContentBlockDisplayView::Cell> plain = noHeader.cells(200);
    EXPECT_EQ(plain[0].role, Role::primary);
    EXPECT_EQ(plain[2].role, Role::secondary);
    EXPECT_EQ(plain[4].role, Role::primary);
    EXPECT_EQ(plain[6].role, Role::secondary);

    // The alternative scheme has no secondary fill: every body row is primary.
    const TableContentBlockDisplayView alternative(table(grid(4, 2), false), colours(true), fonts());
    for (const auto& cell : alternative.cells(200)) {
        EXPECT_EQ(cell.role, Role::primary);
        EXPECT_EQ(cell.fill, QColor(0, 250, 250));
    }
}

TEST_F(TableDisplay, EmptyCellsAndShortRowsKeepOneLine)
{
    TableBlock block = table({{QString(), QString()}, {QStringLiteral("a\nb\nc\nd"), QString()}}, false);
    block.rows[0].removeLast(); // a row shorter than the column count
    const TableContentBlockDisplayView view(block, colours(), fonts());
    const QList<TableContentBlockDisplayView::Cell> cells = view.cells(300);
    ASSERT_EQ(cells.size(), 4) << "the missing cell is drawn empty";
    // Measured with the font of a regular cell, as neither row is a header; the first row has no
    // text, yet must be as high as one such line plus 16.
    const double line = std::ceil(QFontMetricsF(view.cellFont(false)).height());
    EXPECT_NEAR(cells[0].rect.height(), line + 16, 1);
    EXPECT_GT(cells[2].rect.height(), 3 * line + 16) << "the display shows every line";
    // The cells of a row share the height of its tallest, so the empty neighbour is as high as the
    // four lines.
    EXPECT_EQ(cells[3].rect.height(), cells[2].rect.height());
}

TEST_F(TableDisplay, NoRowsOrNoColumnsDrawNothingWithoutFailing)
{
    // One block has columns but no rows, the other two rows but no columns; the second would break
    // a layout that divides the width by the column count.
    TableBlock noRows = table({}, true);
    noRows.columnCount = 3;
    TableBlock noColumns = table({{}, {}}, false);
    noColumns.columnCount = 0;
    for (const TableBlock& block : {noRows, noColumns}) {
        TableContentBlockDisplayView view(block, colours(), fonts());
        EXPECT_TRUE(view.cells(300).isEmpty());
        EXPECT_EQ(view.heightForWidth(300), 0);
        // A widget with no area grabs as a null pixmap whatever it paints, so it gets a size
        // before grab() makes it paint.
        view.resize(300, 10);
        EXPECT_FALSE(view.grab().isNull());
    }
}

// The cells are kept between layouts and paints: new content or colours lay them out again.
TEST_F(TableDisplay, ANewBlockOrNewColoursLayTheCellsOutAgain)
{
    TableContentBlockDisplayView view(table(grid(3, 2)), colours(), fonts());
    // Asking for the height first makes the view lay out its cells once. The width stays 300
    // throughout, so only the new block or colours can account for a different result.
    const int before = view.heightForWidth(300);
    TableBlock longer = table(grid(3, 2));
    longer.updateCell(1, 0, QStringLiteral("one\ntwo\nthree"));
    view.setBlock(longer);
    EXPECT_GT(view.heightForWidth(300), before);
    SlideLayout::TableColors recoloured = colours();
    recoloured.primaryFill = QColor(1, 2, 3);
    view.setColors(recoloured);
    const QList<TableContentBlockDisplayView::Cell> cells = view.cells(300);
    EXPECT_TRUE(std::any_of(cells.cbegin(), cells.cend(),
                            [](const TableContentBlockDisplayView::Cell& cell) { return cell.fill == QColor(1, 2, 3); }));
}

TEST_F(TableDisplay, TextKeepsItsSizeAtEveryWidth)
{
    const TableContentBlockDisplayView view(table(grid(3, 3)), colours(), fonts());
    // "0,0" fits on one line in a column of 66 as in one of 300, so any difference in height would
    // come from text scaled with the width.
    EXPECT_EQ(view.cells(200)[0].rect.height(), view.cells(900)[0].rect.height());
}

} // namespace

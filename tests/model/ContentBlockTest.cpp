/*
 * Checks the blocks that make up a slide: the texts of the small enumerations, edits to a table's
 * grid, the JSON forms, and equality. Many table tests start from labelledTable(), whose cell
 * texts name their first position, then edit it and compare rows through rowTexts() or
 * rowLengths(), so a cell that lands in the wrong place shows up by its label. Fields such as
 * rows, columnCount and the highlight sets are often set directly, to build ragged tables and
 * out-of-range highlights. Each test builds its own values, so the tests do not depend on their
 * order.
 */
#include "model/ContentBlock.h"
#include "platform/Json.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ovrin;

namespace {

// Reduces a row to plain strings, so that one comparison covers both the number of cells and their
// order.
QStringList rowTexts(const QList<TableCell>& row)
{
    QStringList texts;
    for (const TableCell& cell : row)
        texts.append(cell.content);
    return texts;
}

// Gives one length per row, so {3, 3, 3} checks the number of rows and the width of each at once.
QList<qsizetype> rowLengths(const TableBlock& table)
{
    QList<qsizetype> lengths;
    for (const auto& row : table.rows)
        lengths.append(row.size());
    return lengths;
}

// A three-column table whose cells read "r,c" so that moved cells can be followed.
TableBlock labelledTable()
{
    // The constructor makes three rows and puts header texts in the first. The loop overwrites all
    // nine cells, so no header text is left to confuse the labels.
    TableBlock table(QUuid::createUuid(), ContentAlignment::center, 3, true, false);
    for (qint64 r = 0; r < 3; ++r) {
        for (qint64 c = 0; c < 3; ++c)
            table.updateCell(r, c, QStringLiteral("%1,%2").arg(r).arg(c));
    }
    return table;
}

} // namespace

TEST(BlockType, TextsAndPredicates)
{
    const QList<BlockType> all = BlockType::allCases();
    ASSERT_EQ(all.size(), 8);
    for (const BlockType type : all) {
        // The lookup gives an optional, so a text that is not recognised would compare unequal to
        // the type here instead of matching by accident.
        EXPECT_EQ(BlockType::fromText(type.text()), type);
        EXPECT_EQ(type.isText(), type != BlockType::image && type != BlockType::table);
        // The three predicates add up as 0 or 1 each. A sum of 1 means that a type belongs to
        // exactly one group, with no overlap and no gap.
        EXPECT_EQ(type.isImage() + type.isTable() + type.isText(), 1);
    }
    EXPECT_EQ(BlockType(BlockType::presenterNotes).text(), QStringLiteral("presenterNotes"));
    // Lookups take only the exact current spelling. The JSON reading failures further down rely on
    // these same three texts being refused.
    EXPECT_FALSE(BlockType::fromText(QStringLiteral("H1")));
    EXPECT_FALSE(BlockType::fromText(QStringLiteral("Body")));
    EXPECT_FALSE(ContentAlignment::fromText(QStringLiteral("left")));
    EXPECT_EQ(ContentAlignment::fromText(QStringLiteral("trailing")), ContentAlignment::trailing);
}

TEST(TableBlock, ConstructorFillsHeaderRow)
{
    // The header texts are written whether or not the flag is set; the flag does not decide what
    // the cells contain.
    for (const bool headerRow : {true, false}) {
        const TableBlock table(QUuid::createUuid(), ContentAlignment::leading, 3, headerRow, false);
        ASSERT_EQ(table.rows.size(), 3);
        EXPECT_EQ(rowTexts(table.rows[0]), (QStringList{"Header 1", "Header 2", "Header 3"}));
        EXPECT_EQ(rowTexts(table.rows[1]), (QStringList{"", "", ""}));
        EXPECT_EQ(rowTexts(table.rows[2]), (QStringList{"", "", ""}));
        EXPECT_TRUE(table.highlightedRows.isEmpty());
        EXPECT_TRUE(table.highlightedColumns.isEmpty());
    }
    // A count of zero or less still gives three rows, but they hold no cells.
    for (const qint64 count : {0, -4}) {
        const TableBlock empty(QUuid::createUuid(), ContentAlignment::leading, count, true, true);
        EXPECT_EQ(rowLengths(empty), (QList<qsizetype>{0, 0, 0}));
    }
}

TEST(TableBlock, RowOperations)
{
    TableBlock table = labelledTable();
    // Row 3 does not exist in a three-row table, but its highlight still shifts. Removing row 1
    // keeps 0, drops 1 and turns 3 into 2.
    table.highlightedRows = {0, 1, 3};
    table.removeRow(1);
    EXPECT_EQ(table.highlightedRows, (QSet<qint64>{0, 2}));
    EXPECT_EQ(rowTexts(table.rows[1]), (QStringList{"2,0", "2,1", "2,2"}));
    // Two rows are left, so 2 is now the first index past the end. Indexes outside the table are
    // ignored, not clamped as they are for addRow().
    for (const qint64 ignored : {-1, 2, 99}) {
        table.removeRow(ignored);
        EXPECT_EQ(table.rows.size(), 2);
    }

    const struct {
        qint64 index;
        bool append;
        // Where the blank row must end up. An index past the end goes to 3, a negative one to 0,
        // and with append set the index does not matter, so {0, true} also gives 3.
        qsizetype newRowAt;
    } inserts[] = {{7, false, 3}, {3, false, 3}, {1, false, 1}, {0, true, 3}, {-2, false, 0}};
    for (const auto& c : inserts) {
        TableBlock t = labelledTable();
        t.highlightedColumns = {1};
        t.addRow(c.index, c.append);
        // Stops the test before the next line could read index 3 of a list that did not grow.
        ASSERT_EQ(t.rows.size(), 4) << c.index;
        // A new row takes blank cells, even at the top of a table that has a header row.
        EXPECT_EQ(rowTexts(t.rows[c.newRowAt]), (QStringList{"", "", ""})) << c.index;
        EXPECT_EQ(t.columnCount, 3);
        EXPECT_EQ(t.highlightedColumns, QSet<qint64>{1});
    }

    TableBlock single(QUuid::createUuid(), ContentAlignment::leading, 2, false, false);
    // Cuts the table to a single row. Removing the last row is allowed and leaves the column count
    // at 2, so a row added later would still know its width.
    single.rows = {single.rows[0]};
    single.removeRow(0);
    EXPECT_TRUE(single.rows.isEmpty());
    EXPECT_EQ(single.columnCount, 2);

    TableBlock negative = labelledTable();
    // A negative count must act as zero when the new row is sized.
    negative.columnCount = -3;
    negative.addRow(0, true);
    EXPECT_TRUE(negative.rows.last().isEmpty());
}

TEST(TableBlock, ColumnOperations)
{
    TableBlock inserted = labelledTable();
    // Inserting before column 1 leaves highlight 0 alone and moves 1 to 2 and 2 to 3, so
    // highlights follow their cells and the new column starts without one.
    inserted.highlightedColumns = {0, 1, 2};
    inserted.addColumn(1, false);
    EXPECT_EQ(inserted.columnCount, 4);
    for (const auto& row : inserted.rows)
        EXPECT_EQ(row[1].content, QString());
    EXPECT_EQ(rowTexts(inserted.rows[2]), (QStringList{"2,0", "", "2,1", "2,2"}));
    EXPECT_EQ(inserted.highlightedColumns, (QSet<qint64>{0, 2, 3}));

    TableBlock appended = labelledTable();
    appended.highlightedColumns = {0, 1, 2};
    // With append set the index 1 is ignored. The column lands after the last one, so no highlight
    // has to move.
    appended.addColumn(1, true);
    EXPECT_EQ(rowTexts(appended.rows[0]), (QStringList{"0,0", "0,1", "0,2", ""}));
    EXPECT_EQ(appended.highlightedColumns, (QSet<qint64>{0, 1, 2}));

    TableBlock pastEnd = labelledTable();
    // An index past the end is clamped to it, so 5 acts as 3.
    pastEnd.addColumn(5, false);
    EXPECT_EQ(rowTexts(pastEnd.rows[1]), (QStringList{"1,0", "1,1", "1,2", ""}));

    TableBlock negativeIndex = labelledTable();
    negativeIndex.highlightedColumns = {0};
    // A negative index is clamped to 0. The old first column moves to 1 and takes its highlight
    // along.
    negativeIndex.addColumn(-1, false);
    EXPECT_EQ(rowTexts(negativeIndex.rows[0]), (QStringList{"", "0,0", "0,1", "0,2"}));
    EXPECT_EQ(negativeIndex.highlightedColumns, QSet<qint64>{1});

    TableBlock removed = labelledTable();
    removed.highlightedColumns = {0, 1, 2};
    // Valid columns are 0 to 2, so both calls are ignored and neither the count nor the highlights
    // change.
    removed.removeColumn(3);
    removed.removeColumn(-1);
    EXPECT_EQ(removed.columnCount, 3);
    // An emptied row has no cell to give up. Removing column 0 must skip it and still shorten the
    // other rows.
    removed.rows[1].clear();
    removed.removeColumn(0);
    EXPECT_EQ(removed.columnCount, 2);
    EXPECT_EQ(rowTexts(removed.rows[0]), (QStringList{"0,1", "0,2"}));
    EXPECT_TRUE(removed.rows[1].isEmpty());
    // Highlight 0 went with its column, while 1 and 2 moved down to 0 and 1.
    EXPECT_EQ(removed.highlightedColumns, (QSet<qint64>{0, 1}));
}

TEST(TableBlock, CellsOutsideTheGridReadEmptyAndIgnoreWrites)
{
    TableBlock table = labelledTable();
    // Row 1 now has two cells and row 2 gets a fourth, while the column count stays at 3. The
    // bounds of a write therefore differ from row to row.
    table.rows[1].removeLast();
    table.rows[2].append(TableCell{QStringLiteral("extra")});
    const TableBlock before = table;
    // The pairs cover a column past the count, a row before and after the table, a negative
    // column, column 3 of the short row, and column 4, one past the four cells of the long row.
    for (const auto& [row, column] : {std::pair{0, 5}, {-1, 0}, {3, 0}, {0, -1}, {1, 3}, {2, 4}}) {
        table.updateCell(row, column, QStringLiteral("x"));
        EXPECT_EQ(table.cell(row, column).content, QString()) << row << "," << column;
    }
    // Comparing the whole table also shows that no ignored write padded a row on the way.
    EXPECT_EQ(table, before);
    table.updateCell(1, 1, QStringLiteral("x"));
    EXPECT_EQ(table.rows[1][1].content, QStringLiteral("x"));
    EXPECT_EQ(table.cell(1, 1).content, QStringLiteral("x"));
    EXPECT_EQ(table.cell(2, 2).content, QStringLiteral("2,2"));
    // A row's own cells past the column count stay writable.
    table.updateCell(2, 3, QStringLiteral("more"));
    EXPECT_EQ(table.cell(2, 3).content, QStringLiteral("more"));
}

TEST(TableBlock, AWriteIntoACellAShortRowLacksPadsTheRow)
{
    TableBlock table = labelledTable();
    table.rows[1].removeLast();
    // Column 2 is below the column count of 3, so the write is accepted although row 1 holds only
    // two cells. Column 3 of the same row was ignored in the test above.
    table.updateCell(1, 2, QStringLiteral("x"));
    EXPECT_EQ(rowTexts(table.rows[1]), (QStringList{"1,0", "1,1", "x"}));

    table.rows[2].clear();
    // Padding stops at the written column: the empty row gets a blank cell 0 and "y" in cell 1,
    // not a third cell.
    table.updateCell(2, 1, QStringLiteral("y"));
    EXPECT_EQ(rowTexts(table.rows[2]), (QStringList{"", "y"}));
    EXPECT_EQ(table.rows.size(), 3);
    EXPECT_EQ(table.columnCount, 3);
}

TEST(TableBlock, NormalizedGivesAFullGridWithinTheLimits)
{
    // A full grid stays as it is.
    TableBlock full = labelledTable();
    full.highlightedRows = {0, 2};
    full.highlightedColumns = {1};
    EXPECT_EQ(full.normalized(), full);

    TableBlock ragged = labelledTable();
    ragged.rows[0].append(TableCell{QStringLiteral("cut")});
    ragged.rows[1].removeLast();
    // Only indexes inside the grid survive. Of the rows, -1 and 3 fall away and 2 stays; of the
    // columns, -2 and 3 fall away and 0 stays.
    ragged.highlightedRows = {-1, 2, 3};
    ragged.highlightedColumns = {-2, 0, 3};
    const TableBlock grid = ragged.normalized();
    EXPECT_EQ(rowLengths(grid), (QList<qsizetype>{3, 3, 3}));
    // Cells past the column count are cut, so "cut" is gone, and the short row 1 below is filled
    // up with a blank.
    EXPECT_EQ(rowTexts(grid.rows[0]), (QStringList{"0,0", "0,1", "0,2"}));
    EXPECT_EQ(rowTexts(grid.rows[1]), (QStringList{"1,0", "1,1", ""}));
    EXPECT_EQ(grid.highlightedRows, QSet<qint64>{2});
    EXPECT_EQ(grid.highlightedColumns, QSet<qint64>{0});

    // No columns (zero, negative) empties every row.
    for (const qint64 count : {qint64(0), qint64(-4), std::numeric_limits<qint64>::min()}) {
        // Starts from the ragged table, so rows of different lengths and a highlight on column 0
        // all have to be cleared.
        TableBlock shrunk = ragged;
        shrunk.columnCount = count;
        const TableBlock normal = shrunk.normalized();
        EXPECT_EQ(normal.columnCount, 0) << count;
        EXPECT_EQ(rowLengths(normal), (QList<qsizetype>{0, 0, 0})) << count;
        EXPECT_TRUE(normal.highlightedColumns.isEmpty()) << count;
    }

    // A count from outside never asks for more cells than the limits allow.
    TableBlock huge = labelledTable();
    huge.columnCount = qint64(1) << 53;
    const TableBlock wide = huge.normalized();
    EXPECT_EQ(wide.columnCount, TableBlock::maxColumns);
    EXPECT_EQ(wide.rows.size(), 3);
    EXPECT_EQ(wide.rows[0].size(), TableBlock::maxColumns);
    // Clamping the count widens the rows with blanks but keeps the cells they already had.
    EXPECT_EQ(wide.rows[0][2].content, QStringLiteral("0,2"));

    TableBlock tall(QUuid::createUuid(), ContentAlignment::leading, 0, false, false);
    // The rows start empty, which keeps the input cheap. Filled to four columns they would need
    // 1,200,000 cells, so the cell limit has to drop rows.
    tall.rows = QList<QList<TableCell>>(300000);
    tall.columnCount = 4;
    EXPECT_EQ(tall.normalized().rows.size(), TableBlock::maxCells / 4);
}

// The shown grid is what normalized() keeps in the rows and columns that are shown, whatever the
// table holds past them, and a grid of its own.
TEST(TableBlock, TheShownGridIsTheNormalizedGridWhereItIsShown)
{
    // Builds a ragged table whose row lengths cycle. With a row length of 5 the rows get 5, 4 and
    // 3 cells, so against 4 columns one is too long, one fits and one is too short.
    const auto table = [](qsizetype rows, qint64 columns, qsizetype rowLength) {
        TableBlock made(QUuid::createUuid(), ContentAlignment::trailing, 0, true, true);
        made.columnCount = columns;
        made.rows.clear();
        for (qsizetype r = 0; r < rows; ++r) {
            QList<TableCell> row;
            for (qsizetype c = 0; c < rowLength - r % 3; ++c)
                row.append(TableCell{QStringLiteral("%1,%2").arg(r).arg(c)});
            made.rows.append(row);
        }
        // The values sit on both sides of the shown limit: 63 is the last index that can be shown
        // and 64 the first that cannot. The others are negative, small or far out.
        made.highlightedRows = {-1, 0, 5, 63, 64, 900};
        made.highlightedColumns = {-3, 2, 63, 64, 5000};
        return made;
    };
    const struct {
        const char* what;
        TableBlock table;
        // The expected size of the shown grid, at most 64 each way. At the full column count the
        // cell limit leaves only 10 rows, which is why 11 and 20 rows both give 10.
        qsizetype rows, columns;
    } cases[] = {
        {"a small ragged table", table(3, 4, 5), 3, 4},
        {"1,000 rows of 100 cells", table(1000, 100, 100), 64, 64},
        {"rows longer than its columns", table(80, 10, 70), 64, 10},
        {"11 rows of its most columns", table(11, TableBlock::maxColumns, 70), 10, 64},
        {"a count past its most columns", table(20, qint64(1) << 40, 3), 10, 64},
        {"no columns", table(5, -2, 3), 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TableBlock grid = c.table.shownGrid();
        const TableBlock normal = c.table.normalized();
        EXPECT_EQ(grid.columnCount, c.columns);
        EXPECT_EQ(grid.rows.size(), c.rows);
        EXPECT_EQ(grid.shownRowCount(), normal.shownRowCount());
        EXPECT_EQ(grid.shownColumnCount(), normal.shownColumnCount());
        for (qsizetype r = 0; r < grid.rows.size(); ++r)
            for (qint64 column = 0; column < grid.columnCount; ++column)
                ASSERT_EQ(grid.cell(r, column), normal.cell(r, column)) << r << "," << column;
        // The expected highlights are the normalized ones, cut to the size of the shown grid.
        QSet<qint64> rows, columns;
        for (const qint64 i : normal.highlightedRows)
            if (i < grid.rows.size())
                rows.insert(i);
        for (const qint64 i : normal.highlightedColumns)
            if (i < grid.columnCount)
                columns.insert(i);
        EXPECT_EQ(grid.highlightedRows, rows);
        EXPECT_EQ(grid.highlightedColumns, columns);
        // The shown grid is already normal, and taking it a second time changes nothing.
        EXPECT_EQ(grid.normalized(), grid);
        EXPECT_EQ(grid.shownGrid(), grid);
    }
}

TEST(ContentBlock, JsonFormsRoundTrip)
{
    const QUuid id = QUuid::createUuid();
    TableBlock table = labelledTable();
    table.highlightedRows = {2, 0};
    table.hasHeaderColumn = true;
    // All blocks share one id, so the loop can check the written id in the same way for each of
    // them.
    table.id = id;
    const QList<ContentBlock> blocks = {
        TextBlock{id, BlockType::quote, ContentAlignment::trailing, QStringLiteral("Two\nlines"), RGBColor{1, 0, 0.5}},
        TextBlock{id, BlockType::presenterNotes, ContentAlignment::center, QString(), std::nullopt},
        ImageBlock{id, ContentAlignment::center, QStringLiteral("/tmp/a b.png"), 320.5, 12},
        table,
    };
    for (const ContentBlock& block : blocks) {
        const QJsonObject written = block.toJson();
        EXPECT_EQ(written[u"id"].toString(), json::uuidText(id));
        // Goes through compact text and back, not just through the object in memory. The type is
        // passed to fromJson() separately because it selects which kind of block to read.
        EXPECT_EQ(ContentBlock::fromJson(block.type(), json::parse(json::compact(written))), block)
            << json::compact(written).constData();
    }
    // A missing colour leaves the key out instead of writing null.
    EXPECT_FALSE(blocks[1].toJson().contains(u"overrideColor"));
    // The set was filled as {2, 0}. A QSet has no fixed order, so the rows must be sorted when
    // written for the output to be stable.
    EXPECT_EQ(blocks[3].toJson()[u"highlightedRows"], (QJsonArray{0, 2}));
}

TEST(ContentBlock, TableReadingDefaultsAndRequirements)
{
    const QJsonObject table = TableBlock(QUuid::createUuid(), ContentAlignment::leading, 2, false, true).toJson();

    QJsonObject withoutHeaderColumn = table;
    // The table was written with a header column, so false can only come from the default for a
    // missing key.
    withoutHeaderColumn.remove(u"hasHeaderColumn");
    const TableBlock read = TableBlock::fromJson(withoutHeaderColumn);
    EXPECT_FALSE(read.hasHeaderColumn);
    EXPECT_EQ(read.toJson()[u"hasHeaderColumn"], QJsonValue(false));

    QJsonObject repeated = table;
    // Repeated indexes collapse in the set. A count of 7 over rows of two cells is read as it
    // stands, because fitting rows to the count is left to normalized().
    repeated[u"highlightedRows"] = QJsonArray{1, 1};
    repeated[u"columnCount"] = 7;
    const TableBlock collapsed = TableBlock::fromJson(repeated);
    EXPECT_EQ(collapsed.highlightedRows, QSet<qint64>{1});
    EXPECT_EQ(collapsed.columnCount, 7);
    EXPECT_EQ(rowLengths(collapsed), (QList<qsizetype>{2, 2, 2}));

    for (const char* key : {"id", "contentAlignment", "rows", "columnCount", "hasHeaderRow", "highlightedRows",
                            "highlightedColumns"}) {
        // Works on a fresh copy, so that just one required key is missing at a time.
        QJsonObject missing = table;
        missing.remove(QLatin1String(key));
        EXPECT_THROW(TableBlock::fromJson(missing), json::DecodingError) << key;
    }
}

TEST(ContentBlock, TextAndImageReadingFailures)
{
    const QJsonObject text = TextBlock{QUuid::createUuid(), BlockType::h1, ContentAlignment::leading, "x", {}}.toJson();
    const QJsonObject image = ImageBlock{QUuid::createUuid(), ContentAlignment::leading, "", 100, 0}.toJson();
    const struct {
        // This has to stay a reference: the loop compares its address with that of text to tell
        // which kind to read.
        const QJsonObject& base;
        const char* key;
        QJsonValue value; // undefined: remove the key
    } cases[] = {
        {text, "type", QJsonValue(QStringLiteral("H1"))},
        {text, "type", QJsonValue(QStringLiteral("Body"))},
        {text, "content", QJsonValue(3)},
        {text, "content", QJsonValue(QJsonValue::Undefined)},
        {text, "contentAlignment", QJsonValue(QStringLiteral("left"))},
        {text, "overrideColor", QJsonValue(QStringLiteral("#FF0000"))},
        {text, "id", QJsonValue(QStringLiteral("not-a-uuid"))},
        {image, "imageHeight", QJsonValue(QStringLiteral("100"))},
        {image, "cornerRadius", QJsonValue(QJsonValue::Undefined)},
        {image, "imagePath", QJsonValue(QJsonValue::Null)},
    };
    for (const auto& c : cases) {
        QJsonObject object = c.base;
        if (c.value.isUndefined())
            object.remove(QLatin1String(c.key));
        else
            object.insert(QLatin1String(c.key), c.value);
        const BlockType kind = &c.base == &text ? BlockType::h1 : BlockType::image;
        EXPECT_THROW(ContentBlock::fromJson(kind, object), json::DecodingError) << c.key;
    }
    QJsonObject nullColor = text;
    // Null reads as no colour, whereas the colour given as a string above is an error.
    nullColor[u"overrideColor"] = QJsonValue::Null;
    EXPECT_FALSE(TextBlock::fromJson(nullColor).overrideColor);
}

TEST(ContentBlock, EqualityUnderCanonicalEquivalence)
{
    const QUuid id = QUuid::createUuid();
    const TextBlock composed{id, BlockType::body, ContentAlignment::leading, QStringLiteral("caf\u00e9"), std::nullopt};
    TextBlock decomposed = composed;
    // The same word with "e" followed by a combining accent: five UTF-16 units instead of four,
    // yet the blocks must be equal.
    decomposed.content = QStringLiteral("cafe\u0301");
    EXPECT_EQ(composed, decomposed);

    TextBlock coloured = composed;
    // Black is a colour of its own and must not be mistaken for no colour.
    coloured.overrideColor = RGBColor{0, 0, 0};
    EXPECT_NE(composed, coloured);

    TableBlock a = labelledTable();
    TableBlock b = a;
    a.highlightedRows = {2, 0};
    b.highlightedRows = {0, 2};
    b.rows[0][0].content = QStringLiteral("0,0");
    EXPECT_EQ(a, b);
    // Equality looks at the rows as stored. One extra blank cell makes the tables differ, although
    // normalized() would cut it.
    b.rows[0].append(TableCell());
    EXPECT_NE(a, b);

    // NaN is not equal to itself, so a block with such a height differs even from itself.
    const ImageBlock nan{id, ContentAlignment::leading, QString(), NAN, 0};
    EXPECT_NE(nan, nan);

    // Same id and alignment but different kinds are never equal.
    EXPECT_NE(ContentBlock(composed), ContentBlock(ImageBlock{id, ContentAlignment::leading, QString(), 0, 0}));
    ContentBlock block(composed);
    // The change must reach the block held inside and leave its type alone.
    block.setContentAlignment(ContentAlignment::trailing);
    EXPECT_EQ(block.textBlock()->contentAlignment, ContentAlignment::trailing);
    EXPECT_EQ(block.type(), BlockType::body);
    EXPECT_EQ(ContentBlock(a).type(), BlockType::table);
    EXPECT_EQ(ContentBlock(a).id(), a.id);
}

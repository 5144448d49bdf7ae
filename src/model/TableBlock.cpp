/*
 * Edits a table, makes its cut-down copies and converts it to JSON. Reading takes rows,
 * columnCount and highlights just as they are stored, so they may disagree; the methods therefore
 * check a position against the list they index and clamp columnCount before sizing cells by it.
 * normalized() returns a copy reshaped to a full grid and shownGrid() a smaller one for layout and
 * drawing, and neither changes the table it is called on.
 */
#include "model/TableBlock.h"

#include "model/Presentation.h"

#include "platform/Json.h"

#include <QJsonArray>

#include <algorithm>

namespace ovrin {

namespace {

// New rows get one cell per column. A count read from hostile data could ask for
// billions of cells, so the cells of one new row are capped.
QList<TableCell> emptyRow(qint64 columnCount)
{
    // Clamped as a 64-bit value before the cast, since qsizetype can be narrower: -3 gives an
    // empty row, 20000 gives 10000 cells.
    return QList<TableCell>(qsizetype(std::clamp<qint64>(columnCount, 0, TableBlock::maxColumns)));
}

// Keeps the indices from 0 to count - 1: with a count of 3, {-1, 0, 2, 3} becomes {0, 2}.
QSet<qint64> insideGrid(const QSet<qint64>& indices, qint64 count)
{
    QSet<qint64> result;
    for (const qint64 i : indices) {
        if (i >= 0 && i < count)
            result.insert(i);
    }
    return result;
}

// Drops index and lowers every greater index by one.
QSet<qint64> removingIndex(const QSet<qint64>& indices, qint64 index)
{
    // Removing 2 from {1, 2, 4} gives {1, 3}. Two indices never merge into one, because the only
    // value a lowered index could land on is the one dropped.
    QSet<qint64> result;
    for (const qint64 i : indices) {
        if (i < index)
            result.insert(i);
        else if (i > index)
            result.insert(i - 1);
    }
    return result;
}

// A QSet has no dependable order, so sorting makes the same highlights give the same JSON each
// time.
QJsonArray sortedArray(const QSet<qint64>& indices)
{
    QList<qint64> sorted(indices.cbegin(), indices.cend());
    std::sort(sorted.begin(), sorted.end());
    QJsonArray array;
    for (const qint64 i : sorted)
        array.append(i);
    return array;
}

// Repeated indices collapse into one, and indices outside the table are kept.
QSet<qint64> indexSet(const QJsonArray& array, const QString& key)
{
    QSet<qint64> result;
    for (const QJsonValue& value : array)
        result.insert(json::toInt(value, key));
    return result;
}

} // namespace

TableBlock::TableBlock(QUuid id, ContentAlignment contentAlignment, qint64 columnCount, bool hasHeaderRow,
                       bool hasHeaderColumn)
    : id(id)
    , contentAlignment(contentAlignment)
    , columnCount(columnCount)
    , hasHeaderRow(hasHeaderRow)
    , hasHeaderColumn(hasHeaderColumn)
{
    QList<TableCell> header = emptyRow(columnCount);
    // Runs over the cells that were made, not up to columnCount, which is kept as passed and may
    // be negative or above the cap.
    for (qsizetype column = 0; column < header.size(); ++column)
        header[column].content = QStringLiteral("Header %1").arg(column + 1);
    rows = {header, emptyRow(columnCount), emptyRow(columnCount)};
}

void TableBlock::addRow(qint64 index, bool append)
{
    const QList<TableCell> row = emptyRow(columnCount);
    // With three rows, index 7 appends and index -2 inserts at the front. Testing the upper end
    // first keeps the insert position within the list.
    if (append || index >= rows.size())
        rows.append(row);
    else
        rows.insert(qsizetype(std::max<qint64>(index, 0)), row);
}

void TableBlock::removeRow(qint64 index)
{
    if (index < 0 || index >= rows.size())
        return;
    rows.removeAt(qsizetype(index));
    // Highlights stay with their rows: with rows 1 and 3 highlighted, removing row 1 leaves 2.
    highlightedRows = removingIndex(highlightedRows, index);
}

void TableBlock::addColumn(qint64 index, bool append)
{
    // Clamped up front because the cell insert and the highlight shift below must use the same
    // position.
    index = std::max<qint64>(index, 0);
    // A negative count stands for no columns.
    columnCount = std::max<qint64>(columnCount, 0) + 1;
    for (QList<TableCell>& row : rows) {
        // QList can insert only up to its size, so a row shorter than index gets the new cell at
        // its end instead.
        if (!append && row.size() >= index)
            row.insert(qsizetype(index), TableCell());
        else
            row.append(TableCell());
    }
    if (!append) {
        QSet<qint64> shifted;
        // Inserting at 2 turns {1, 2} into {1, 3}. Appending moves no column, so it skips this.
        // as_const keeps the loop from detaching a shared set.
        for (const qint64 i : std::as_const(highlightedColumns))
            shifted.insert(i >= index ? i + 1 : i);
        highlightedColumns = shifted;
    }
}

void TableBlock::removeColumn(qint64 index)
{
    if (index < 0 || index >= columnCount)
        return;
    --columnCount;
    for (QList<TableCell>& row : rows) {
        // A row too short to reach this column has nothing to lose, but the column still leaves
        // the grid.
        if (row.size() > index)
            row.removeAt(qsizetype(index));
    }
    highlightedColumns = removingIndex(highlightedColumns, index);
}

void TableBlock::updateCell(qint64 row, qint64 column, const QString& text)
{
    if (row < 0 || row >= rows.size())
        return;
    QList<TableCell>& cells = rows[qsizetype(row)];
    // A row read short still shows every column of the grid: a cell written there is
    // made, with the empty cells before it.
    const qint64 columns = std::max<qint64>(cells.size(), std::clamp<qint64>(columnCount, 0, maxColumns));
    // With columnCount 4 and a row of two cells, column 3 is accepted and the row grows to four
    // cells, while column 4 is refused. In a row of six cells, column 5 can still be written.
    if (column < 0 || column >= columns)
        return;
    if (column >= cells.size())
        cells.resize(qsizetype(column) + 1);
    // What cappedText returns is stored, so read the cell back instead of assuming it equals the
    // text passed in.
    cells[qsizetype(column)].content = Presentation::cappedText(text);
}

TableCell TableBlock::cell(qint64 row, qint64 column) const
{
    if (row < 0 || row >= rows.size())
        return TableCell();
    const QList<TableCell>& cells = rows[qsizetype(row)];
    if (column < 0 || column >= cells.size())
        return TableCell();
    return cells[qsizetype(column)];
}

qint64 TableBlock::shownRowCount() const { return std::min<qint64>(rows.size(), maxShownRows); }

qint64 TableBlock::shownColumnCount() const { return std::clamp<qint64>(columnCount, 0, maxShownColumns); }

TableBlock TableBlock::normalized() const
{
    TableBlock table = *this;
    table.columnCount = std::clamp<qint64>(columnCount, 0, maxColumns);
    // Dividing avoids an overflowing product and rounds down: 300 columns allow 333 rows. Rows are
    // cut before any are padded, so padding never builds more than maxCells cells. With no columns
    // the row count stays and each row becomes empty.
    if (table.columnCount > 0 && table.rows.size() > maxCells / table.columnCount)
        table.rows.resize(qsizetype(maxCells / table.columnCount));
    for (QList<TableCell>& row : table.rows)
        row.resize(qsizetype(table.columnCount));
    // Checked against the new table's size, since rows may just have been dropped.
    table.highlightedRows = insideGrid(highlightedRows, table.rows.size());
    table.highlightedColumns = insideGrid(highlightedColumns, table.columnCount);
    return table;
}

TableBlock TableBlock::shownGrid() const
{
    TableBlock grid;
    grid.id = id;
    grid.contentAlignment = contentAlignment;
    grid.hasHeaderRow = hasHeaderRow;
    grid.hasHeaderColumn = hasHeaderColumn;
    const qint64 columns = std::clamp<qint64>(columnCount, 0, maxColumns);
    grid.columnCount = std::min(columns, maxShownColumns);
    // The cell limit is applied to the full width, not the shown one, to match the rows
    // normalized() keeps: 10000 columns allow only 10 rows, although 64 columns are shown.
    qint64 rowCount = std::min<qint64>(rows.size(), maxShownRows);
    if (columns > 0)
        rowCount = std::min(rowCount, maxCells / columns);
    grid.rows.reserve(qsizetype(rowCount));
    for (qint64 r = 0; r < rowCount; ++r) {
        const QList<TableCell>& row = rows[qsizetype(r)];
        // A row already of the grid's width is shared, not copied.
        if (row.size() == grid.columnCount) {
            grid.rows.append(row);
            continue;
        }
        // In a grid 64 wide, a row of 200 cells is cut to 64 and a row of 2 gains 62 empty ones.
        QList<TableCell> cells = row.first(qsizetype(std::min<qint64>(row.size(), grid.columnCount)));
        cells.resize(qsizetype(grid.columnCount));
        grid.rows.append(cells);
    }
    // Looked up index by index: a set read from a file may hold far more indices than are shown.
    for (qint64 r = 0; r < rowCount; ++r) {
        if (highlightedRows.contains(r))
            grid.highlightedRows.insert(r);
    }
    for (qint64 c = 0; c < grid.columnCount; ++c) {
        if (highlightedColumns.contains(c))
            grid.highlightedColumns.insert(c);
    }
    return grid;
}

bool TableBlock::exceedsLimits() const
{
    // Counts the cells really held, whatever columnCount says. Exactly 100000 cells pass; eleven
    // rows of 10000 fail at the eleventh.
    qint64 cells = 0;
    for (const QList<TableCell>& row : rows) {
        cells += row.size();
        if (row.size() > maxColumns || cells > maxCells)
            return true;
    }
    return false;
}

QJsonObject TableBlock::toJson() const
{
    // Rows are written at their own length, so a ragged table comes back ragged.
    QJsonArray rowArray;
    for (const QList<TableCell>& row : rows) {
        QJsonArray cells;
        for (const TableCell& cell : row)
            cells.append(cell.toJson());
        rowArray.append(cells);
    }
    return QJsonObject{{QStringLiteral("id"), json::uuidText(id)},
                       {QStringLiteral("contentAlignment"), contentAlignment.toJson()},
                       {QStringLiteral("rows"), rowArray},
                       {QStringLiteral("columnCount"), columnCount},
                       {QStringLiteral("hasHeaderRow"), hasHeaderRow},
                       {QStringLiteral("hasHeaderColumn"), hasHeaderColumn},
                       {QStringLiteral("highlightedRows"), sortedArray(highlightedRows)},
                       {QStringLiteral("highlightedColumns"), sortedArray(highlightedColumns)}};
}

TableBlock TableBlock::fromJson(const QJsonValue& value)
{
    const QString rowsKey = QStringLiteral("rows");
    const QJsonObject object = json::toObject(value, QStringLiteral("TableBlock"));
    TableBlock table;
    table.id = json::requiredUuid(object, QStringLiteral("id"));
    table.contentAlignment = ContentAlignment::fromJson(json::required(object, QStringLiteral("contentAlignment")));
    for (const QJsonValue& rowValue : json::requiredArray(object, rowsKey)) {
        QList<TableCell> row;
        for (const QJsonValue& cell : json::toArray(rowValue, rowsKey))
            row.append(TableCell::fromJson(cell));
        table.rows.append(row);
    }
    table.columnCount = json::requiredInt(object, QStringLiteral("columnCount"));
    table.hasHeaderRow = json::requiredBool(object, QStringLiteral("hasHeaderRow"));
    // Read as optional, so a table stored without this key has no header column; toJson writes it
    // each time.
    table.hasHeaderColumn = json::optionalBool(object, QStringLiteral("hasHeaderColumn")).value_or(false);
    const QString rowsHighlight = QStringLiteral("highlightedRows");
    const QString columnsHighlight = QStringLiteral("highlightedColumns");
    table.highlightedRows = indexSet(json::requiredArray(object, rowsHighlight), rowsHighlight);
    table.highlightedColumns = indexSet(json::requiredArray(object, columnsHighlight), columnsHighlight);
    return table;
}

// Compares what is stored, not what is seen: a short row differs from the same row padded with
// empty cells, though cell() reads both alike.
bool operator==(const TableBlock& a, const TableBlock& b)
{
    return a.id == b.id && a.contentAlignment == b.contentAlignment && a.rows == b.rows
        && a.columnCount == b.columnCount && a.hasHeaderRow == b.hasHeaderRow && a.hasHeaderColumn == b.hasHeaderColumn
        && a.highlightedRows == b.highlightedRows && a.highlightedColumns == b.highlightedColumns;
}

} // namespace ovrin

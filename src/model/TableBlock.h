#pragma once

#include "model/ContentAlignment.h"
#include "model/TableCell.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QUuid>

namespace ovrin {

// A table of text cells. Rows may be shorter or longer than columnCount (a table read
// from JSON is not reshaped); the operations below tolerate that and never fail.
struct TableBlock {
    QUuid id;
    ContentAlignment contentAlignment = ContentAlignment::leading;
    QList<QList<TableCell>> rows;
    qint64 columnCount = 0;
    bool hasHeaderRow = false;
    bool hasHeaderColumn = false;
    // 0-based indices; they need not lie inside the table.
    QSet<qint64> highlightedRows;
    QSet<qint64> highlightedColumns;

    TableBlock() = default;
    // Three rows of columnCount cells; the first row reads "Header 1", "Header 2", ...
    TableBlock(QUuid id, ContentAlignment contentAlignment, qint64 columnCount, bool hasHeaderRow,
               bool hasHeaderColumn);

    void addRow(qint64 index, bool append);
    void removeRow(qint64 index);
    void addColumn(qint64 index, bool append);
    void removeColumn(qint64 index);
    // Writes a cell of the grid; a row too short to hold it is padded with empty cells up
    // to it. A position outside both the grid and the row changes nothing.
    void updateCell(qint64 row, qint64 column, const QString& text);
    // The cell at a position; a position outside the table or past the end of a short row
    // reads as an empty cell, so drawing a table read from any JSON never runs off a row.
    TableCell cell(qint64 row, qint64 column) const;
    // The table reshaped to its grid, for data from outside (a package, the clipboard):
    // columnCount at least 0 and at most maxColumns, every row padded with empty cells or
    // cut to it, highlighted rows and columns outside the grid dropped. The grid holds at
    // most maxCells cells (rows past that are dropped), so a few bytes never ask for billions.
    TableBlock normalized() const;
    // Whether the rows hold more than the model keeps: more than maxCells cells, or a row of
    // more than maxColumns. A table read from a package stays as it is stored unless it does.
    bool exceedsLimits() const;

    static constexpr qint64 maxColumns = 10000;
    static constexpr qint64 maxCells = 100000;

    // The grid that is laid out, drawn and edited: its first maxShownRows rows and
    // maxShownColumns columns. A column past the last shown one would be less than one
    // character wide even on a full slide, and a row past the last shown one would lie far
    // below the slide; such a table keeps those cells, unshown and unedited, so laying it out
    // stays quick.
    qint64 shownRowCount() const;
    qint64 shownColumnCount() const;
    static constexpr qint64 maxShownRows = 64;
    static constexpr qint64 maxShownColumns = 64;
    // What of the table is laid out and drawn, as a table of its own: the grid normalized()
    // keeps, cut to its shown rows and columns, with the highlights that fall inside. It costs
    // what it shows, however many cells the table holds.
    TableBlock shownGrid() const;

    QJsonObject toJson() const;
    static TableBlock fromJson(const QJsonValue& value);

    friend bool operator==(const TableBlock& a, const TableBlock& b);
};

} // namespace ovrin

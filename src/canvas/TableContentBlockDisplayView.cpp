/*
 * Turns a table's shown grid into a list of cells with rectangles and colours, then paints that
 * list. The height queries and the painting all go through cells(), which keeps the result for the
 * last width, so the reported height and the drawing agree. Each setter that changes something
 * drops that kept result. The geometry itself is in the static layOutGrid, which learns text
 * heights through a callback and so needs no widget.
 */
#include "canvas/TableContentBlockDisplayView.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ovrin {

namespace {

// An empty cell keeps the height of one line.
QString shown(const QString& content) { return content.isEmpty() ? QStringLiteral(" ") : content; }

} // namespace

TableContentBlockDisplayView::TableContentBlockDisplayView(TableBlock block, SlideLayout::TableColors colors,
                                                           SlideLayout::TableFonts fonts, QWidget* parent)
    : QWidget(parent), m_block(block.shownGrid()), m_colors(std::move(colors)), m_fonts(std::move(fonts))
{
    setObjectName(QStringLiteral("tableContentBlockDisplayView"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TableContentBlockDisplayView::setBlock(const TableBlock& block)
{
    TableBlock grid = block.shownGrid();
    // Compares shown grids, so a change that leaves the shown grid equal costs no new layout.
    if (grid == m_block)
        return;
    m_block = std::move(grid);
    m_laidOut.reset();
    updateGeometry();
    update();
}

void TableContentBlockDisplayView::setColors(const SlideLayout::TableColors& colors)
{
    m_colors = colors;
    // The kept cells carry their fill and text colours, so they go stale here even though no row
    // changes height; that is also why the geometry is not updated.
    m_laidOut.reset();
    update();
}

void TableContentBlockDisplayView::setFonts(const SlideLayout::TableFonts& fonts)
{
    if (fonts == m_fonts)
        return;
    m_fonts = fonts;
    m_laidOut.reset();
    updateGeometry();
    update();
}

// Keeps one width at a time, compared exactly; asking for another width replaces it.
QList<TableContentBlockDisplayView::Cell> TableContentBlockDisplayView::cells(double width) const
{
    // Layouts and paints ask again and again for the same width.
    if (!m_laidOut || m_laidOut->first != width)
        m_laidOut.emplace(width, layOut(width));
    return m_laidOut->second;
}

QList<TableContentBlockDisplayView::Cell> TableContentBlockDisplayView::layOut(double width) const
{
    // Measures left-aligned whatever the block's alignment, which shifts lines sideways without
    // changing the height.
    return layOutGrid(m_block, m_colors, width, [&](int r, int c, bool isHeader, double textWidth) {
        double height = 0;
        SlideLayout::wrapped(shown(m_block.rows[r][c].content), m_fonts.of(isHeader), Qt::AlignLeft, textWidth, height);
        return std::ceil(height);
    });
}

QList<TableContentBlockDisplayView::Cell> TableContentBlockDisplayView::layOutGrid(const TableBlock& block,
                                                                                   const SlideLayout::TableColors& colors,
                                                                                   double width,
                                                                                   const TextHeight& textHeight)
{
    QList<Cell> cells;
    const qint64 rowCount = block.shownRowCount();
    const qint64 columns = block.shownColumnCount();
    // Also keeps the division by the column count below from meeting zero.
    if (rowCount == 0 || columns <= 0)
        return cells;
    cells.reserve(qsizetype(rowCount * columns));
    const double columnWidth = width / double(columns);
    // At width 300, three columns are 100 wide and leave 84 for text. At width 30 the padding
    // would leave -6, so the text width is held at 1.
    const double textWidth = std::max(columnWidth - 2 * cellPadding, 1.0);
    const bool alternates = colors.secondaryFill.has_value();
    double top = 0;
    for (qint64 r = 0; r < rowCount; ++r) {
        const qsizetype first = cells.size();
        double rowHeight = 0;
        for (qint64 c = 0; c < columns; ++c) {
            Cell cell;
            cell.row = int(r);
            cell.column = int(c);
            cell.role = SlideLayout::cellRole(block, r, c, alternates);
            cell.header = SlideLayout::isHeaderCell(block, r, c);
            cell.fill = colors.fill(cell.role);
            cell.text = colors.text(cell.role);
            rowHeight = std::max(rowHeight, textHeight(int(r), int(c), cell.header, textWidth) + 2 * cellPadding);
            // The height stays 0 until the whole row has been measured; the loop after this one
            // fills it in.
            cell.rect = QRectF(c * columnWidth, top, columnWidth, 0);
            cells.append(cell);
        }
        // Text heights of 14 and 28 ask for 30 and 44 with the padding, so both cells become 44
        // high and the next row starts 44 lower.
        for (qsizetype i = first; i < cells.size(); ++i)
            cells[i].rect.setHeight(rowHeight);
        top += rowHeight;
    }
    return cells;
}

int TableContentBlockDisplayView::heightForWidth(int width) const
{
    const QList<Cell> laid = cells(width);
    // Cells are in row order, so the last one's bottom edge is the bottom of the grid.
    return laid.isEmpty() ? 0 : int(std::ceil(laid.last().rect.bottom()));
}

QSize TableContentBlockDisplayView::sizeHint() const
{
    // The floor of 200 keeps a widget that is still narrow from asking for the great height its
    // tightly wrapped text would need.
    const int width = std::max(this->width(), 200);
    return QSize(width, heightForWidth(width));
}

void TableContentBlockDisplayView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const Qt::Alignment alignment = SlideLayout::horizontal(m_block.contentAlignment);
    const QList<Cell> laid = cells(width());
    // Fills, texts and borders are painted in separate passes, so no cell's fill can cover a
    // neighbour's text or outline.
    for (const Cell& cell : laid)
        painter.fillRect(cell.rect, cell.fill);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const Cell& cell : laid) {
        // Centred down the cell, clipped to it.
        const QRectF box = cell.rect.adjusted(cellPadding, cellPadding, -cellPadding, -cellPadding);
        double height = 0;
        const auto text = SlideLayout::wrapped(shown(m_block.rows[cell.row][cell.column].content), cellFont(cell.header),
                                               alignment, box.width(), height);
        painter.save();
        painter.setClipRect(box, Qt::IntersectClip);
        painter.setPen(cell.text);
        // The height comes from the wrapping call above: a 14-high text in a 28-high box starts 7
        // below the box's top, while the tallest text in a row starts at or very near it.
        text->draw(&painter, QPointF(box.left(), box.top() + (box.height() - height) / 2));
        painter.restore();
    }
    // Neighbouring cells share their edges, so the outlines meet in one line; the last
    // row and column are drawn inside the widget.
    QPen pen(m_colors.border, borderWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (const Cell& cell : laid)
        painter.drawRect(cell.rect.adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace ovrin

/*
 * Holds one highlighted size, m_rows by m_columns, which the pointer and the arrow keys change
 * through highlight() and which select() reports to the callback. Painting and hit testing both
 * take their geometry from cellRect() and gridSize(), so what lights up is what was hit. A left
 * press on a cell sets m_pressedCell, and until the release that stops hovering and keys from
 * changing the size. Sizes count from one and cells from zero, so the code converts between them
 * in both directions.
 */
#include "slides/TableSizePicker.h"

#include "platform/ErrorBoundary.h"
#include "platform/NamedColors.h"
#include "ui/ContinuousCorners.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ovrin {

// The starting size is stored without clamping, so the caller must keep it within maxRows and
// maxColumns.
TableSizePicker::TableSizePicker(OnSelect onSelect, int highlightedRows, int highlightedColumns, int maxRows,
                                 int maxColumns, double cellSize, double cellGap, QWidget* parent)
    : QWidget(parent)
    , m_onSelect(std::move(onSelect))
    , m_rows(highlightedRows)
    , m_columns(highlightedColumns)
    , m_maxRows(maxRows)
    , m_maxColumns(maxColumns)
    , m_cellSize(cellSize)
    , m_cellGap(cellGap)
{
    setObjectName(QStringLiteral("tableSizePicker"));
    setAccessibleName(tr("Table size"));
    setAccessibleDescription(sizeText());
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends moves only while a button is down and hovering would highlight
    // nothing.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    // With 6 rows, 8 columns, cells of 24 and gaps of 2, the grid is 206 by 154 and the widget 230
    // wide.
    setFixedSize(sizeHint());
}

QString TableSizePicker::sizeText() const { return tr("%1 × %2").arg(m_rows).arg(m_columns); }

// Used for both measuring and painting, so the height reserved in sizeHint() fits the label drawn.
QFont TableSizePicker::labelFont() const
{
    QFont font = this->font();
    font.setPixelSize(labelFontSize);
    font.setWeight(QFont::Medium);
    return font;
}

QSizeF TableSizePicker::gridSize() const
{
    // There is one gap fewer than there are cells; the max keeps a zero count from giving a
    // negative gap.
    return {m_maxColumns * m_cellSize + std::max(m_maxColumns - 1, 0) * m_cellGap,
            m_maxRows * m_cellSize + std::max(m_maxRows - 1, 0) * m_cellGap};
}

QSize TableSizePicker::sizeHint() const
{
    const QSizeF grid = gridSize();
    const QFontMetrics metrics(labelFont());
    return {int(std::ceil(grid.width())) + 2 * padding,
            int(std::ceil(grid.height())) + labelSpacing + metrics.height() + 2 * padding};
}

QRectF TableSizePicker::cellRect(int row, int column) const
{
    // Centred across but fixed to the padding at the top. In a 230 wide widget with a stride of
    // 26, row 2, column 3 starts at x 12 + 78 = 90, y 12 + 52 = 64.
    const double left = (width() - gridSize().width()) / 2;
    const double stride = m_cellSize + m_cellGap;
    return {left + column * stride, padding + row * stride, m_cellSize, m_cellSize};
}

// The point returned carries the column in x and the row in y.
std::optional<QPoint> TableSizePicker::cellAt(QPointF position) const
{
    const double stride = m_cellSize + m_cellGap;
    const QPointF origin = cellRect(0, 0).topLeft();
    const QSizeF grid = gridSize();
    const QPointF offset = position - origin;
    // Negative offsets have to go before the division below, because int() rounds towards zero and
    // would place a point just left of the grid in column 0.
    if (offset.x() < 0 || offset.y() < 0 || offset.x() >= grid.width() || offset.y() >= grid.height())
        return std::nullopt;
    // A gap belongs to the cell before it: with a stride of 26, offset 25 is still column 0 and 26
    // is column 1.
    const int column = std::min(int(offset.x() / stride), m_maxColumns - 1);
    const int row = std::min(int(offset.y() / stride), m_maxRows - 1);
    return QPoint(column, row);
}

void TableSizePicker::highlight(QPoint cell)
{
    const int rows = cell.y() + 1, columns = cell.x() + 1;
    // Pointer moves within one cell end here, without a repaint or a new accessible description.
    if (rows == m_rows && columns == m_columns)
        return;
    m_rows = rows;
    m_columns = columns;
    setAccessibleDescription(sizeText());
    update();
}

void TableSizePicker::mouseMoveEvent(QMouseEvent* event)
{
    // While a press lasts, the cell where it began holds the highlight.
    if (m_pressedCell)
        return;
    if (const auto cell = cellAt(event->position()))
        highlight(*cell);
}

void TableSizePicker::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A press outside the grid leaves this empty, so its release reports nothing.
    m_pressedCell = cellAt(event->position());
    if (m_pressedCell)
        highlight(*m_pressedCell);
}

void TableSizePicker::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressedCell)
        return;
    // Cleared before the callback runs, so no press is pending whatever the callback does to the
    // popover.
    m_pressedCell.reset();
    // One report for the whole click, with the size the press fixed.
    select();
}

void TableSizePicker::keyPressEvent(QKeyEvent* event)
{
    // The picker is the popover's one stop: Tab stays on it (focusNextPrevChild).
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        event->accept();
        return;
    }
    // The keypad flag is masked out so that the keypad's Enter and arrows still count. Other
    // modifiers, and keys during a press, go to the base class.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || m_pressedCell) {
        QWidget::keyPressEvent(event);
        return;
    }
    const QPoint corner(m_columns - 1, m_rows - 1);
    const auto moveTo = [&](int column, int row) {
        // At an edge the clamp gives back the same cell, and highlight() then does nothing.
        highlight(QPoint(std::clamp(column, 0, m_maxColumns - 1), std::clamp(row, 0, m_maxRows - 1)));
    };
    switch (event->key()) {
    case Qt::Key_Left:
        moveTo(corner.x() - 1, corner.y());
        break;
    case Qt::Key_Right:
        moveTo(corner.x() + 1, corner.y());
        break;
    case Qt::Key_Up:
        moveTo(corner.x(), corner.y() - 1);
        break;
    case Qt::Key_Down:
        moveTo(corner.x(), corner.y() + 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        select();
        break;
    default:
        // Escape closes the popover holding the picker.
        QWidget::keyPressEvent(event);
        // Returns before the accept() below, which would stop an unhandled key from travelling on
        // to the parent.
        return;
    }
    event->accept();
}

// Qt asks this first on Tab; the refusal sends the key on to keyPressEvent(), which swallows it.
bool TableSizePicker::focusNextPrevChild(bool) { return false; }

void TableSizePicker::select()
{
    if (m_onSelect)
        ErrorBoundary::guard(QStringLiteral("TableSizePicker"), [&] { m_onSelect(m_rows, m_columns); });
}

void TableSizePicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor empty = NamedColors::gray();
    empty.setAlphaF(0.2f);
    for (int row = 0; row < m_maxRows; ++row)
        for (int column = 0; column < m_maxColumns; ++column) {
            // Both tests must hold, so a size of 2 by 3 fills the six cells at the top left.
            painter.setBrush(row < m_rows && column < m_columns ? NamedColors::accentColor() : empty);
            painter.drawPath(ContinuousCorners::roundedRect(cellRect(row, column), cellRadius));
        }
    painter.setFont(labelFont());
    painter.setPen(NamedColors::secondaryLabel());
    const double top = padding + gridSize().height() + labelSpacing;
    painter.drawText(QRectF(0, top, width(), height() - top - padding), Qt::AlignHCenter | Qt::AlignVCenter, sizeText());
}

} // namespace ovrin

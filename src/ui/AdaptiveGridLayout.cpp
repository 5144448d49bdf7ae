/*
 * Lays out a wrapping grid of cells broken up by full-width rows. Both kinds sit in one ordered
 * list: addItem() appends a cell, addSectionRow() a flagged row. Measuring and placing share one
 * walk, arrange(): heightForWidth() runs it without moving anything and setGeometry() runs it
 * again to place the items, so the height reported for a width is the height used. Adding or
 * taking an entry calls invalidate(), which makes Qt ask for the sizes afresh.
 */
#include "ui/AdaptiveGridLayout.h"

#include <QWidget>

namespace ovrin {

AdaptiveGridLayout::AdaptiveGridLayout(int minimumColumnWidth, std::optional<int> maximumColumnWidth, int columnSpacing,
                                       int rowSpacing, QWidget* parent)
    : QLayout(parent)
    , m_minimumColumnWidth(std::max(1, minimumColumnWidth))
    , m_maximumColumnWidth(maximumColumnWidth)
    , m_columnSpacing(columnSpacing)
    , m_rowSpacing(rowSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

// Deletes the layout items alone: a QWidgetItem does not own its widget, which stays with its
// parent widget.
AdaptiveGridLayout::~AdaptiveGridLayout()
{
    for (const Entry& entry : std::as_const(m_entries))
        delete entry.item;
}

void AdaptiveGridLayout::addSectionRow(QWidget* widget)
{
    // The entry is appended here and not through addItem(), which would record a plain cell, so
    // the widget must also be given its parent here.
    addChildWidget(widget);
    m_entries.append({new QWidgetItem(widget), true});
    invalidate();
}

void AdaptiveGridLayout::clear()
{
    // Later, not at once: the widget being clicked may be the one that asked for this.
    while (QLayoutItem* item = takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Hidden now, as the deferred deletion would otherwise leave it on screen beside its
            // replacements.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

int AdaptiveGridLayout::columnCount(int width) const
{
    // n columns need only n - 1 gaps, so one gap is added before dividing: with a minimum of 100
    // and a gap of 10, a width of 320 gives 330 / 110 = 3 columns, 319 gives 2. A width too small
    // for one column still gets one.
    return std::max(1, (width + m_columnSpacing) / (m_minimumColumnWidth + m_columnSpacing));
}

void AdaptiveGridLayout::addItem(QLayoutItem* item)
{
    m_entries.append({item, false});
    invalidate();
}

QLayoutItem* AdaptiveGridLayout::itemAt(int index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries[index].item : nullptr;
}

// Ownership of the item passes to the caller; the null given past the end is what stops the loop
// in clear().
QLayoutItem* AdaptiveGridLayout::takeAt(int index)
{
    if (index < 0 || index >= m_entries.size())
        return nullptr;
    QLayoutItem* item = m_entries.takeAt(index).item;
    invalidate();
    return item;
}

int AdaptiveGridLayout::count() const { return int(m_entries.size()); }

QSize AdaptiveGridLayout::minimumSize() const
{
    // One column is the narrowest form, unless a section row needs more. The height holds the
    // margins alone, as the real one depends on the width.
    int width = m_minimumColumnWidth;
    for (const Entry& entry : m_entries)
        if (entry.sectionRow)
            width = std::max(width, entry.item->minimumSize().width());
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), margins.top() + margins.bottom()};
}

QSize AdaptiveGridLayout::sizeHint() const
{
    const QSize minimum = minimumSize();
    return {minimum.width(), heightForWidth(minimum.width())};
}

Qt::Orientations AdaptiveGridLayout::expandingDirections() const { return Qt::Horizontal; }

int AdaptiveGridLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

void AdaptiveGridLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int AdaptiveGridLayout::itemHeight(QLayoutItem* item, int width)
{
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

int AdaptiveGridLayout::arrange(const QRect& rect, bool apply) const
{
    const QMargins margins = contentsMargins();
    const QRect area = rect.marginsRemoved(margins);
    const int columns = columnCount(area.width());
    int cellWidth = std::max(1, (area.width() - (columns - 1) * m_columnSpacing) / columns);
    if (m_maximumColumnWidth)
        cellWidth = std::min(cellWidth, *m_maximumColumnWidth);
    // Narrower columns than the width gives stay centred as a block.
    const int gridWidth = columns * cellWidth + (columns - 1) * m_columnSpacing;
    // For example, two columns capped at 120 with a gap of 10 take 250; in an area of 319 the
    // block starts (319 - 250) / 2 = 34 in.
    const int gridLeft = area.left() + std::max(0, (area.width() - gridWidth) / 2);

    // Hidden widgets take no place, as in Qt's own layouts.
    QList<Entry> entries;
    for (const Entry& entry : m_entries)
        if (!entry.item->isEmpty())
            entries.append(entry);

    int y = area.top();
    bool first = true;
    qsizetype i = 0;
    while (i < entries.size()) {
        if (!first)
            y += m_rowSpacing;
        first = false;
        if (entries[i].sectionRow) {
            QLayoutItem* item = entries[i].item;
            const int height = itemHeight(item, area.width());
            if (apply)
                item->setGeometry(QRect(area.left(), y, area.width(), height));
            y += height;
            ++i;
            continue;
        }
        // One row of cells: up to `columns` items before the next section row.
        qsizetype end = i;
        while (end < entries.size() && !entries[end].sectionRow && end - i < columns)
            ++end;
        int rowHeight = 0;
        for (qsizetype k = i; k < end; ++k) {
            QLayoutItem* item = entries[k].item;
            const bool fills = item->expandingDirections() & Qt::Horizontal;
            const int width = fills ? cellWidth : std::min(cellWidth, item->sizeHint().width());
            rowHeight = std::max(rowHeight, itemHeight(item, width));
        }
        // A second pass, because centring a cell vertically needs the height of the tallest one in
        // its row.
        if (apply) {
            for (qsizetype k = i; k < end; ++k) {
                QLayoutItem* item = entries[k].item;
                const bool fills = item->expandingDirections() & Qt::Horizontal;
                const int width = fills ? cellWidth : std::min(cellWidth, item->sizeHint().width());
                const int height = itemHeight(item, width);
                const int x = gridLeft + int(k - i) * (cellWidth + m_columnSpacing) + (cellWidth - width) / 2;
                item->setGeometry(QRect(x, y + (rowHeight - height) / 2, width, height));
            }
        }
        y += rowHeight;
        i = end;
    }
    // No gap follows the last row. The margins taken off at the start are added back, so an empty
    // layout measures just its margins.
    return y - area.top() + margins.top() + margins.bottom();
}

} // namespace ovrin

/*
 * Wraps child widgets into rows the way text wraps. One greedy pass, computeRows, decides the
 * breaks for a width; the size queries add up its rows, and setGeometry repeats the pass on the
 * final rectangle to place the children. Nothing is cached between passes. The layout owns an item
 * from addItem until takeAt hands it back.
 */
#include "create/CreateSentenceFlowLayout.h"

#include <QWidget>

#include <algorithm>

namespace ovrin {

CreateSentenceFlowLayout::CreateSentenceFlowLayout(int horizontalSpacing, int verticalSpacing, QWidget* parent)
    : QLayout(parent), m_horizontalSpacing(horizontalSpacing), m_verticalSpacing(verticalSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

CreateSentenceFlowLayout::~CreateSentenceFlowLayout()
{
    // takeAt returns null once the list is empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

QList<CreateSentenceFlowRow> CreateSentenceFlowLayout::computeRows(int maximumWidth) const
{
    QList<CreateSentenceFlowRow> rows;
    CreateSentenceFlowRow row;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize size = item->sizeHint();
        const bool empty = row.elements.isEmpty();
        const int widthWithChild = empty ? size.width() : row.width + m_horizontalSpacing + size.width();
        // With a spacing of 6 and a maximum of 100, a row of 60 still takes a child of 34 but not
        // one of 35. The check for an empty row keeps a child that is too wide from leaving an
        // empty row before it.
        if (widthWithChild > maximumWidth && !empty) {
            rows.append(row);
            row = {};
        }
        // The row may just have been reset, so widthWithChild can still hold the old row's width.
        row.width = row.elements.isEmpty() ? size.width() : row.width + m_horizontalSpacing + size.width();
        row.height = std::max(row.height, size.height());
        row.elements.append({item, size});
    }
    if (!row.elements.isEmpty())
        rows.append(row);
    return rows;
}

QSize CreateSentenceFlowLayout::sizeForWidth(int maximumWidth) const
{
    const QList<CreateSentenceFlowRow> rows = computeRows(maximumWidth);
    int width = 0;
    int height = 0;
    for (const CreateSentenceFlowRow& row : rows) {
        width = std::max(width, row.width);
        height += row.height;
    }
    // Three rows have two gaps; the lower bound keeps a layout without rows from getting a
    // negative one.
    height += std::max<qsizetype>(rows.size() - 1, 0) * m_verticalSpacing;
    const QMargins margins = contentsMargins();
    return QSize(width, height).grownBy(margins);
}

void CreateSentenceFlowLayout::addItem(QLayoutItem* item) { m_items.append(item); }

QLayoutItem* CreateSentenceFlowLayout::itemAt(int index) const { return m_items.value(index); }

QLayoutItem* CreateSentenceFlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

int CreateSentenceFlowLayout::count() const { return int(m_items.size()); }

Qt::Orientations CreateSentenceFlowLayout::expandingDirections() const { return {}; }

bool CreateSentenceFlowLayout::hasHeightForWidth() const { return true; }

int CreateSentenceFlowLayout::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    // The offered width includes the margins, while the rows wrap inside them.
    return sizeForWidth(width - margins.left() - margins.right()).height();
}

QSize CreateSentenceFlowLayout::sizeHint() const
{
    // An open width: the whole sentence on one row.
    return sizeForWidth(QWIDGETSIZE_MAX);
}

QSize CreateSentenceFlowLayout::minimumSize() const
{
    // The widest child, never shrunk; the height then follows the width.
    int widest = 0;
    for (QLayoutItem* item : m_items) {
        if (!item->isEmpty())
            widest = std::max(widest, item->sizeHint().width());
    }
    return sizeForWidth(widest);
}

void CreateSentenceFlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    // This is the width heightForWidth wraps at, so the breaks match the height it reported.
    const QRect area = rect.marginsRemoved(contentsMargins());
    int y = area.top();
    for (const CreateSentenceFlowRow& row : computeRows(area.width())) {
        int x = area.left();
        for (const CreateSentenceFlowElement& element : row.elements) {
            // A child 20 high in a row 30 high starts 5 below the row's top.
            element.item->setGeometry(QRect(QPoint(x, y + (row.height - element.size.height()) / 2), element.size));
            x += element.size.width() + m_horizontalSpacing;
        }
        y += row.height + m_verticalSpacing;
    }
}

} // namespace ovrin

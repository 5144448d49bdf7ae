#pragma once

#include <QPoint>
#include <QWidget>

#include <functional>
#include <optional>

namespace ovrin {

// A grid of cells for choosing a table's size: the block from the top-leading cell to the
// cell under the pointer lights up and the label below reads "rows × columns". Cells are hit
// by the stride cellSize + cellGap, so crossing a gap changes nothing, and leaving the grid
// keeps the last size. A press fixes the size at the cell where it began, wherever the
// pointer goes while it lasts, and its release reports that size once. From the keys it is a
// grid the arrows move the highlighted corner through; Return, Enter or Space reports the
// size shown. Tab has nowhere else to go in it.
class TableSizePicker : public QWidget {
    Q_OBJECT

public:
    using OnSelect = std::function<void(int rows, int columns)>;

    TableSizePicker(OnSelect onSelect, int highlightedRows, int highlightedColumns, int maxRows, int maxColumns,
                    double cellSize, double cellGap, QWidget* parent = nullptr);

    int highlightedRows() const { return m_rows; }
    int highlightedColumns() const { return m_columns; }
    QString sizeText() const;
    // The cell (row, column) at a point of the widget; none outside the grid.
    std::optional<QPoint> cellAt(QPointF position) const;
    // Where the cell's square lies.
    QRectF cellRect(int row, int column) const;

    QSize sizeHint() const override;

    static constexpr int padding = 12;
    static constexpr int labelSpacing = 8;
    static constexpr double cellRadius = 3;
    static constexpr int labelFontSize = 14;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void select();
    void highlight(QPoint cell);
    QFont labelFont() const;
    QSizeF gridSize() const;

    OnSelect m_onSelect;
    int m_rows;
    int m_columns;
    int m_maxRows;
    int m_maxColumns;
    double m_cellSize;
    double m_cellGap;
    std::optional<QPoint> m_pressedCell;
};

} // namespace ovrin

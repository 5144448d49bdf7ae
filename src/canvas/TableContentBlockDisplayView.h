#pragma once

#include "model/TableBlock.h"
#include "render/SlideLayout.h"

#include <QList>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

namespace ovrin {

// A table block drawn read-only on the canvas card in the fonts it is given (the slide's, at
// the canvas's scale) with fixed 8-point cell padding and 1-point borders. The cells share the
// width equally; a row is as tall as its tallest cell, an empty cell one line. Only the
// table's shown grid is drawn (TableBlock::shownRowCount, shownColumnCount).
class TableContentBlockDisplayView : public QWidget {
    Q_OBJECT

public:
    TableContentBlockDisplayView(TableBlock block, SlideLayout::TableColors colors, SlideLayout::TableFonts fonts,
                                 QWidget* parent = nullptr);

    // The shown grid of the block it was given.
    const TableBlock& block() const { return m_block; }
    void setBlock(const TableBlock& block);
    const SlideLayout::TableColors& colors() const { return m_colors; }
    void setColors(const SlideLayout::TableColors& colors);
    void setFonts(const SlideLayout::TableFonts& fonts);
    const QFont& cellFont(bool header) const { return m_fonts.of(header); }

    struct Cell {
        int row = 0;
        int column = 0;
        SlideLayout::Cell::Role role = SlideLayout::Cell::Role::primary;
        bool header = false;
        QColor fill;
        QColor text;
        QRectF rect;
    };
    // The cells laid out at a width, row by row. A row shorter than the column count gets
    // empty cells; no rows or no columns give no cells.
    QList<Cell> cells(double width) const;
    // The grid of a table's shown cells at a width, shared by the shown and the edited table:
    // equal columns, each row as tall as its tallest cell text (given by `textHeight` for a
    // cell at the text width) plus the padding.
    using TextHeight = std::function<double(int row, int column, bool header, double textWidth)>;
    static QList<Cell> layOutGrid(const TableBlock& block, const SlideLayout::TableColors& colors, double width,
                                  const TextHeight& textHeight);

    static constexpr double cellPadding = 8;
    static constexpr double borderWidth = 1;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<Cell> layOut(double width) const;

    TableBlock m_block; // its shown grid (TableBlock::shownGrid)
    SlideLayout::TableColors m_colors;
    SlideLayout::TableFonts m_fonts;
    mutable std::optional<std::pair<double, QList<Cell>>> m_laidOut; // width, cells
};

} // namespace ovrin

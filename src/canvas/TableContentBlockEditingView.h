#pragma once

#include "canvas/CellIdentifier.h"
#include "editor/Binding.h"
#include "model/Slide.h"
#include "render/SlideLayout.h"

#include <QHash>
#include <QWidget>

#include <optional>

class QTextEdit;

namespace ovrin {

class SlideViewModel;
class TableCellField;

// A focused table on the canvas: the display view's grid, colours and fixed sizes, with a
// plain-text field in every cell (1 to 3 lines high). Return moves down a row and Tab right
// a cell, both wrapping around so the keyboard stays in the table. Each user edit of a
// cell writes the slide once through the binding; text that arrives because the table
// changed elsewhere is shown, never written back. Fields are kept by (row, column) across
// those writes, so the focused cell and its caret stay.
class TableContentBlockEditingView : public QWidget {
    Q_OBJECT

public:
    TableContentBlockEditingView(Binding<Slide> slide, TableBlock block, SlideViewModel& viewModel,
                                 SlideLayout::TableColors colors, QWidget* parent = nullptr);
    ~TableContentBlockEditingView() override;

    const TableBlock& block() const { return m_block; }
    void setBlock(const TableBlock& block);
    const SlideLayout::TableColors& colors() const { return m_colors; }
    void setColors(const SlideLayout::TableColors& colors);

    // The cell whose field holds the keyboard; none until the user clicks one.
    std::optional<CellIdentifier> focusedCell() const { return m_focusedCell; }
    void setFocusedCell(std::optional<CellIdentifier> cell);
    QTextEdit* field(CellIdentifier cell) const;
    // The text of a cell in the table; empty outside it or past the end of a short row.
    QString cellText(CellIdentifier cell) const;

    struct Cell {
        CellIdentifier id;
        SlideLayout::Cell::Role role = SlideLayout::Cell::Role::primary;
        bool bold = false;
        QColor fill;
        QColor text;
        QRectF rect;
    };
    // The cells laid out at a width, row by row; a row as tall as its tallest field.
    QList<Cell> cells(double width) const;

    static constexpr int minimumLines = 1;
    static constexpr int maximumLines = 3;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    void contentHeightChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void syncFields();
    void placeFields();
    void writeCell(CellIdentifier cell, const QString& text);
    void moveDown(CellIdentifier from);
    void moveRight(CellIdentifier from);
    void reportHeight();

    Binding<Slide> m_slide;
    TableBlock m_block;
    SlideViewModel& m_viewModel; // held for the caller; the table calls none of its edits
    SlideLayout::TableColors m_colors;
    std::optional<CellIdentifier> m_focusedCell;
    QHash<CellIdentifier, TableCellField*> m_fields;
    int m_lastHeight = -1;
};

} // namespace ovrin

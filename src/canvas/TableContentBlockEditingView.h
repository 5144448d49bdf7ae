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

// A focused table on the canvas: the display view's grid (its shown cells), colours, fonts
// and sizes, each cell 1 to 3 lines high and edited in place. One plain-text field does
// the editing: it stands in the cell that has the keyboard (a click, Return or Tab puts it
// there) and every other cell is drawn as that field would show it, so however large the
// table, one field is built and a keystroke measures only its own cell again. Return moves
// down a row, Tab right a cell and Shift+Tab left, all wrapping around within the shown grid so
// the keyboard stays in the table (Escape leaves it), and the cell they reach has its text
// selected; a cell the keys leave shows no selection. Each user edit of a cell writes the
// slide once through the binding; text that arrives because the table changed elsewhere is shown, never written
// back, and the field keeps its cell and caret across those writes.
class TableContentBlockEditingView : public QWidget {
    Q_OBJECT

public:
    TableContentBlockEditingView(Binding<Slide> slide, TableBlock block, SlideViewModel& viewModel,
                                 SlideLayout::TableColors colors, SlideLayout::TableFonts fonts,
                                 QWidget* parent = nullptr);
    ~TableContentBlockEditingView() override;

    const TableBlock& block() const { return m_block; }
    void setBlock(const TableBlock& block);
    const SlideLayout::TableColors& colors() const { return m_colors; }
    void setColors(const SlideLayout::TableColors& colors);
    const SlideLayout::TableFonts& fonts() const { return m_fonts; }
    void setFonts(const SlideLayout::TableFonts& fonts);

    // The cell whose field holds the keyboard; none until the user clicks one.
    std::optional<CellIdentifier> focusedCell() const { return m_focusedCell; }
    // Puts the field in a cell of the shown grid and gives it the keyboard; a cell outside
    // the grid changes nothing. None takes the keyboard away from the table.
    void setFocusedCell(std::optional<CellIdentifier> cell);
    // Puts the field in the cell nearest `at` (in this view's coordinates) with the caret at
    // the text nearest it, and gives it the keyboard.
    void startEditing(const QPoint& at);
    // Gives the first cell the keyboard with the caret at the end of its text, as entering a
    // text block from the keys does.
    void startEditingAtEnd();
    // A table just inserted: as soon as it shows, its first cell takes the keyboard with its
    // text (the header's default name) selected, so what is typed replaces it.
    void startEditingNewWhenShown() { m_startNewWhenShown = true; }
    // The field while it stands in this cell, else null.
    QTextEdit* field(CellIdentifier cell) const;
    // The text of a cell in the table; empty outside it or past the end of a short row.
    QString cellText(CellIdentifier cell) const;

    struct Cell {
        CellIdentifier id;
        SlideLayout::Cell::Role role = SlideLayout::Cell::Role::primary;
        bool header = false;
        QColor fill;
        QColor text;
        QRectF rect;
        // Where the cell's text (and the field, in its cell) stands: inside the padding,
        // centred vertically, 1 to 3 lines high.
        QRectF textRect;
    };
    // The shown cells laid out at a width, row by row; a row as tall as its tallest text.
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
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    struct MeasuredText {
        QString text;
        bool header = false;
        double width = 0;
        friend bool operator==(const MeasuredText&, const MeasuredText&) = default;
        friend size_t qHash(const MeasuredText& key, size_t seed = 0) { return qHashMulti(seed, key.text, key.header, key.width); }
    };

    void sync();
    void placeField();
    void moveField(CellIdentifier cell);
    std::optional<Cell> laidOutCell(CellIdentifier cell) const;
    std::optional<CellIdentifier> cellAt(QPointF point) const;
    void forwardToField(QMouseEvent* event);
    void writeCell(CellIdentifier cell, const QString& text);
    void moveDown(CellIdentifier from);
    void moveRight(CellIdentifier from);
    void moveLeft(CellIdentifier from);
    void moveTo(CellIdentifier cell);
    void reportHeight();
    double fieldHeight(const QString& text, bool header, double width) const;
    double measuredHeight(const QString& text, bool header, double width) const;

    Binding<Slide> m_slide;
    TableBlock m_block;
    SlideViewModel& m_viewModel; // held for the caller; the table calls none of its edits
    SlideLayout::TableColors m_colors;
    SlideLayout::TableFonts m_fonts;
    std::optional<CellIdentifier> m_focusedCell;
    TableCellField* m_field;
    // The cell the field stands in; none until a cell is first focused.
    std::optional<CellIdentifier> m_fieldCell;
    bool m_forwardingPress = false;
    bool m_startNewWhenShown = false;
    mutable std::optional<std::pair<double, QList<Cell>>> m_laidOut; // width, cells
    mutable QHash<MeasuredText, double> m_heights;
    int m_lastHeight = -1;
};

} // namespace ovrin

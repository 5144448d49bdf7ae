#include "canvas/TableContentBlockEditingView.h"

#include "canvas/TableContentBlockDisplayView.h"
#include "ui/CaretInView.h"
#include "ui/ChangedText.h"
#include "ui/DragSafeTextEdit.h"
#include "ui/FocusIndicator.h"
#include "ui/LimitedTextEdit.h"
#include "ui/TextWrap.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace ovrin {

namespace {

constexpr double cellPadding = TableContentBlockDisplayView::cellPadding;

Qt::Alignment horizontal(ContentAlignment alignment)
{
    switch (alignment.value()) {
    case ContentAlignment::leading: return Qt::AlignLeft;
    case ContentAlignment::center: return Qt::AlignHCenter;
    case ContentAlignment::trailing: return Qt::AlignRight;
    }
    return Qt::AlignLeft;
}

} // namespace

// A cell's plain-text field: transparent, no undo of its own (the Undo and Redo keys reach
// the window), Return, Tab and Shift+Tab taken for moving between cells, no more text than a
// presentation's. A cell it leaves the keys in shows no selection of its own. It breaks its
// lines as an edit does (TextWrap), as do the measure and the drawing of the other cells, and
// grows with them, its caret kept in view (CaretInView).
class TableCellField : public LimitedTextEdit<DragSafeTextEdit<QTextEdit>> {
public:
    std::function<void(const QString&)> onEdit;
    std::function<void()> onReturn;
    std::function<void()> onTab;
    std::function<void()> onBacktab;
    std::function<void()> onFocusIn;

    explicit TableCellField(QWidget* parent) : LimitedTextEdit(parent)
    {
        // No stop of Tab: the block is, and Return or a click enters a cell.
        setFocusPolicy(Qt::ClickFocus);
        setAcceptRichText(false);
        setUndoRedoEnabled(false);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setLineWrapMode(QTextEdit::WidgetWidth);
        TextWrap::follow(this);
        CaretInView::follow(this);
        document()->setDocumentMargin(0);
        QPalette clear = palette();
        clear.setColor(QPalette::Base, Qt::transparent);
        setPalette(clear);
        viewport()->setAutoFillBackground(false);
        connect(this, &QTextEdit::textChanged, this, [this] {
            if (!m_setting && onEdit)
                onEdit(toPlainText());
        });
    }

    // Shows the table's text; touches the field only when it differs, the caret then going where
    // it changed.
    void showText(const QString& text)
    {
        QScopedValueRollback quiet(m_setting, true);
        ChangedText::show(this, text);
    }

    void style(const QFont& font, const QColor& colour, ContentAlignment alignment)
    {
        setFont(font);
        QPalette coloured = palette();
        coloured.setColor(QPalette::Text, colour);
        setPalette(coloured);
        QTextOption option = document()->defaultTextOption();
        option.setAlignment(horizontal(alignment));
        document()->setDefaultTextOption(option);
    }

protected:
    bool event(QEvent* event) override
    {
        // Tab and Shift+Tab are ours before the focus chain sees them.
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
            if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
                if (const std::function<void()>& move = back ? onBacktab : onTab)
                    move();
                return true;
            }
        }
        return QTextEdit::event(event);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            if (onReturn)
                onReturn();
            event->accept();
            return;
        }
        LimitedTextEdit::keyPressEvent(event);
    }

    void focusInEvent(QFocusEvent* event) override
    {
        QTextEdit::focusInEvent(event);
        if (onFocusIn)
            onFocusIn();
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        QTextEdit::focusOutEvent(event);
        // The keys gone elsewhere in the window: the selection goes, which the field would go on
        // painting. Another window or a menu in front only lends them; they come back to it.
        const Qt::FocusReason reason = event->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return;
        QTextCursor caret = textCursor();
        if (!caret.hasSelection())
            return;
        caret.clearSelection();
        setTextCursor(caret);
    }

private:
    bool m_setting = false;
};

TableContentBlockEditingView::TableContentBlockEditingView(Binding<Slide> slide, TableBlock block,
                                                           SlideViewModel& viewModel,
                                                           SlideLayout::TableColors colors,
                                                           SlideLayout::TableFonts fonts, QWidget* parent)
    : QWidget(parent)
    , m_slide(std::move(slide))
    , m_block(std::move(block))
    , m_viewModel(viewModel)
    , m_colors(std::move(colors))
    , m_fonts(std::move(fonts))
    , m_field(new TableCellField(this))
{
    setObjectName(QStringLiteral("tableContentBlockEditingView"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    m_field->setObjectName(QStringLiteral("tableCellField"));
    m_field->hide();
    m_field->onEdit = [this](const QString& text) {
        if (!m_fieldCell)
            return;
        writeCell(*m_fieldCell, text);
        reportHeight();
    };
    m_field->onReturn = [this] {
        if (m_fieldCell)
            moveDown(*m_fieldCell);
    };
    m_field->onTab = [this] {
        if (m_fieldCell)
            moveRight(*m_fieldCell);
    };
    m_field->onBacktab = [this] {
        if (m_fieldCell)
            moveLeft(*m_fieldCell);
    };
    m_field->onFocusIn = [this] { m_focusedCell = m_fieldCell; };
    sync();
}

TableContentBlockEditingView::~TableContentBlockEditingView() = default;

void TableContentBlockEditingView::setBlock(const TableBlock& block)
{
    m_block = block;
    sync();
}

void TableContentBlockEditingView::setColors(const SlideLayout::TableColors& colors)
{
    m_colors = colors;
    sync();
}

void TableContentBlockEditingView::setFonts(const SlideLayout::TableFonts& fonts)
{
    if (fonts == m_fonts)
        return;
    m_fonts = fonts;
    // Heights measured in the old fonts no longer hold.
    m_heights.clear();
    sync();
}

QString TableContentBlockEditingView::cellText(CellIdentifier cell) const
{
    return m_block.cell(cell.row, cell.column).content;
}

QTextEdit* TableContentBlockEditingView::field(CellIdentifier cell) const
{
    return m_fieldCell == cell ? m_field : nullptr;
}

void TableContentBlockEditingView::setFocusedCell(std::optional<CellIdentifier> cell)
{
    if (!cell) {
        m_focusedCell.reset();
        if (QWidget* focused = focusWidget(); focused && isAncestorOf(focused))
            focused->clearFocus();
        return;
    }
    if (!laidOutCell(*cell))
        return;
    m_focusedCell = cell;
    moveField(*cell);
    m_field->setFocus(Qt::TabFocusReason);
}

void TableContentBlockEditingView::startEditing(const QPoint& at)
{
    const QList<Cell> laid = cells(width());
    if (laid.isEmpty())
        return;
    // A point in the block's padding, around the grid, goes to the cell at the grid's edge.
    const QRectF grid = laid.first().rect.united(laid.last().rect);
    const QPointF inside(std::max(grid.left(), std::min(double(at.x()), grid.right() - 1)),
                         std::max(grid.top(), std::min(double(at.y()), grid.bottom() - 1)));
    const std::optional<CellIdentifier> cell = cellAt(inside);
    if (!cell)
        return;
    setFocusedCell(cell);
    m_field->setTextCursor(m_field->cursorForPosition(m_field->viewport()->mapFrom(this, inside.toPoint())));
}

void TableContentBlockEditingView::startEditingAtEnd()
{
    setFocusedCell(CellIdentifier{0, 0});
    if (m_focusedCell)
        m_field->moveCursor(QTextCursor::End);
}

void TableContentBlockEditingView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // In the event that shows it, so keys typed straight on reach the cell, not the canvas.
    if (std::exchange(m_startNewWhenShown, false)) {
        startEditingAtEnd();
        m_field->selectAll();
    }
}

void TableContentBlockEditingView::moveDown(CellIdentifier from)
{
    const int rows = int(m_block.shownRowCount());
    moveTo(CellIdentifier{from.row + 1 < rows ? from.row + 1 : 0, from.column});
}

void TableContentBlockEditingView::moveRight(CellIdentifier from)
{
    const int rows = int(m_block.shownRowCount());
    if (from.column + 1 < m_block.shownColumnCount())
        moveTo(CellIdentifier{from.row, from.column + 1});
    else
        moveTo(CellIdentifier{from.row + 1 < rows ? from.row + 1 : 0, 0});
}

void TableContentBlockEditingView::moveLeft(CellIdentifier from)
{
    const int rows = int(m_block.shownRowCount());
    if (from.column > 0)
        moveTo(CellIdentifier{from.row, from.column - 1});
    else
        moveTo(CellIdentifier{from.row > 0 ? from.row - 1 : rows - 1, int(m_block.shownColumnCount()) - 1});
}

// A cell the keys reach has its text selected, so what is typed takes its place, as in a new
// table's first cell.
void TableContentBlockEditingView::moveTo(CellIdentifier cell)
{
    setFocusedCell(cell);
    if (m_focusedCell == cell)
        m_field->selectAll();
}

void TableContentBlockEditingView::writeCell(CellIdentifier cell, const QString& text)
{
    Slide slide = m_slide.get();
    for (ContentBlock& entry : slide.blocks) {
        if (entry.id() != m_block.id)
            continue;
        if (TableBlock* table = entry.tableBlock())
            table->updateCell(cell.row, cell.column, text);
        break;
    }
    // Written back also when the table is gone: the binding's owner decides what a write does.
    m_slide.set(slide);
}

void TableContentBlockEditingView::sync()
{
    m_laidOut.reset();
    placeField();
    update();
    reportHeight();
}

// The field moves to a cell with the cell's text and look, its caret at the end.
void TableContentBlockEditingView::moveField(CellIdentifier cell)
{
    if (m_fieldCell != cell) {
        m_fieldCell = cell;
        m_field->setAccessibleName(tr("Cell %1, %2").arg(cell.row + 1).arg(cell.column + 1));
        m_field->showText(cellText(cell));
        m_field->moveCursor(QTextCursor::End);
        update();
    }
    placeField();
}

// The field follows its cell's text, look and place; it goes when its cell leaves the grid.
void TableContentBlockEditingView::placeField()
{
    const std::optional<Cell> cell = m_fieldCell ? laidOutCell(*m_fieldCell) : std::nullopt;
    if (!cell) {
        m_fieldCell.reset();
        // Its row gone (an undo, Remove Row), the field hands the keys to the block rather than
        // letting them run on to whatever follows in the window.
        if (m_field->window()->focusWidget() == m_field)
            FocusIndicator::focusHolder(m_field);
        m_field->hide();
        return;
    }
    m_field->style(m_fonts.of(cell->header), cell->text, m_block.contentAlignment);
    m_field->showText(cellText(cell->id));
    m_field->setGeometry(cell->textRect.toAlignedRect());
    m_field->show();
}

std::optional<TableContentBlockEditingView::Cell> TableContentBlockEditingView::laidOutCell(CellIdentifier cell) const
{
    const qint64 columns = m_block.shownColumnCount();
    if (cell.row < 0 || cell.row >= m_block.shownRowCount() || cell.column < 0 || cell.column >= columns)
        return std::nullopt;
    return cells(width()).value(qsizetype(cell.row * columns + cell.column));
}

std::optional<CellIdentifier> TableContentBlockEditingView::cellAt(QPointF point) const
{
    for (const Cell& cell : cells(width())) {
        if (cell.rect.contains(point))
            return cell.id;
    }
    return std::nullopt;
}

double TableContentBlockEditingView::measuredHeight(const QString& text, bool header, double width) const
{
    const MeasuredText key{text, header, width};
    if (const auto known = m_heights.constFind(key); known != m_heights.constEnd())
        return *known;
    // Typing measures a new text with every key; old ones are dropped now and then.
    if (m_heights.size() > 4 * TableBlock::maxShownRows * TableBlock::maxShownColumns)
        m_heights.clear();
    QTextDocument document;
    document.setDefaultFont(m_fonts.of(header));
    document.setDocumentMargin(0);
    QTextOption option;
    option.setWrapMode(TextWrap::mode(text));
    document.setDefaultTextOption(option);
    document.setPlainText(text);
    document.setTextWidth(std::max(width, 1.0));
    const double height = std::ceil(document.size().height());
    m_heights.insert(key, height);
    return height;
}

// The height of a field showing a text at a width: 1 to 3 lines.
double TableContentBlockEditingView::fieldHeight(const QString& text, bool header, double width) const
{
    const double one = measuredHeight(QStringLiteral(" "), header, width);
    if (text.isEmpty())
        return one;
    static const QString three = QStringList(maximumLines, QStringLiteral(" ")).join(u'\n');
    return std::clamp(measuredHeight(text, header, width), one, measuredHeight(three, header, width));
}

QList<TableContentBlockEditingView::Cell> TableContentBlockEditingView::cells(double width) const
{
    // Layouts, paints and clicks ask again and again for the same width.
    if (m_laidOut && m_laidOut->first == width)
        return m_laidOut->second;
    const QList<TableContentBlockDisplayView::Cell> grid = TableContentBlockDisplayView::layOutGrid(
        m_block, m_colors, width, [this](int r, int c, bool header, double textWidth) {
            return fieldHeight(cellText({r, c}), header, textWidth);
        });
    QList<Cell> cells;
    cells.reserve(grid.size());
    for (const TableContentBlockDisplayView::Cell& laid : grid) {
        const QRectF inner = laid.rect.adjusted(cellPadding, cellPadding, -cellPadding, -cellPadding);
        const double height = fieldHeight(cellText({laid.row, laid.column}), laid.header, inner.width());
        const QRectF text(inner.left(), inner.center().y() - height / 2, inner.width(), height);
        cells.append({{laid.row, laid.column}, laid.role, laid.header, laid.fill, laid.text, laid.rect, text});
    }
    m_laidOut.emplace(width, cells);
    return cells;
}

int TableContentBlockEditingView::heightForWidth(int width) const
{
    const QList<Cell> laid = cells(width);
    return laid.isEmpty() ? 0 : int(std::ceil(laid.last().rect.bottom()));
}

QSize TableContentBlockEditingView::sizeHint() const
{
    const int width = std::max(this->width(), 200);
    return {width, heightForWidth(width)};
}

void TableContentBlockEditingView::resizeEvent(QResizeEvent*) { placeField(); }

void TableContentBlockEditingView::reportHeight()
{
    placeField();
    update();
    const int height = heightForWidth(width());
    if (height == m_lastHeight)
        return;
    m_lastHeight = height;
    Q_EMIT contentHeightChanged();
}

// A press in a cell brings the field there and lands in it, so the caret goes where the
// click was and a drag selects, as in a field of its own.
void TableContentBlockEditingView::mousePressEvent(QMouseEvent* event)
{
    const std::optional<CellIdentifier> cell = cellAt(event->position());
    if (!cell || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocusedCell(cell);
    m_forwardingPress = true;
    forwardToField(event);
}

void TableContentBlockEditingView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_forwardingPress)
        forwardToField(event);
    else
        QWidget::mouseMoveEvent(event);
}

void TableContentBlockEditingView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_forwardingPress) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_forwardingPress = false;
    forwardToField(event);
}

void TableContentBlockEditingView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (cellAt(event->position()) && m_fieldCell == cellAt(event->position())) {
        m_forwardingPress = true;
        forwardToField(event);
        return;
    }
    mousePressEvent(event);
}

void TableContentBlockEditingView::forwardToField(QMouseEvent* event)
{
    QWidget* target = m_field->viewport();
    QMouseEvent mapped(event->type(), target->mapFrom(this, event->position()), event->scenePosition(),
                       event->globalPosition(), event->button(), event->buttons(), event->modifiers());
    QApplication::sendEvent(target, &mapped);
    event->accept();
}

void TableContentBlockEditingView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QList<Cell> laid = cells(width());
    const QRectF dirty(event->rect());
    for (const Cell& cell : laid) {
        if (cell.rect.intersects(dirty))
            painter.fillRect(cell.rect, cell.fill);
    }
    // Every cell but the field's shows its text as the field would: from the top, wrapped,
    // at most three lines.
    painter.setRenderHint(QPainter::TextAntialiasing);
    QTextOption option;
    option.setAlignment(horizontal(m_block.contentAlignment));
    for (const Cell& cell : laid) {
        if ((m_fieldCell == cell.id && m_field->isVisible()) || !cell.rect.intersects(dirty))
            continue;
        const QString text = cellText(cell.id);
        if (text.isEmpty())
            continue;
        painter.save();
        painter.setClipRect(cell.textRect, Qt::IntersectClip);
        painter.setFont(m_fonts.of(cell.header));
        painter.setPen(cell.text);
        option.setWrapMode(TextWrap::mode(text));
        painter.drawText(QRectF(cell.textRect.topLeft(), QSizeF(cell.textRect.width(), 1e6)), text, option);
        painter.restore();
    }
    QPen pen(m_colors.border, TableContentBlockDisplayView::borderWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (const Cell& cell : laid) {
        if (cell.rect.intersects(dirty))
            painter.drawRect(cell.rect.adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

} // namespace ovrin

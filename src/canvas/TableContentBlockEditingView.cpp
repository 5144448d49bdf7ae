#include "canvas/TableContentBlockEditingView.h"

#include "canvas/TableContentBlockDisplayView.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <functional>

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

bool isUndoOrRedo(const QKeyEvent* key)
{
    return key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo);
}

// Height of a text wrapped at a width in a field's font, clamped to 1 to 3 lines.
double fieldHeight(const QString& text, const QFont& font, double width)
{
    auto measure = [&](const QString& content) {
        QTextDocument document;
        document.setDefaultFont(font);
        document.setDocumentMargin(0);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        document.setDefaultTextOption(option);
        document.setPlainText(content);
        document.setTextWidth(std::max(width, 1.0));
        return std::ceil(document.size().height());
    };
    const double one = measure(QStringLiteral(" "));
    if (text.isEmpty())
        return one;
    QStringList three(TableContentBlockEditingView::maximumLines, QStringLiteral(" "));
    return std::clamp(measure(text), one, measure(three.join(u'\n')));
}

} // namespace

// A cell's plain-text field: transparent, no undo of its own (the Undo and Redo keys reach
// the window), Return and Tab taken for moving between cells.
class TableCellField : public QTextEdit {
public:
    std::function<void(const QString&)> onEdit;
    std::function<void()> onReturn;
    std::function<void()> onTab;
    std::function<void()> onFocusIn;

    explicit TableCellField(QWidget* parent) : QTextEdit(parent)
    {
        setAcceptRichText(false);
        setUndoRedoEnabled(false);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setLineWrapMode(QTextEdit::WidgetWidth);
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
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

    // Shows the table's text; touches the field (and its caret) only when it differs.
    void showText(const QString& text)
    {
        if (toPlainText() == text)
            return;
        QScopedValueRollback quiet(m_setting, true);
        setPlainText(text);
        moveCursor(QTextCursor::End);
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
        if (event->type() == QEvent::ShortcutOverride && isUndoOrRedo(static_cast<QKeyEvent*>(event))) {
            event->ignore();
            return true;
        }
        // Tab is ours before the focus chain sees it.
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                if (onTab)
                    onTab();
                return true;
            }
        }
        return QTextEdit::event(event);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (isUndoOrRedo(event)) {
            event->ignore();
            return;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            if (onReturn)
                onReturn();
            event->accept();
            return;
        }
        QTextEdit::keyPressEvent(event);
    }

    void focusInEvent(QFocusEvent* event) override
    {
        QTextEdit::focusInEvent(event);
        if (onFocusIn)
            onFocusIn();
    }

private:
    bool m_setting = false;
};

TableContentBlockEditingView::TableContentBlockEditingView(Binding<Slide> slide, TableBlock block,
                                                           SlideViewModel& viewModel,
                                                           SlideLayout::TableColors colors, QWidget* parent)
    : QWidget(parent)
    , m_slide(std::move(slide))
    , m_block(std::move(block))
    , m_viewModel(viewModel)
    , m_colors(std::move(colors))
{
    setObjectName(QStringLiteral("tableContentBlockEditingView"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    syncFields();
}

TableContentBlockEditingView::~TableContentBlockEditingView() = default;

void TableContentBlockEditingView::setBlock(const TableBlock& block)
{
    m_block = block;
    syncFields();
}

void TableContentBlockEditingView::setColors(const SlideLayout::TableColors& colors)
{
    m_colors = colors;
    syncFields();
}

QString TableContentBlockEditingView::cellText(CellIdentifier cell) const
{
    return m_block.cell(cell.row, cell.column).content;
}

QTextEdit* TableContentBlockEditingView::field(CellIdentifier cell) const { return m_fields.value(cell); }

void TableContentBlockEditingView::setFocusedCell(std::optional<CellIdentifier> cell)
{
    m_focusedCell = cell;
    if (cell) {
        if (TableCellField* field = m_fields.value(*cell))
            field->setFocus(Qt::TabFocusReason);
    } else if (QWidget* focused = focusWidget(); focused && isAncestorOf(focused)) {
        focused->clearFocus();
    }
}

void TableContentBlockEditingView::moveDown(CellIdentifier from)
{
    const int rows = int(m_block.rows.size());
    setFocusedCell(CellIdentifier{from.row + 1 < rows ? from.row + 1 : 0, from.column});
}

void TableContentBlockEditingView::moveRight(CellIdentifier from)
{
    const int rows = int(m_block.rows.size());
    if (from.column + 1 < m_block.columnCount)
        setFocusedCell(CellIdentifier{from.row, from.column + 1});
    else
        setFocusedCell(CellIdentifier{from.row + 1 < rows ? from.row + 1 : 0, 0});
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

void TableContentBlockEditingView::syncFields()
{
    const int rows = int(m_block.rows.size());
    const int columns = int(std::min<qint64>(m_block.columnCount, TableBlock::maxColumns));
    const bool alternates = m_colors.secondaryFill.has_value();
    QHash<CellIdentifier, TableCellField*> kept;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const CellIdentifier id{r, c};
            TableCellField* field = m_fields.take(id);
            if (!field) {
                field = new TableCellField(this);
                field->setObjectName(QStringLiteral("tableCell-%1-%2").arg(r).arg(c));
                field->setAccessibleName(tr("Cell %1, %2").arg(r + 1).arg(c + 1));
                field->onEdit = [this, id](const QString& text) {
                    writeCell(id, text);
                    reportHeight();
                };
                field->onReturn = [this, id] { moveDown(id); };
                field->onTab = [this, id] { moveRight(id); };
                field->onFocusIn = [this, id] { m_focusedCell = id; };
                field->show();
            }
            const SlideLayout::Cell::Role role = SlideLayout::cellRole(m_block, r, c, alternates);
            field->style(TableContentBlockDisplayView::cellFont(SlideLayout::isHeaderCell(m_block, r, c)),
                         m_colors.text(role), m_block.contentAlignment);
            field->showText(cellText(id));
            kept.insert(id, field);
        }
    }
    for (TableCellField* gone : std::as_const(m_fields))
        gone->deleteLater();
    m_fields = kept;
    placeFields();
    update();
    reportHeight();
}

QList<TableContentBlockEditingView::Cell> TableContentBlockEditingView::cells(double width) const
{
    const qint64 columns = std::min<qint64>(m_block.columnCount, TableBlock::maxColumns);
    const QList<TableContentBlockDisplayView::Cell> grid = TableContentBlockDisplayView::layOutGrid(
        m_block, m_colors, width, columns, [this](int r, int c, bool bold, double textWidth) {
            return fieldHeight(cellText({r, c}), TableContentBlockDisplayView::cellFont(bold), textWidth);
        });
    QList<Cell> cells;
    cells.reserve(grid.size());
    for (const TableContentBlockDisplayView::Cell& laid : grid)
        cells.append({{laid.row, laid.column}, laid.role, laid.bold, laid.fill, laid.text, laid.rect});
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

void TableContentBlockEditingView::placeFields()
{
    for (const Cell& cell : cells(width())) {
        TableCellField* field = m_fields.value(cell.id);
        if (!field)
            continue;
        const QRectF inner = cell.rect.adjusted(cellPadding, cellPadding, -cellPadding, -cellPadding);
        const double height = fieldHeight(field->toPlainText(), field->font(), inner.width());
        const QRectF placed(inner.left(), inner.center().y() - height / 2, inner.width(), height);
        field->setGeometry(placed.toAlignedRect());
    }
}

void TableContentBlockEditingView::resizeEvent(QResizeEvent*) { placeFields(); }

void TableContentBlockEditingView::reportHeight()
{
    placeFields();
    update();
    const int height = heightForWidth(width());
    if (height == m_lastHeight)
        return;
    m_lastHeight = height;
    Q_EMIT contentHeightChanged();
}

void TableContentBlockEditingView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QList<Cell> laid = cells(width());
    for (const Cell& cell : laid)
        painter.fillRect(cell.rect, cell.fill);
    QPen pen(m_colors.border, TableContentBlockDisplayView::borderWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (const Cell& cell : laid)
        painter.drawRect(cell.rect.adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace ovrin

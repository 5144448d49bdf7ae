/*
 * Paints a chip's options as rows of one widget and passes the chosen one to a handler. The
 * selected row is the one whose stored value matches the current answer, while the active row is
 * held by option id and follows the arrows, Tab and the mouse through setActiveOptionID. Painting
 * and hit testing both take a row's place from rowRect, and sizeHint adds up the same row heights.
 * The handler may delete the popover, so no member is touched after it has been called.
 */
#include "create/CreateInlineChipPopover.h"

#include "create/CreateInlineChipPopoverAccessible.h"
#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "theme/SystemFont.h"
#include "ui/AppStyle.h"
#include "ui/ContinuousCorners.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace ovrin {

namespace {

constexpr int rowPaddingX = 10;
constexpr int rowPaddingY = 8;
constexpr int lineSpacing = 3;
constexpr int checkmarkGap = 10;
// The least room between a row's text and its checkmark. It counts only when the width is
// measured; painting places the mark from the right edge.
constexpr int minimumSpacer = 8;
constexpr double checkmarkSize = 12;

QFont titleFont() { return SystemFont::font(14, QFont::Medium); }
QFont descriptionFont() { return SystemFont::font(12, QFont::Normal); }

QColor withAlpha(QColor colour, double opacity)
{
    colour.setAlphaF(float(opacity));
    return colour;
}

} // namespace

CreateInlineChipPopover::CreateInlineChipPopover(std::optional<QString> selectedStoredValue, QColor highlightColor,
                                                 QList<CreateInlineChipOption> options, SelectOption selectOption,
                                                 QWidget* parent)
    : QWidget(parent)
    , m_selectedStoredValue(std::move(selectedStoredValue))
    , m_highlightColor(std::move(highlightColor))
    , m_options(std::move(options))
    , m_selectOption(std::move(selectOption))
{
    setObjectName(QStringLiteral("chipPopover"));
    setFocusPolicy(Qt::StrongFocus);
    // Its active row shows where the keys are, as a list's current row.
    AppStyle::setDrawsOwnFocus(this, true);
    // Without tracking, move events arrive only while a button is held, and rows would not follow
    // a plain hover.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    // The size is measured from the options, so this has to come after they are stored.
    setFixedSize(sizeHint());
    // Its rows are painted: assistive technologies learn of them through this list's own
    // interface, made before anything asks for a generic one.
    QAccessible::registerAccessibleInterface(new CreateInlineChipPopoverAccessible(this));
}

// Compares stored values, so options that share one all count as selected. isActive compares ids
// instead and picks out a single row.
bool CreateInlineChipPopover::isSelected(const CreateInlineChipOption& option) const
{
    return m_selectedStoredValue && *m_selectedStoredValue == option.storedValue;
}

bool CreateInlineChipPopover::isActive(const CreateInlineChipOption& option) const
{
    return m_activeOptionID && *m_activeOptionID == option.id;
}

std::optional<qsizetype> CreateInlineChipPopover::indexOf(const std::optional<QUuid>& id) const
{
    if (!id)
        return std::nullopt;
    for (qsizetype i = 0; i < m_options.size(); ++i) {
        if (m_options[i].id == *id)
            return i;
    }
    return std::nullopt;
}

// Keys, hover and opening all change the active row through here, so that the repaint and the
// report to assistive technologies go with it. The id is stored first, and both happen even when
// it has not changed.
void CreateInlineChipPopover::setActiveOptionID(std::optional<QUuid> id)
{
    m_activeOptionID = id;
    update();
    CreateInlineChipPopoverAccessible::activeRowChanged(this);
}

// Takes the first selected row, else the first row, and none for an empty list. It runs each time
// the popover is shown, so an active row left from an earlier showing does not carry over.
void CreateInlineChipPopover::activateInitialOption()
{
    for (const CreateInlineChipOption& option : m_options) {
        if (isSelected(option)) {
            setActiveOptionID(option.id);
            return;
        }
    }
    setActiveOptionID(m_options.isEmpty() ? std::nullopt : std::optional(m_options.first().id));
}

void CreateInlineChipPopover::moveActiveOption(int step)
{
    if (m_options.isEmpty())
        return;
    const std::optional<qsizetype> current = indexOf(m_activeOptionID);
    // With no active row, or an id that is not in the list, either direction starts at the first
    // row.
    if (!current) {
        setActiveOptionID(m_options.first().id);
        return;
    }
    // The ends do not wrap: with five rows, a step of +1 from index 4 stays at 4, and -1 from 0
    // stays at 0.
    const qsizetype next = std::clamp<qsizetype>(*current + step, 0, m_options.size() - 1);
    setActiveOptionID(m_options[next].id);
}

// Returns whether there was an option to commit. An empty list gives false, which lets
// keyPressEvent pass the key on. Without an active row the first option is taken.
bool CreateInlineChipPopover::commitActiveOption()
{
    if (m_options.isEmpty())
        return false;
    const qsizetype index = indexOf(m_activeOptionID).value_or(0);
    // A copy: the handler may close and delete this popover.
    const CreateInlineChipOption option = m_options[index];
    if (m_selectOption)
        m_selectOption(option);
    return true;
}

void CreateInlineChipPopover::handleRowHover(const CreateInlineChipOption& option, bool hovering)
{
    if (hovering) {
        setActiveOptionID(option.id);
        return;
    }
    // If the arrows have already moved the active row elsewhere, the mouse leaving this one must
    // not pull it back.
    if (!isActive(option))
        return;
    // Back to the selected row; with none selected the row just left stays active.
    for (const CreateInlineChipOption& candidate : m_options) {
        if (isSelected(candidate)) {
            setActiveOptionID(candidate.id);
            return;
        }
    }
}

// With line heights of, say, 17 and 15, a row with a title alone is 17 + 16 = 33 high, and one
// with a description 17 + 3 + 15 + 16 = 51.
int CreateInlineChipPopover::rowHeight(const CreateInlineChipOption& option) const
{
    int height = QFontMetrics(titleFont()).height();
    if (option.hasDescription())
        height += lineSpacing + QFontMetrics(descriptionFont()).height();
    return height + 2 * rowPaddingY;
}

int CreateInlineChipPopover::contentWidth() const
{
    // The ideal width, widened up to the maximum for a long row.
    const QFontMetrics title(titleFont());
    const QFontMetrics description(descriptionFont());
    const int checkmark = Icons::iconSize(checkmarkSize);
    int needed = 0;
    for (const CreateInlineChipOption& option : m_options) {
        int text = title.horizontalAdvance(option.displayText);
        if (option.hasDescription())
            text = std::max(text, description.horizontalAdvance(*option.description));
        // Room for the checkmark is counted for every row, selected or not, so the width does not
        // depend on the current answer. A text 100 wide needs 100 + 8 + 10 + 20 = 138 plus the
        // mark itself.
        needed = std::max(needed, text + minimumSpacer + checkmark + checkmarkGap + 2 * rowPaddingX);
    }
    // The limits apply to the whole popover, so the padding on both sides is taken off here;
    // sizeHint adds it again.
    return std::clamp(needed, idealWidth - 2 * padding, maximumWidth - 2 * padding);
}

// Adds up the rows above, since their heights differ with and without a description. The index
// must be that of an existing row.
QRect CreateInlineChipPopover::rowRect(qsizetype index) const
{
    int y = padding;
    for (qsizetype i = 0; i < index; ++i)
        y += rowHeight(m_options[i]) + rowSpacing;
    return QRect(padding, y, width() - 2 * padding, rowHeight(m_options[index]));
}

// Tests the rounded shape of each row, so a point in a cut-off corner or in the gap between two
// rows belongs to none.
std::optional<qsizetype> CreateInlineChipPopover::rowAt(QPoint point) const
{
    for (qsizetype i = 0; i < m_options.size(); ++i) {
        if (ContinuousCorners::roundedRect(QRectF(rowRect(i)), rowCornerRadius).contains(QPointF(point)))
            return i;
    }
    return std::nullopt;
}

QSize CreateInlineChipPopover::sizeHint() const
{
    int height = 2 * padding;
    for (const CreateInlineChipOption& option : m_options)
        height += rowHeight(option);
    // There is one gap fewer than there are rows; the lower bound of 0 keeps an empty list from
    // losing a gap's height.
    height += std::max<qsizetype>(m_options.size() - 1, 0) * rowSpacing;
    return QSize(std::max(contentWidth() + 2 * padding, minimumWidth), height);
}

void CreateInlineChipPopover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor gray = NamedColors::gray();
    const QFontMetrics titleMetrics(titleFont());
    const QFontMetrics descriptionMetrics(descriptionFont());
    const int checkmark = Icons::iconSize(checkmarkSize);
    for (qsizetype i = 0; i < m_options.size(); ++i) {
        const CreateInlineChipOption& option = m_options[i];
        const QRect row = rowRect(i);
        const bool selected = isSelected(option);
        const bool active = isActive(option);
        // A pen one pixel wide is centred on its path, so the half-pixel inset puts the outline on
        // whole pixels and inside the row.
        const QPainterPath shape = ContinuousCorners::roundedRect(QRectF(row).adjusted(0.5, 0.5, -0.5, -0.5), rowCornerRadius);
        if (selected || active) {
            // The selected look wins over the active one, so a row that is both is drawn in the
            // highlight colour.
            painter.setBrush(selected ? withAlpha(m_highlightColor, 0.18) : withAlpha(gray, 0.12));
            painter.setPen(QPen(selected ? withAlpha(m_highlightColor, 0.45) : withAlpha(gray, 0.28), 1));
            painter.drawPath(shape);
        }
        // Only the selected row gives up room for the mark; the others may run their text into
        // that space before it is elided.
        const int textWidth = row.width() - 2 * rowPaddingX - (selected ? checkmark + checkmarkGap : 0);
        int y = row.top() + rowPaddingY;
        painter.setFont(titleFont());
        painter.setPen(NamedColors::label());
        painter.drawText(QRect(row.left() + rowPaddingX, y, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         titleMetrics.elidedText(option.displayText, Qt::ElideRight, textWidth));
        y += titleMetrics.height() + lineSpacing;
        if (option.hasDescription()) {
            painter.setFont(descriptionFont());
            painter.setPen(NamedColors::secondaryLabel());
            painter.drawText(QRect(row.left() + rowPaddingX, y, textWidth, descriptionMetrics.height()),
                             Qt::AlignLeft | Qt::AlignVCenter,
                             descriptionMetrics.elidedText(*option.description, Qt::ElideRight, textWidth));
        }
        if (selected) {
            const QPixmap mark = Icons::pixmap(QStringLiteral("checkmark"), checkmarkSize, m_highlightColor, Icons::Weight::bold,
                                               devicePixelRatioF());
            // QRect::right() is left + width - 1, hence the + 1 to reach the true edge. For a row
            // from 0, 200 wide, with a mark of 16, the mark starts at 199 + 1 - 10 - 16 = 174.
            painter.drawPixmap(QPoint(row.right() + 1 - rowPaddingX - checkmark, row.center().y() - checkmark / 2), mark);
        }
    }
}

void CreateInlineChipPopover::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    activateInitialOption();
    // The popover's window takes the focus as it opens; the list takes it one turn later.
    QTimer::singleShot(0, this, [this] { setFocus(Qt::PopupFocusReason); });
}

void CreateInlineChipPopover::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The list is told as taking the keys once this returns; its active row is told after it.
    QTimer::singleShot(0, this, [this] { CreateInlineChipPopoverAccessible::activeRowChanged(this); });
}

void CreateInlineChipPopover::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        moveActiveOption(-1);
        return;
    case Qt::Key_Down:
        moveActiveOption(+1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (commitActiveOption())
            return;
        break;
    default:
        break;
    }
    // Keys not used here, such as Escape, go to the base class, as do Return, Enter and Space when
    // the list is empty.
    QWidget::keyPressEvent(event);
}

bool CreateInlineChipPopover::focusNextPrevChild(bool next)
{
    // Its rows are the popover's choices: Tab and Shift+Tab move the active row as the arrows do.
    moveActiveOption(next ? +1 : -1);
    // True tells Qt that the key was dealt with, so the focus stays in the list even at its first
    // or last row.
    return true;
}

void CreateInlineChipPopover::hoverRow(std::optional<qsizetype> index)
{
    // Moving within one row changes nothing, so a small movement of the mouse does not undo a step
    // made with the arrows.
    if (index == m_hoveredRow)
        return;
    const std::optional<qsizetype> left = std::exchange(m_hoveredRow, index);
    // The row left is told before the row entered. With row 0 selected, going from row 1 to row 3
    // makes 0 active for a moment and then 3; the other way round, leaving would find row 1 no
    // longer active.
    if (left)
        handleRowHover(m_options[*left], false);
    if (index)
        handleRowHover(m_options[*index], true);
}

void CreateInlineChipPopover::mouseMoveEvent(QMouseEvent* event) { hoverRow(rowAt(event->position().toPoint())); }

void CreateInlineChipPopover::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    hoverRow(std::nullopt);
}

void CreateInlineChipPopover::mousePressEvent(QMouseEvent* event)
{
    // A press with another button, or outside the rows, clears the pressed row, so the release
    // that follows chooses nothing.
    m_pressedRow = event->button() == Qt::LeftButton ? rowAt(event->position().toPoint()) : std::nullopt;
}

void CreateInlineChipPopover::mouseReleaseEvent(QMouseEvent* event)
{
    // The pressed row is forgotten on every release, whether or not it becomes a choice. A click
    // counts only when press and release hit the same row, so dragging off a row before letting go
    // cancels it.
    const std::optional<qsizetype> pressed = std::exchange(m_pressedRow, std::nullopt);
    if (event->button() != Qt::LeftButton || !pressed || rowAt(event->position().toPoint()) != pressed)
        return;
    const CreateInlineChipOption option = m_options[*pressed];
    if (m_selectOption)
        m_selectOption(option);
}

} // namespace ovrin

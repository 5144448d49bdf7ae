/*
 * Draws one suggested answer as a button with a circle or check mark and a wrapped title, and
 * grows with the number of lines. Layout and painting take their lines from the same titleLines
 * and titleRect, so the height asked for fits the text drawn. A click only emits the button's
 * signal; the owner decides what is chosen and reports it through setSelected. paintBox is shared,
 * so other boxes can have the same look.
 */
#include "assistant/ArcDraftingQuestionOptionRow.h"

#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "theme/SystemFont.h"
#include "ui/ContinuousCorners.h"
#include "ui/TextLines.h"

#include <QPainter>

#include <limits>

namespace ovrin {

namespace {

QColor withOpacity(QColor colour, double opacity)
{
    colour.setAlphaF(opacity);
    return colour;
}

} // namespace

ArcDraftingQuestionOptionRow::ArcDraftingQuestionOptionRow(const QString& title, bool isSelected, QWidget* parent)
    : QAbstractButton(parent), m_isSelected(isSelected)
{
    setText(title);
    setAccessibleName(title);
    setFont(SystemFont::font(titleSize));
    setCursor(Qt::PointingHandCursor);
    // Clicking or tabbing never gives the row the keys; its owner handles them.
    setFocusPolicy(Qt::NoFocus);
    // As high as the answer's lines at the width given: a fixed policy would hold the row to
    // the height of its hint's width.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ArcDraftingQuestionOptionRow::setSelected(bool selected)
{
    if (selected == m_isSelected)
        return;
    m_isSelected = selected;
    update();
}

QRect ArcDraftingQuestionOptionRow::titleRect(const QRect& bounds) const
{
    // Leaves room for the symbol at the left; paintEvent places the symbol by the same size and
    // padding, so change both together.
    const int symbol = Icons::iconSize(symbolSize);
    return bounds.adjusted(horizontalPadding + symbol + spacing, verticalPadding, -horizontalPadding, -verticalPadding);
}

void ArcDraftingQuestionOptionRow::paintBox(QPainter& painter, const QRectF& bounds, bool highlighted)
{
    const QColor red = NamedColors::curtainRed();
    const double line = 1.3;
    // Inset by half the line, 0.65, so the 1.3 wide outline stays inside the bounds instead of
    // being clipped at the edges.
    const QPainterPath shape =
        ContinuousCorners::roundedRect(bounds.adjusted(line / 2, line / 2, -line / 2, -line / 2), cornerRadius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, highlighted ? withOpacity(red, 0.1) : withOpacity(NamedColors::gray(), 0.1));
    painter.setPen(QPen(highlighted ? withOpacity(red, 0.85) : withOpacity(NamedColors::accentGray(), 0.7), line));
    painter.drawPath(shape);
    painter.restore();
}

QStringList ArcDraftingQuestionOptionRow::titleLines(int width) const
{
    // Only the width matters; 10000 is just a height large enough for the padding. A row narrower
    // than its padding still wraps at 1.
    const QRect text = titleRect(QRect(0, 0, width, 10000));
    return TextLines::wrapped(this->text(), font(), std::max(text.width(), 1), std::numeric_limits<int>::max());
}

int ArcDraftingQuestionOptionRow::heightForWidth(int width) const
{
    // An empty title counts as one line. Three lines at a spacing of 18 ask for 54 plus both
    // paddings, or minimumHeight if that is more.
    const int lines = int(std::max<qsizetype>(1, titleLines(width).size()));
    return std::max(minimumHeight, lines * fontMetrics().lineSpacing() + 2 * verticalPadding);
}

// 420 is only a nominal width; heightForWidth gives the height at the real one.
QSize ArcDraftingQuestionOptionRow::sizeHint() const { return QSize(420, heightForWidth(420)); }

QSize ArcDraftingQuestionOptionRow::minimumSizeHint() const
{
    // Keeps 40 for the text beside the symbol.
    return QSize(2 * horizontalPadding + Icons::iconSize(symbolSize) + spacing + 40, minimumHeight);
}

void ArcDraftingQuestionOptionRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor red = NamedColors::curtainRed();
    paintBox(painter, rect(), m_isSelected);

    const int symbol = Icons::iconSize(symbolSize);
    const QColor symbolColour = m_isSelected ? red : withOpacity(NamedColors::simpleForeground(), 0.5);
    const QPixmap image =
        Icons::pixmap(m_isSelected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"), symbolSize,
                      symbolColour, Icons::weightFor(QFont::Medium), devicePixelRatioF());
    painter.drawPixmap(QRect(horizontalPadding, (height() - symbol) / 2, symbol, symbol), image);

    painter.setPen(NamedColors::simpleForeground());
    painter.setFont(font());
    const QRect text = titleRect(rect());
    const QStringList lines = titleLines(width());
    const int lineSpacing = fontMetrics().lineSpacing();
    // Centres the block of lines. At height 60 the centre is 29, as QRect rounds down; two lines
    // of 18 start at 29 - 18 + 1 = 12 and end at 48, leaving 12 on both sides.
    int y = rect().center().y() - int(lines.size()) * lineSpacing / 2 + 1;
    for (const QString& line : lines) {
        painter.drawText(QRect(text.left(), y, text.width(), lineSpacing), Qt::AlignLeft | Qt::AlignTop, line);
        y += lineSpacing;
    }
}

} // namespace ovrin

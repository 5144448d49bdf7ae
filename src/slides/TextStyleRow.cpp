/*
 * Draws a button that previews a text style by showing the style's name in its own editor font.
 * The type given at construction fixes the name, font and label colour, while setCurrent() and the
 * enter and leave events switch the checkmark and the wash. sizeHint() and paintEvent() use the
 * same font and checkmark column, so they must change together.
 */
#include "slides/TextStyleRow.h"

#include "canvas/ContentBlockRules.h"
#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "theme/VariableFont.h"
#include "ui/ContinuousCorners.h"

#include <QFontMetrics>
#include <QPainter>

namespace ovrin {

TextStyleRow::TextStyleRow(BlockType type, QWidget* parent) : QAbstractButton(parent), m_type(type)
{
    setObjectName(QStringLiteral("textStyleRow"));
    setText(ContentBlockRules::styleName(type));
    setAccessibleName(ContentBlockRules::styleName(type));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    // The row stretches to the width offered, and the wash with it, while its height stays at the
    // hint.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QColor TextStyleRow::labelColor() const
{
    return m_type == BlockType::presenterNotes ? NamedColors::gray() : NamedColors::simpleForeground();
}

void TextStyleRow::setCurrent(bool current)
{
    // The toolbar calls this on every row at each refresh, so unchanged rows skip the repaint.
    if (m_current == current)
        return;
    m_current = current;
    update();
}

QSize TextStyleRow::sizeHint() const
{
    const QFontMetrics metrics(VariableFont::editorFont(m_type));
    // Rows differ in height with their fonts. A name 60 wide in a font 20 high gives 34 + 60 + 12
    // = 106 by 20 + 8 = 28.
    return {checkmarkWidth + metrics.horizontalAdvance(text()) + 12, metrics.height() + 2 * verticalPadding};
}

void TextStyleRow::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TextStyleRow::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void TextStyleRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Painted first so that the checkmark and the name lie on top of the wash.
    if (m_hovering) {
        QColor wash = NamedColors::accentColor();
        wash.setAlphaF(0.2f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(wash);
        painter.drawPath(ContinuousCorners::roundedRect(rect(), cornerRadius));
    }
    if (m_current) {
        const int edge = Icons::iconSize(checkmarkSize);
        const QPixmap mark = Icons::pixmap(QStringLiteral("checkmark"), checkmarkSize, NamedColors::accentColor(),
                                           Icons::weightFor(QFont::Medium), devicePixelRatioF());
        // Centred in the 34 wide column: an edge of 20 leaves 7 on either side. The source
        // rectangle is in the pixmap's own pixels, the target in widget units.
        painter.drawPixmap(QRectF((checkmarkWidth - edge) / 2.0, (height() - edge) / 2.0, edge, edge), mark, mark.rect());
    }
    painter.setFont(VariableFont::editorFont(m_type));
    painter.setPen(labelColor());
    // Starts after the checkmark column even when no mark is drawn, so the names line up.
    painter.drawText(QRectF(checkmarkWidth, 0, width() - checkmarkWidth, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     text());
}

} // namespace ovrin

/*
 * Paints a one-line button whose symbols, texts and colours come from the look given at
 * construction. The size hint measures the texts and icons at the widget's font, and painting lays
 * the same parts out inside the shape that remains once the outer margins are taken off. The focus
 * ring is given that same shape, so a change to the margins or radius must reach both.
 */
#include "launcher/BannerButton.h"

#include "platform/Icons.h"
#include "theme/SystemFont.h"
#include "ui/ContinuousCorners.h"

#include <QPainter>

namespace ovrin {

BannerButton::BannerButton(Look look, QWidget* parent) : QAbstractButton(parent), m_look(std::move(look))
{
    setFont(SystemFont::font(fontSize, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A screen reader hears the trailing text when there is one, and the leading text only
    // otherwise.
    setAccessibleName(m_look.trailingText.isEmpty() ? m_look.leadingText : m_look.trailingText);
}

QSize BannerButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int line = std::max(metrics.height(), Icons::iconSize(fontSize));
    // Room for both icons is counted even when a symbol is empty. Painting uses three spacings
    // when all four parts are present, so the fourth leaves the leading text 4 pixels to spare
    // before it is elided.
    const int width = metrics.horizontalAdvance(m_look.leadingText + m_look.trailingText)
                      + 2 * Icons::iconSize(fontSize) + 4 * spacing + 2 * padding;
    return QSize(width + m_look.outer.left() + m_look.outer.right(),
                 line + 2 * padding + m_look.outer.top() + m_look.outer.bottom());
}

// A layout may squeeze the banner to any width, since painting elides the leading text, but not
// below its full height.
QSize BannerButton::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

FocusRing::Outline BannerButton::focusRingOutline() const
{
    const QRectF shape = QRectF(rect()).marginsRemoved(m_look.outer);
    return {shape, m_look.shape == Shape::capsule ? shape.height() / 2 : cornerRadius};
}

void BannerButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect()).marginsRemoved(m_look.outer);
    const QPainterPath path = m_look.shape == Shape::capsule ? ContinuousCorners::capsule(shape)
                                                             : ContinuousCorners::roundedRect(shape, cornerRadius);
    painter.fillPath(path, m_look.fill);

    const QRectF inner = shape.adjusted(padding, padding, -padding, -padding);
    const int icon = Icons::iconSize(fontSize);
    const double ratio = devicePixelRatioF();
    const auto drawIcon = [&](const QString& name, const QColor& colour, double x) {
        const QPixmap pixmap = Icons::pixmap(name, fontSize, colour, Icons::weightFor(QFont::Medium), ratio);
        painter.drawPixmap(QPointF(x, inner.center().y() - icon / 2.0), pixmap);
    };
    painter.setFont(font());
    double x = inner.left();
    if (!m_look.leadingSymbol.isEmpty()) {
        drawIcon(m_look.leadingSymbol, m_look.leadingColor, x);
        x += icon + spacing;
    }
    // The trailing side is laid out first, from the right edge inwards, because the leading text
    // gets only what is left. With an icon of 15 and the inner edge at 300, the symbol starts at
    // 285 and the trailing text ends at 281.
    double right = inner.right();
    if (!m_look.trailingSymbol.isEmpty()) {
        right -= icon;
        drawIcon(m_look.trailingSymbol, m_look.trailingColor, right);
        right -= spacing;
    }
    const QFontMetrics metrics(font());
    if (!m_look.trailingText.isEmpty()) {
        const double width = metrics.horizontalAdvance(m_look.trailingText);
        painter.setPen(m_look.trailingColor);
        painter.drawText(QRectF(right - width, inner.top(), width, inner.height()), Qt::AlignVCenter | Qt::AlignRight,
                         m_look.trailingText);
        right -= width + spacing;
    }
    painter.setPen(m_look.leadingColor);
    // In a narrow banner `right` can fall left of `x`; the width then stops at zero rather than
    // going negative.
    const QString leading = metrics.elidedText(m_look.leadingText, Qt::ElideRight, int(std::max(0.0, right - x)));
    painter.drawText(QRectF(x, inner.top(), std::max(0.0, right - x), inner.height()), Qt::AlignVCenter | Qt::AlignLeft,
                     leading);
}

} // namespace ovrin

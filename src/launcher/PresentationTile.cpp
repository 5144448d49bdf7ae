/*
 * Draws a button with a pale fill, a dashed outline and a centred symbol, all from one colour,
 * above a caption. It borrows its measures and its caption drawing from PresentationGridItem, so a
 * change there moves tiles and cards alike.
 */
#include "launcher/PresentationTile.h"

#include "launcher/PresentationGridItem.h"
#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "theme/SystemFont.h"
#include "ui/ContinuousCorners.h"

#include <QPainter>

namespace ovrin {

PresentationTile::PresentationTile(const QColor& colour, const QString& symbol, const QString& text, QWidget* parent)
    : QAbstractButton(parent), m_colour(colour), m_symbol(symbol)
{
    setText(text);
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFont(SystemFont::font(SystemFont::Style::caption));
}

QSize PresentationTile::sizeHint() const
{
    return QSize(160, PresentationGridItem::pictureHeight + PresentationGridItem::spacing
                          + PresentationGridItem::captionHeight);
}

void PresentationTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF picture(0, 0, width(), PresentationGridItem::pictureHeight);
    const QPainterPath shape = ContinuousCorners::roundedRect(picture, PresentationGridItem::cornerRadius);
    // Only this copy is made paler; m_colour keeps its own alpha for the symbol and the outline.
    QColor fill = m_colour;
    fill.setAlphaF(0.2f);
    painter.fillPath(shape, fill);
    const QPixmap symbol = Icons::pixmap(m_symbol, PresentationGridItem::symbolSize, m_colour, Icons::Weight::regular,
                                         devicePixelRatioF());
    // A pixmap's size is in device pixels; divided by its ratio it is in the painter's units.
    const QSizeF size = QSizeF(symbol.size()) / symbol.devicePixelRatio();
    painter.drawPixmap(picture.center() - QPointF(size.width() / 2, size.height() / 2), symbol);
    // The outline lies on the shape's edge, half inside; Qt counts dashes in pen widths.
    QPen outline(m_colour, lineWidth, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    outline.setMiterLimit(10);
    // 5 / 2 gives 2.5 pen widths, thus dashes and gaps of 5 units.
    outline.setDashPattern({dashLength / lineWidth, dashLength / lineWidth});
    // Inset by 1, half the pen's width of 2, so the stroke covers the outermost 2 units and does
    // not run past the widget's left, top or right edge.
    painter.strokePath(ContinuousCorners::roundedRect(picture.adjusted(1, 1, -1, -1), PresentationGridItem::cornerRadius),
                       outline);
    PresentationGridItem::drawCaption(
        painter,
        QRectF(0, PresentationGridItem::pictureHeight + PresentationGridItem::spacing, width(),
               PresentationGridItem::captionHeight),
        text(), font(), NamedColors::label());
}

} // namespace ovrin

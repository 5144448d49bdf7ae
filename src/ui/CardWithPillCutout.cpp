/*
 * Builds a card's outline with a pill-shaped hole centred across its width.
 */
#include "ui/CardWithPillCutout.h"

#include "ui/ContinuousCorners.h"

namespace ovrin {

QRectF CardWithPillCutout::pillRect(const QRectF& rect) const
{
    return {(rect.width() - pillWidth) / 2, pillOffsetFromTop, pillWidth, pillHeight};
}

QPainterPath CardWithPillCutout::path(const QRectF& rect) const
{
    QPainterPath path = ContinuousCorners::roundedRect(rect, cornerRadius);
    path.addPath(ContinuousCorners::roundedRect(pillRect(rect), pillCornerRadius));
    // A point in the pill lies inside both outlines, an even count, so it stays unfilled.
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

} // namespace ovrin

/*
 * Builds the outline from the width alone: 700 wide gives corners (0, 100), (70, 0), (630, 0),
 * (700, 100).
 */
#include "ui/TrapezoidShape.h"

namespace ovrin {

QPainterPath TrapezoidShape::path(const QRectF& rect)
{
    const double w = rect.width();
    QPainterPath path;
    path.moveTo(0, w / 7);
    path.lineTo(0.1 * w, 0);
    path.lineTo(0.9 * w, 0);
    path.lineTo(w, w / 7);
    path.closeSubpath();
    return path;
}

} // namespace ovrin

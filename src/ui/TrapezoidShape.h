#pragma once

#include <QPainterPath>
#include <QRectF>

namespace ovrin {

// The floor of the onboarding's stage: a trapezoid as wide as its rectangle, W / 7 high
// whatever the rectangle's height, its top edge the middle 80 %. The points are taken from
// the coordinate origin, not from the rectangle's corner.
class TrapezoidShape {
public:
    static QPainterPath path(const QRectF& rect);
};

} // namespace ovrin

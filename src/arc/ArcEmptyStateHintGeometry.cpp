/*
 * Computes the hint arrow's line and tip from the frames of a card and a heading. The segments are
 * the source for both: line joins them into one path, and arrowTip takes its position and
 * direction from the last one.
 */
#include "arc/ArcEmptyStateHintGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ovrin {

// With angle 0, the tip at (0, 0) and length 22, the arms end near (19.05, 11) and (19.05, -11).
QPainterPath ArcEmptyStateArrowTipShape::path() const
{
    const double spread = std::numbers::pi / 6;
    QPainterPath arms;
    arms.moveTo(tip.x() + length * std::cos(angle + spread), tip.y() + length * std::sin(angle + spread));
    arms.lineTo(tip);
    arms.lineTo(tip.x() + length * std::cos(angle - spread), tip.y() + length * std::sin(angle - spread));
    return arms;
}

std::optional<ArcEmptyStateHintGeometry> ArcEmptyStateHintGeometry::from(const QRectF& buildCardFrame, const QRectF& titleFrame)
{
    // Only a frame with all four values zero counts as missing; one at the origin with a size
    // passes.
    const auto zero = [](const QRectF& r) { return r.x() == 0 && r.y() == 0 && r.width() == 0 && r.height() == 0; };
    if (zero(buildCardFrame) || zero(titleFrame))
        return std::nullopt;
    return ArcEmptyStateHintGeometry{buildCardFrame, titleFrame, -2};
}

QList<ArcEmptyStateBezierSegment> ArcEmptyStateHintGeometry::segments() const
{
    const double s = strokeInset;
    const double cx = buildCardFrame.center().x();
    const double by = buildCardFrame.bottom();
    const double ty = titleFrame.center().y() + 2;
    // With cx 500 and s -2, x1 is 500 - 0.42 * 502 = 289.16. Both curves have their handles at by
    // + 178 on either side of x1, so they join without a corner.
    const double x1 = cx - 0.42 * (cx - s);
    return {
        {{cx, by + 10}, {cx - 10, by + 88}, {x1 + 128, by + 178}, {x1, by + 178}},
        {{x1, by + 178}, {x1 - 188, by + 178}, {s + 176, ty + 28}, {s, ty}},
    };
}

QPainterPath ArcEmptyStateHintGeometry::line() const
{
    const QList<ArcEmptyStateBezierSegment> parts = segments();
    QPainterPath path(parts.first().p0);
    for (const ArcEmptyStateBezierSegment& part : parts)
        path.cubicTo(part.p1, part.p2, part.p3);
    return path;
}

ArcEmptyStateArrowTipShape ArcEmptyStateHintGeometry::arrowTip(double length) const
{
    const ArcEmptyStateBezierSegment last = segments().last();
    const double t = 0.99;
    const QPointF tangent = 3 * (1 - t) * (1 - t) * (last.p1 - last.p0) + 6 * (1 - t) * t * (last.p2 - last.p1)
                            + 3 * t * t * (last.p3 - last.p2);
    // The tangent runs forward along the line, and adding pi turns it back so the arms trail
    // behind the tip.
    return {std::atan2(tangent.y(), tangent.x()) + std::numbers::pi, last.p3, length};
}

double ArcEmptyStateHintGeometry::drawnLength(const QPainterPath& line, double drawProgress)
{
    return std::clamp(drawProgress, 0.0, 1.0) * line.length();
}

} // namespace ovrin

#pragma once

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <optional>

namespace ovrin {

// A cubic Bezier curve from p0 to p3 with control points p1 and p2.
struct ArcEmptyStateBezierSegment {
    QPointF p0, p1, p2, p3;

    friend bool operator==(const ArcEmptyStateBezierSegment&, const ArcEmptyStateBezierSegment&) = default;
};

// The V of the arrow's tip: two arms of `length` meeting at `tip`, 30 degrees either side of
// `angle`, which points back along the line. An open path.
struct ArcEmptyStateArrowTipShape {
    double angle = 0;
    QPointF tip;
    double length = 0;

    QPainterPath path() const;
};

// Where the empty state's hint arrow runs: from just below the "Build manually" card, down
// and across, up to the empty state's left edge at the heading's height. Frames are in the
// empty state's own coordinates. Pure geometry.
struct ArcEmptyStateHintGeometry {
    QRectF buildCardFrame;
    QRectF titleFrame;
    double strokeInset = -2;

    // None until both frames are non-zero.
    static std::optional<ArcEmptyStateHintGeometry> from(const QRectF& buildCardFrame, const QRectF& titleFrame);

    QList<ArcEmptyStateBezierSegment> segments() const;
    // The whole line: two cubic curves.
    QPainterPath line() const;
    // The tip at the line's end for arms of this length.
    ArcEmptyStateArrowTipShape arrowTip(double length) const;
    // How much of the line's length a progress draws (clamped to 0...1).
    static double drawnLength(const QPainterPath& line, double drawProgress);
};

} // namespace ovrin

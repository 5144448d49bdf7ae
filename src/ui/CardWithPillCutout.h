#pragma once

#include <QPainterPath>
#include <QRectF>

namespace ovrin {

// The badge card's outline: a rounded rectangle with a pill-shaped slot near its top edge,
// one path of two closed outlines. Filled with the even-odd rule (the path's own) the slot is
// a hole; stroked, both outlines show. The slot is placed from the rectangle's origin.
struct CardWithPillCutout {
    double cornerRadius = 0;
    double pillWidth = 0;
    double pillHeight = 0;
    double pillCornerRadius = 0;
    double pillOffsetFromTop = 0;

    QPainterPath path(const QRectF& rect) const;
    // The slot within a rectangle.
    QRectF pillRect(const QRectF& rect) const;
};

} // namespace ovrin

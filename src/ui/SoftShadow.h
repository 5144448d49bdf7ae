#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>

namespace ovrin {

// A soft shadow of a picture: its shape (alpha) in one colour, blurred. The blur works on the
// picture's pixels and the result keeps the picture's device pixel ratio, so a picture made at
// ratio 1.5 or 2 gets a shadow of the same size and place as at 1. Every cached shadow is made
// here.
struct SoftShadow {
    QImage image;
    // Where the shadow's top-left corner lies from the picture's, in logical pixels: the blur
    // reaches twice its radius past every edge.
    QPointF offset;

    enum class Quality { fine, quick };
    static SoftShadow of(const QImage& picture, const QColor& colour, double radius, Quality quality = Quality::fine);

    // The logical rectangle the shadow covers for a picture drawn at `at` (scaled with it).
    QRectF placedOver(const QRectF& at) const;
};

} // namespace ovrin

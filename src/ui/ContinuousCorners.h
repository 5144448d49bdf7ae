#pragma once

#include <QPainterPath>
#include <QRectF>

namespace ovrin {

// Rounded shapes of the interface. The platform's "continuous" corners are drawn as circular
// arcs, which look the same at the sizes used here.
class ContinuousCorners {
public:
    // A rounded rectangle; the radius is clamped to half the shorter side.
    static QPainterPath roundedRect(const QRectF& rect, double radius);
    // A capsule: fully rounded ends along the longer side.
    static QPainterPath capsule(const QRectF& rect);
};

} // namespace ovrin

#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QRegion>

class QWidget;

namespace ovrin {

// Rounded shapes of the interface. The platform's "continuous" corners are drawn as circular
// arcs, which look the same at the sizes used here.
class ContinuousCorners {
public:
    // A rounded rectangle; the radius is clamped to half the shorter side.
    static QPainterPath roundedRect(const QRectF& rect, double radius);
    // A capsule: fully rounded ends along the longer side.
    static QPainterPath capsule(const QRectF& rect);
    // The pixels of a rounded rectangle, for a widget's mask.
    static QRegion mask(const QRect& rect, double radius);
    // Clips a widget and its children to its rounded rectangle, following its size: a mask,
    // so nothing is drawn off-screen for it (a mask's edge is not smoothed).
    static void clip(QWidget* widget, double radius);
};

} // namespace ovrin

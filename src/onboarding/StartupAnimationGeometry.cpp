/*
 * Computes the welcome animation's positions and sizes as plain values, with no state kept between
 * calls.
 */
#include "onboarding/StartupAnimationGeometry.h"

#include <algorithm>

namespace ovrin {

StartupAnimationGeometry StartupAnimationGeometry::make(QSizeF area, double imageAspect)
{
    StartupAnimationGeometry g;
    g.area = area;
    const double w = area.width();
    const double h = area.height();
    g.half = w * 0.5;
    g.curtainWidth = g.half + curtainExtra;
    // Without a usable aspect ratio the curtain takes the area's full height, which avoids a
    // division by zero.
    g.curtainHeight = imageAspect > 0 ? g.curtainWidth / imageAspect : h;
    g.leftContainer = QRectF(0, 0, g.half, h);
    g.rightContainer = QRectF(g.half, 0, g.half, h);
    const double top = h - g.curtainHeight;
    g.leftCurtainStart = QRectF(-g.curtainWidth, top, g.curtainWidth, g.curtainHeight);
    g.rightCurtainStart = QRectF(g.half, top, g.curtainWidth, g.curtainHeight);
    // In an area 1600 wide, half is 800 and a curtain 1090. The left one closes at -200, putting
    // its right edge at 890, 90 past the inner edge; the right one closes at -90.
    g.leftClosedX = g.half - g.curtainWidth + overlap;
    g.rightClosedX = -overlap;
    g.leftShadow = QRectF(g.half - shadowWidth, 0, shadowWidth, h);
    g.rightShadow = QRectF(0, 0, shadowWidth, h);
    return g;
}

QRect StartupAnimationGeometry::centerWindow(const QRect& screenGeometry)
{
    const QSize size = centerWindowSize;
    return QRect(screenGeometry.x() + (screenGeometry.width() - size.width()) / 2,
                 screenGeometry.y() + (screenGeometry.height() - size.height()) / 2, size.width(), size.height());
}

QPointF StartupAnimationGeometry::spotlightCentre(double fraction, QSizeF size)
{
    const QPointF topRight(size.width(), 0);
    const QPointF topLeft(0, 0);
    const QPointF centre(size.width() / 2, size.height() / 2);
    fraction = std::clamp(fraction, 0.0, 1.0);
    // For 800 x 600, a fraction of 0.25 gives (400, 0) and 0.75 gives (200, 150).
    if (fraction <= 0.5)
        return topRight + (topLeft - topRight) * (fraction / 0.5);
    return topLeft + (centre - topLeft) * ((fraction - 0.5) / 0.5);
}

double StartupAnimationGeometry::spotlightRadius(double fraction, QSizeF size)
{
    fraction = std::clamp(fraction, 0.0, 1.0);
    return initialSpotlightRadius + (finalSpotlightRadius(size) - initialSpotlightRadius) * fraction;
}

double StartupAnimationGeometry::finalSpotlightRadius(QSizeF size)
{
    // The farthest corner is at most a diagonal away, under 1.42 times the longer side, so 1.5
    // covers it from wherever the centre stands in the view.
    return 1.5 * std::max(size.width(), size.height());
}

} // namespace ovrin

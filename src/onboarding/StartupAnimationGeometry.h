#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>

namespace ovrin {

// Where the welcome animation's layers stand, as pure functions of the area they cover (the
// screen, or the centre window when they play inside it). Qt's coordinates: y grows down, so
// a curtain stands on the bottom edge and a positive rotation turns clockwise.
struct StartupAnimationGeometry {
    QSizeF area;
    double half = 0;
    double curtainWidth = 0;
    double curtainHeight = 0;
    // The two clipping halves, in the area's coordinates.
    QRectF leftContainer;
    QRectF rightContainer;
    // The curtains' frames before they close (outside their halves), each in its half's
    // coordinates; and the x each reaches when closed (90 past the inner edge).
    QRectF leftCurtainStart;
    QRectF rightCurtainStart;
    double leftClosedX = 0;
    double rightClosedX = 0;
    // The dark strips at the inner edge of each half, in the half's coordinates.
    QRectF leftShadow;
    QRectF rightShadow;

    static constexpr double overlap = 90;
    static constexpr double curtainExtra = 290; // half + 90 + 200
    static constexpr double shadowWidth = 150;
    // The left curtain's starting turn in degrees (clockwise); the right one turns the other way.
    static constexpr double startRotation = 10;
    static constexpr QSize centerWindowSize{800, 600};
    static constexpr double initialSpotlightRadius = 100;

    // `imageAspect` is the curtain image's width over its height.
    static StartupAnimationGeometry make(QSizeF area, double imageAspect);

    // The 800 x 600 centre window, centred on the screen's geometry (its origin included).
    static QRect centerWindow(const QRect& screenGeometry);
    // The spotlight's centre `fraction` (eased) of the way through its move: from the top
    // right corner to the top left at one half, then to the centre.
    static QPointF spotlightCentre(double fraction, QSizeF size);
    // The hole's radius `fraction` (eased) of the way through the expansion.
    static double spotlightRadius(double fraction, QSizeF size);
    // 1.5 times the longer side: the hole then uncovers the whole view.
    static double finalSpotlightRadius(QSizeF size);
};

} // namespace ovrin

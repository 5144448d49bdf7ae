#pragma once

#include <QRectF>

class QPainter;

namespace ovrin {

// The onboarding's dark backdrop: an elliptical gradient from "RadialCenterDark" in the middle
// to "RadialEdgeDark" where the ellipse meets the rectangle's edges.
void paintOnboardingBackdrop(QPainter& painter, const QRectF& rect);

} // namespace ovrin

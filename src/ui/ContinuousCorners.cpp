#include "ui/ContinuousCorners.h"

#include <algorithm>

namespace ovrin {

QPainterPath ContinuousCorners::roundedRect(const QRectF& rect, double radius)
{
    QPainterPath path;
    const double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    path.addRoundedRect(rect, r, r);
    return path;
}

QPainterPath ContinuousCorners::capsule(const QRectF& rect)
{
    return roundedRect(rect, std::min(rect.width(), rect.height()) / 2);
}

} // namespace ovrin

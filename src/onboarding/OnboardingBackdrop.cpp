#include "onboarding/OnboardingBackdrop.h"

#include "platform/NamedColors.h"

#include <QPainter>
#include <QRadialGradient>

namespace ovrin {

void paintOnboardingBackdrop(QPainter& painter, const QRectF& rect)
{
    if (rect.isEmpty())
        return;
    // A circle of radius 1 scaled to the rectangle's half sides is the ellipse through its edges.
    QRadialGradient gradient(QPointF(0, 0), 1);
    gradient.setColorAt(0, NamedColors::radialCenterDark());
    gradient.setColorAt(1, NamedColors::radialEdgeDark());
    painter.save();
    painter.translate(rect.center());
    painter.scale(rect.width() / 2, rect.height() / 2);
    painter.fillRect(QRectF(-1, -1, 2, 2), gradient);
    painter.restore();
}

} // namespace ovrin

/*
 * Paints a black cover over the widget with a round hole that setHole moves and resizes.
 */
#include "onboarding/SpotlightView.h"

#include <QPainter>
#include <QPainterPath>

namespace ovrin {

SpotlightView::SpotlightView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    m_centre = QPointF(width(), 0);
}

void SpotlightView::setHole(QPointF centre, double radius)
{
    if (centre == m_centre && radius == m_radius)
        return;
    m_centre = centre;
    m_radius = radius;
    update();
}

void SpotlightView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // A point inside both the rectangle and the ellipse is enclosed twice; the even count leaves
    // it unpainted.
    path.setFillRule(Qt::OddEvenFill);
    path.addRect(rect());
    path.addEllipse(m_centre, m_radius, m_radius);
    painter.fillPath(path, Qt::black);
}

} // namespace ovrin

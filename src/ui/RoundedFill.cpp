/*
 * Fills the widget's whole rectangle with one colour, antialiased so the curved corners stay
 * smooth; colour and radius are set at construction.
 */
#include "ui/RoundedFill.h"

#include "ui/ContinuousCorners.h"

#include <QPainter>

namespace ovrin {

RoundedFill::RoundedFill(const QColor& colour, double radius, QWidget* parent)
    : QWidget(parent), m_colour(colour), m_radius(radius)
{
}

void RoundedFill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ContinuousCorners::roundedRect(rect(), m_radius), m_colour);
}

} // namespace ovrin

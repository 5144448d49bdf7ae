/*
 * Paints a band of fixed height in the set colour, leaving its width to the layout.
 */
#include "arc/ArcPlaceholder.h"

#include "ui/ContinuousCorners.h"

#include <QPainter>

namespace ovrin {

ArcPlaceholder::ArcPlaceholder(int height, QWidget* parent) : QWidget(parent), m_height(height)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// A width of 0 asks for nothing sideways, so a narrow board is not pushed wider.
QSize ArcPlaceholder::sizeHint() const { return {0, m_height}; }

void ArcPlaceholder::setColour(const QColor& colour)
{
    m_colour = colour;
    update();
}

void ArcPlaceholder::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor fill = m_colour;
    // Replaces whatever alpha the section's colour came with.
    fill.setAlphaF(opacity);
    painter.setBrush(fill);
    painter.drawPath(ContinuousCorners::roundedRect(rect(), cornerRadius));
}

} // namespace ovrin

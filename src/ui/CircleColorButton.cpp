#include "ui/CircleColorButton.h"

#include "platform/NamedColors.h"
#include "theme/Color.h"

#include <QPainter>

#include <cmath>

namespace ovrin {

CircleColorButton::CircleColorButton(const QColor& item, QWidget* parent) : QAbstractButton(parent), m_item(item)
{
    setObjectName(QStringLiteral("circleColorButton"));
    setAccessibleName(Color::spokenName(item));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(sizeHint());
}

void CircleColorButton::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

QSize CircleColorButton::sizeHint() const
{
    // The ring is centred on the swatch's edge, so half its width lies outside the 42.
    const int edge = int(std::ceil(swatch + ringWidth));
    return {edge, edge};
}

FocusRing::Outline CircleColorButton::focusRingOutline() const
{
    // Outside the selection ring, so the two are told apart.
    const QPointF centre = QRectF(rect()).center();
    const double radius = swatch / 2 + ringWidth / 2;
    return {QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), radius};
}

void CircleColorButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_item);
    painter.drawEllipse(centre, circle / 2, circle / 2);
    QColor rim = m_item;
    rim.setAlphaF(rim.alphaF() * 0.5);
    painter.setPen(QPen(rim, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, circle / 2, circle / 2);
    // A swatch nearly as light as the panel behind it keeps a visible edge.
    if (Color::luminance(m_item) > 0.85) {
        painter.setPen(QPen(NamedColors::separator(), 1));
        painter.drawEllipse(centre, circle / 2 + 0.5, circle / 2 + 0.5);
    }
    if (m_selected) {
        painter.setPen(QPen(NamedColors::simpleForeground(), ringWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter.drawEllipse(centre, swatch / 2, swatch / 2);
    }
}

} // namespace ovrin

#include "canvas/CanvasCard.h"

#include "ui/ContinuousCorners.h"

#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace ovrin {

CanvasCard::CanvasCard(double cornerRadius, double shadowRadius, QColor backgroundColor, QWidget* content,
                       QWidget* parent)
    : QWidget(parent)
    , m_cornerRadius(cornerRadius)
    , m_shadowRadius(shadowRadius)
    , m_backgroundColor(backgroundColor)
    , m_content(content)
{
    setObjectName(QStringLiteral("canvasCard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(shadowMargin, shadowMargin, shadowMargin, shadowMargin);
    layout->setSpacing(0);
    layout->addWidget(m_content);
}

void CanvasCard::setBackgroundColor(const QColor& color)
{
    if (m_backgroundColor == color)
        return;
    m_backgroundColor = color;
    update();
}

QRect CanvasCard::cardRect() const { return rect().marginsRemoved(QMargins(shadowMargin, shadowMargin, shadowMargin, shadowMargin)); }

void CanvasCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF card = cardRect();
    // Black at 0.08, one point down, blurred by the shadow radius: rings that grow and fade
    // stand in for the blur, their opacities summing to the shadow's.
    const int rings = std::max(1, int(std::ceil(m_shadowRadius)));
    for (int i = rings; i >= 1; --i) {
        const double grow = m_shadowRadius * i / rings;
        QColor shade(0, 0, 0);
        shade.setAlphaF(float(0.08 / rings));
        painter.setBrush(shade);
        const QRectF ring = card.translated(0, 1).adjusted(-grow / 2, -grow / 2, grow / 2, grow / 2);
        painter.drawPath(ContinuousCorners::roundedRect(ring, m_cornerRadius + grow / 2));
    }
    painter.setBrush(m_backgroundColor);
    painter.drawPath(ContinuousCorners::roundedRect(card, m_cornerRadius));
}

} // namespace ovrin

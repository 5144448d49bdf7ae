#include "canvas/CanvasCard.h"

#include "ui/ContinuousCorners.h"

#include <QPaintEvent>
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

void CanvasCard::paintEvent(QPaintEvent* event)
{
    // Drawn once per size and colour: a keystroke in a block repaints a small part of the
    // card, and rasterising the whole shadow and outline again for it costs milliseconds.
    const double ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (m_drawn.size() != pixels || m_drawnColor != m_backgroundColor) {
        m_drawn = QPixmap(pixels);
        m_drawn.setDevicePixelRatio(ratio);
        m_drawn.fill(Qt::transparent);
        QPainter drawing(&m_drawn);
        drawCard(drawing);
        m_drawnColor = m_backgroundColor;
    }
    QPainter painter(this);
    const QRect dirty = event->rect();
    painter.drawPixmap(dirty, m_drawn, QRectF(QPointF(dirty.topLeft()) * ratio, QSizeF(dirty.size()) * ratio));
}

void CanvasCard::drawCard(QPainter& painter) const
{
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

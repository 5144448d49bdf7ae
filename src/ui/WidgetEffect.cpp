#include "ui/WidgetEffect.h"

#include <QPainter>
#include <QWidget>

#include <cmath>

// Qt's own blur, exported by Qt Widgets for its drop-shadow effect.
QT_BEGIN_NAMESPACE
extern Q_WIDGETS_EXPORT void qt_blurImage(QPainter* p, QImage& blurImage, qreal radius, bool quality, bool alphaOnly,
                                          int transposed = 0);
QT_END_NAMESPACE

namespace ovrin {

WidgetEffect::WidgetEffect(QObject* parent) : QGraphicsEffect(parent) {}

WidgetEffect* WidgetEffect::of(QWidget* widget)
{
    if (auto* existing = qobject_cast<WidgetEffect*>(widget->graphicsEffect()))
        return existing;
    auto* effect = new WidgetEffect(widget);
    widget->setGraphicsEffect(effect);
    return effect;
}

void WidgetEffect::setScale(double scale)
{
    if (qFuzzyCompare(m_scale, scale))
        return;
    m_scale = scale;
    updateBoundingRect();
    update();
}

void WidgetEffect::setShadow(const QColor& colour, double blurRadius, QPointF offset)
{
    m_shadowColour = colour;
    m_shadowBlur = blurRadius;
    m_shadowOffset = offset;
    updateBoundingRect();
    update();
}

void WidgetEffect::clearShadow() { setShadow(QColor(), 0, {}); }

QRectF WidgetEffect::boundingRectFor(const QRectF& rect) const
{
    // Room for the largest scale in use and the shadow around it.
    const double grow = std::max(m_scale, 1.0);
    QRectF scaled(0, 0, rect.width() * grow, rect.height() * grow);
    scaled.moveCenter(rect.center());
    if (m_shadowColour.isValid() && m_shadowColour.alpha() > 0) {
        const double reach = m_shadowBlur * 2;
        scaled = scaled.united(scaled.translated(m_shadowOffset).adjusted(-reach, -reach, reach, reach));
    }
    return scaled;
}

void WidgetEffect::draw(QPainter* painter)
{
    const bool shadowed = m_shadowColour.isValid() && m_shadowColour.alpha() > 0;
    if (qFuzzyCompare(m_scale, 1.0) && !shadowed) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    const QPixmap source = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::NoPad);
    if (source.isNull())
        return;
    const QTransform saved = painter->worldTransform();
    painter->setWorldTransform(QTransform());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const double ratio = source.devicePixelRatio();
    const QSizeF logical = QSizeF(source.size()) / ratio;
    const QRectF at(offset, logical);
    QRectF target(0, 0, logical.width() * m_scale, logical.height() * m_scale);
    target.moveCenter(at.center());
    if (shadowed) {
        const int margin = int(std::ceil(m_shadowBlur * 2));
        QImage shadow(source.size() + QSize(2 * margin, 2 * margin) * ratio, QImage::Format_ARGB32_Premultiplied);
        shadow.setDevicePixelRatio(ratio);
        shadow.fill(Qt::transparent);
        {
            QPainter shape(&shadow);
            shape.drawPixmap(QPointF(margin, margin), source);
            shape.setCompositionMode(QPainter::CompositionMode_SourceIn);
            shape.fillRect(QRectF(QPointF(), QSizeF(shadow.size()) / ratio), m_shadowColour);
        }
        QImage blurred(shadow.size(), QImage::Format_ARGB32_Premultiplied);
        blurred.setDevicePixelRatio(ratio);
        blurred.fill(Qt::transparent);
        {
            QPainter blur(&blurred);
            qt_blurImage(&blur, shadow, m_shadowBlur * ratio, false, false);
        }
        const double grow = 2 * margin * m_scale;
        const QRectF shadowTarget = target.adjusted(-grow / 2, -grow / 2, grow / 2, grow / 2).translated(m_shadowOffset);
        painter->drawImage(shadowTarget, blurred);
    }
    painter->drawPixmap(target, source, QRectF(source.rect()));
    painter->setWorldTransform(saved);
}

} // namespace ovrin

#include "ui/WidgetEffect.h"

#include "ui/SoftShadow.h"

#include <QBackingStore>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace ovrin {

bool Presence::isFull() const { return *this == Presence(); }

Presence Presence::between(const Presence& from, const Presence& to, double fraction)
{
    const auto along = [fraction](double a, double b) { return a + (b - a) * fraction; };
    Presence presence;
    presence.opacity = std::clamp(along(from.opacity, to.opacity), 0.0, 1.0);
    presence.scale = std::max(along(from.scale, to.scale), 0.0);
    presence.offset = from.offset + (to.offset - from.offset) * fraction;
    presence.sizeOffset = from.sizeOffset + (to.sizeOffset - from.sizeOffset) * fraction;
    return presence;
}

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
    m_shadow = {colour, blurRadius, offset};
    updateBoundingRect();
    update();
}

void WidgetEffect::clearShadow() { setShadow(QColor(), 0, {}); }

void WidgetEffect::setGlow(const QColor& colour, double blurRadius, QPointF offset)
{
    m_glow = {colour, blurRadius, offset};
    updateBoundingRect();
    update();
}

void WidgetEffect::setCue(double scale, double horizontalOffset, const QColor& shadowColour, double shadowBlur,
                          QPointF shadowOffset)
{
    m_cueScale = scale;
    m_cueOffset = horizontalOffset;
    m_cueShadow = {shadowColour, shadowBlur, shadowOffset};
    updateBoundingRect();
    update();
}

void WidgetEffect::setPresence(const Presence& presence)
{
    if (presence == m_presence)
        return;
    m_presence = presence;
    updateBoundingRect();
    update();
}

bool WidgetEffect::isPlain() const
{
    return qFuzzyCompare(m_scale, 1.0) && qFuzzyCompare(m_opacity, 1.0) && qFuzzyCompare(m_cueScale, 1.0)
           && qFuzzyIsNull(m_cueOffset) && !m_shadow.visible() && !m_glow.visible() && !m_cueShadow.visible()
           && m_presence.isFull();
}

void WidgetEffect::copyShadows(const WidgetEffect& other)
{
    m_shadow = other.m_shadow;
    m_glow = other.m_glow;
    updateBoundingRect();
    update();
}

QPointF WidgetEffect::offsetFor(const QSizeF& size) const
{
    return QPointF(m_cueOffset, 0) + m_presence.offset
           + QPointF(m_presence.sizeOffset.x() * size.width(), m_presence.sizeOffset.y() * size.height());
}

QRectF WidgetEffect::boundingRectFor(const QRectF& rect) const
{
    // Room for the largest scale in use, the offsets and the shadows around it.
    const double grow = std::max(m_scale, 1.0) * std::max(m_cueScale, 1.0) * std::max(m_presence.scale, 1.0);
    QRectF scaled(0, 0, rect.width() * grow, rect.height() * grow);
    scaled.moveCenter(rect.center());
    scaled = scaled.united(scaled.translated(offsetFor(rect.size())));
    QRectF bounds = scaled;
    for (const Shadow* shadow : {&m_shadow, &m_glow, &m_cueShadow}) {
        if (shadow->visible()) {
            const double reach = shadow->blur * 2;
            bounds = bounds.united(scaled.translated(shadow->offset).adjusted(-reach, -reach, reach, reach));
        }
    }
    return bounds;
}

// Whether a widget below this effect's own carries an effect of its own.
bool WidgetEffect::hasEffectsBelow() const
{
    const auto* widget = qobject_cast<const QWidget*>(parent());
    if (!widget)
        return true;
    const QList<QWidget*> below = widget->findChildren<QWidget*>();
    return std::any_of(below.cbegin(), below.cend(), [](const QWidget* child) {
        return child->graphicsEffect() && child->graphicsEffect()->isEnabled();
    });
}

// Whether the painter draws into the widget's window itself, not into a picture of it (an
// effect of a widget around this one, or a grab).
bool WidgetEffect::drawsIntoWindow(const QPainter* painter) const
{
    const auto* widget = qobject_cast<const QWidget*>(parent());
    QBackingStore* store = widget ? widget->window()->backingStore() : nullptr;
    return store && painter->device() == store->paintDevice();
}

void WidgetEffect::draw(QPainter* painter)
{
    // Drawn straight, the widget's children share this effect's painter; a child's own effect
    // would start a second painter on the same device (Qt warns "A paint device can only be
    // painted by one painter at a time" and draws nothing). Through a picture, each child's
    // effect draws with the picture's one painter.
    // Into a picture, Qt hands the effect a painter already moved to the widget and then moves
    // the widget's drawing there once more: drawn straight, it would land that far below and
    // to the right of its place (outside its row, where nothing repaints it). Through a
    // picture it lands where it belongs.
    if (isPlain() && !hasEffectsBelow() && drawsIntoWindow(painter)) {
        drawSource(painter);
        return;
    }
    // Nothing shows when the widget is faded out all the way, and its shadows with it, so it
    // is not drawn at all (a fade starts there, and drawing the widget costs a pass of its own).
    const bool shadowed = m_shadow.visible() || m_glow.visible() || m_cueShadow.visible();
    if (qFuzzyIsNull(m_presence.opacity) || (qFuzzyIsNull(m_opacity) && !shadowed))
        return;
    const double scale = m_scale * m_cueScale * m_presence.scale;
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
    QRectF target(0, 0, logical.width() * scale, logical.height() * scale);
    target.moveCenter(at.center() + offsetFor(logical));
    const double opacity = painter->opacity();
    // The shadows come and go with the widget.
    painter->setOpacity(opacity * m_presence.opacity);
    for (const Shadow* shadow : {&m_shadow, &m_glow, &m_cueShadow}) {
        if (shadow->visible())
            drawShadow(painter, source, target, *shadow);
    }
    painter->setOpacity(opacity * m_opacity * m_presence.opacity);
    painter->drawPixmap(target, source, QRectF(source.rect()));
    painter->setOpacity(opacity);
    painter->setWorldTransform(saved);
}

void WidgetEffect::setOpacity(double opacity)
{
    if (qFuzzyCompare(m_opacity, opacity))
        return;
    m_opacity = opacity;
    update();
}

void WidgetEffect::drawShadow(QPainter* painter, const QPixmap& source, const QRectF& target, const Shadow& shadow) const
{
    const SoftShadow soft = SoftShadow::of(source.toImage(), shadow.colour, shadow.blur, SoftShadow::Quality::quick);
    painter->drawImage(soft.placedOver(target).translated(shadow.offset), soft.image);
}

} // namespace ovrin

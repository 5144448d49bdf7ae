/*
 * Drives a hover animation from the widget's own enter and leave events. The event filter passes
 * them to setHovered, which ignores repeats and hands a target to animateTo; each animated value
 * is then written to the widget's WidgetEffect. currentScale reads the scale back from that
 * effect, not from the animation.
 */
#include "ui/InteractiveHoverModifier.h"

#include "ui/Motion.h"
#include "ui/WidgetEffect.h"

#include <QEvent>
#include <QVariantAnimation>
#include <QWidget>

namespace ovrin {

InteractiveHoverModifier* InteractiveHoverModifier::apply(QWidget* widget, double scale)
{
    return new InteractiveHoverModifier(widget, scale);
}

InteractiveHoverModifier::InteractiveHoverModifier(QWidget* widget, double scale)
    : QObject(widget), m_widget(widget), m_scale(scale), m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("interactiveHoverModifier"));
    Motion::easeInOut(*m_animation, duration);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (m_widget)
            WidgetEffect::of(m_widget)->setScale(value.toDouble());
    });
    widget->setAttribute(Qt::WA_Hover);
    widget->installEventFilter(this);
}

double InteractiveHoverModifier::currentScale() const
{
    if (!m_widget)
        return 1.0;
    const auto* effect = qobject_cast<const WidgetEffect*>(m_widget->graphicsEffect());
    return effect ? effect->scale() : 1.0;
}

void InteractiveHoverModifier::setScale(double scale)
{
    // Without hover the value is only stored, for the next enter to use.
    m_scale = scale;
    if (m_isHovered)
        animateTo(m_scale);
}

bool InteractiveHoverModifier::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_widget) {
        if (event->type() == QEvent::Enter)
            setHovered(true);
        else if (event->type() == QEvent::Leave)
            setHovered(false);
    }
    return QObject::eventFilter(watched, event);
}

void InteractiveHoverModifier::setHovered(bool hovered)
{
    if (m_isHovered == hovered)
        return;
    m_isHovered = hovered;
    animateTo(hovered ? m_scale : 1.0);
}

void InteractiveHoverModifier::animateTo(double target)
{
    // Starting from the drawn scale avoids a jump: leaving at 1.04 on the way to 1.1 runs from
    // 1.04 back to 1.0.
    const double from = currentScale();
    // Stopped before the comparison, so a run towards an older target ends even when there is
    // nothing to move.
    m_animation->stop();
    // Nothing to move (a scale of 1.0): no effect is installed for it.
    if (qFuzzyCompare(from, target))
        return;
    m_animation->setStartValue(from);
    m_animation->setEndValue(target);
    m_animation->start();
}

} // namespace ovrin

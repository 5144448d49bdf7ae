/*
 * Plays a pulse, a shake and a settling spring on a widget. A single-shot timer drives advance()
 * through the stages, while the animations only report progress from 0 to 1. Their handlers turn
 * that into scale, offset and glow and pass them to show(), which stores them, signals the change
 * and updates the widget's effect. m_step tells which stage is next.
 */
#include "create/CreateValidationAttentionModifier.h"

#include "ui/Motion.h"
#include "ui/WidgetEffect.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <array>

namespace ovrin {

namespace {

// These are positions measured from rest, not increments, so the last 0 brings the widget back to
// its place.
constexpr std::array<double, 5> shakeOffsets = {10, -8, 6, -4, 0};
// The shake begins at 120 ms and its five steps take 70 ms each, so the settling starts at about
// 470 ms.
constexpr int pulseHoldMs = 120;
constexpr int shakeStepMs = 70;

} // namespace

CreateValidationAttentionModifier* CreateValidationAttentionModifier::apply(QWidget* widget, int trigger, const QColor& color)
{
    return new CreateValidationAttentionModifier(widget, trigger, color);
}

CreateValidationAttentionModifier::CreateValidationAttentionModifier(QWidget* widget, int trigger, const QColor& color)
    : QObject(widget)
    , m_widget(widget)
    , m_trigger(trigger)
    , m_color(color)
    , m_pulse(new SpringAnimation({0.24, 0.58}, this))
    , m_settle(new SpringAnimation({0.28, 0.72}, this))
    , m_shake(new QVariantAnimation(this))
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("validationAttentionModifier"));
    Motion::easeInOut(*m_shake, shakeStepMs / 1000.0);
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &CreateValidationAttentionModifier::advance);
    for (QVariantAnimation* animation : {static_cast<QVariantAnimation*>(m_pulse), static_cast<QVariantAnimation*>(m_settle), m_shake}) {
        animation->setStartValue(0.0);
        animation->setEndValue(1.0);
    }
    // The pulse moves scale and glow, the shake the offset, the settling all three.
    connect(m_pulse, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // From rest, half the progress gives scale 1.05 and glow 0.14. The current offset is
        // passed through because the shake can run at the same time.
        const double p = value.toDouble();
        show({m_pulseFrom.scale + (pulseScale - m_pulseFrom.scale) * p, m_horizontalOffset,
              m_pulseFrom.glow + (pulseGlowOpacity - m_pulseFrom.glow) * p});
    });
    connect(m_shake, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        show({m_scale, m_shakeFrom + (m_shakeTo - m_shakeFrom) * value.toDouble(), m_glowOpacity});
    });
    connect(m_settle, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // Keep falls from 1 to 0, so a scale of 1.1 stands at 1.05 halfway.
        const double keep = 1 - value.toDouble();
        show({1 + (m_settleFrom.scale - 1) * keep, m_settleFrom.offset * keep, m_settleFrom.glow * keep});
    });
    // A stop() does not emit finished, so a cancelled settling cannot reset the step of a newly
    // started cue.
    connect(m_settle, &QVariantAnimation::finished, this, [this] { m_step = idle; });
    widget->installEventFilter(this);
}

void CreateValidationAttentionModifier::setTrigger(int trigger)
{
    if (trigger == m_trigger)
        return;
    // Values of 0 or below are stored too, so going from 2 to 0 and back to 2 plays the cue again.
    m_trigger = trigger;
    if (trigger > 0)
        startAnimation();
}

void CreateValidationAttentionModifier::setColor(const QColor& color)
{
    m_color = color;
    show({m_scale, m_horizontalOffset, m_glowOpacity});
}

bool CreateValidationAttentionModifier::isAtRest() const
{
    return !isPlaying() && qFuzzyCompare(m_scale, 1.0) && qFuzzyIsNull(m_horizontalOffset) && qFuzzyIsNull(m_glowOpacity);
}

void CreateValidationAttentionModifier::startAnimation()
{
    // cancel() leaves the values where they stand, so a restarted cue goes on from there without a
    // jump.
    cancel();
    m_step = 0;
    m_pulseFrom = {m_scale, m_horizontalOffset, m_glowOpacity};
    m_pulse->start();
    m_timer->start(pulseHoldMs);
}

void CreateValidationAttentionModifier::cancel()
{
    m_timer->stop();
    m_pulse->stop();
    m_shake->stop();
    m_settle->stop();
    m_step = idle;
}

void CreateValidationAttentionModifier::advance()
{
    if (m_step < int(shakeOffsets.size())) {
        m_shake->stop();
        // The start is the offset reached so far, even if the previous step had not quite arrived
        // at its target.
        m_shakeFrom = m_horizontalOffset;
        m_shakeTo = shakeOffsets[size_t(m_step)];
        m_shake->start();
        ++m_step;
        m_timer->start(shakeStepMs);
        return;
    }
    // The shake is over: the spring back to rest ends the cue.
    m_pulse->stop();
    m_shake->stop();
    m_settleFrom = {m_scale, m_horizontalOffset, m_glowOpacity};
    // No timer is started here; m_step stays at 5, and the cue counts as playing, until the spring
    // finishes.
    m_settle->start();
}

void CreateValidationAttentionModifier::show(State state)
{
    m_scale = state.scale;
    m_horizontalOffset = state.offset;
    m_glowOpacity = state.glow;
    Q_EMIT changed();
    if (!m_widget)
        return;
    // At rest with no effect yet: nothing to install.
    if (!m_widget->graphicsEffect() && isAtRest())
        return;
    QColor shadow = m_color;
    // The glow scales the colour's own alpha and is clamped first, since setAlphaF takes values
    // from 0 to 1.
    shadow.setAlphaF(float(std::clamp(m_glowOpacity, 0.0, 1.0) * m_color.alphaF()));
    WidgetEffect::of(m_widget)->setCue(m_scale, m_horizontalOffset, shadow, glowRadius, QPointF(0, glowOffsetY));
}

void CreateValidationAttentionModifier::resetAtOnce()
{
    // Cancelling comes first so that show() sees the cue at rest and installs no effect on a
    // widget that has none.
    cancel();
    show({1, 0, 0});
}

bool CreateValidationAttentionModifier::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_widget && event->type() == QEvent::Hide)
        resetAtOnce();
    return QObject::eventFilter(watched, event);
}

} // namespace ovrin

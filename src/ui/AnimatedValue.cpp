/*
 * Each motion runs a progress animation and blends from the value at its start to the target,
 * passing every change through step().
 */
#include "ui/AnimatedValue.h"

#include <QVariantAnimation>

namespace ovrin {

AnimatedValue::AnimatedValue(double value, std::function<void(double)> onStep, QObject* parent)
    : QObject(parent), m_value(value), m_target(value), m_onStep(std::move(onStep))
{
}

void AnimatedValue::step(double value)
{
    m_value = value;
    if (m_onStep)
        m_onStep(value);
}

void AnimatedValue::animateTo(double target, const Curve& curve)
{
    // Deleting a running animation emits no finished(), so the old target is never reported.
    delete m_motion.data();
    m_target = target;
    const double from = m_value;
    // Both sides are shifted by 1 because qFuzzyCompare is unreliable against 0.
    if (qFuzzyCompare(from + 1, target + 1)) {
        step(target);
        return;
    }
    QVariantAnimation* motion = Motion::progress(curve, this);
    m_motion = motion;
    connect(motion, &QVariantAnimation::valueChanged, this,
            [this, from, target](const QVariant& progress) { step(from + (target - from) * progress.toDouble()); });
    connect(motion, &QAbstractAnimation::finished, this, [this, target] {
        // Cleared first, so onStep sees isMoving() as false and may start another motion without
        // deleting the animation still emitting.
        m_motion = nullptr;
        step(target);
    });
    motion->start(QAbstractAnimation::DeleteWhenStopped);
}

void AnimatedValue::setValue(double value)
{
    delete m_motion.data();
    m_target = value;
    step(value);
}

} // namespace ovrin

/*
 * Works out the motion of springs and eased curves and packs it as Qt animations. A spring's
 * duration is the time its motion takes to settle; while it runs, Qt's progress is turned back
 * into seconds and put through the spring formula, giving the fraction between the end values.
 */
#include "ui/Motion.h"

#include <QEasingCurve>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ovrin {

SpringAnimation::SpringAnimation(Spring spring, QObject* parent) : QVariantAnimation(parent), m_spring(spring)
{
    // Progress has to stay proportional to time, as interpolated turns it back into seconds.
    // Another easing would bend the spring's motion.
    setEasingCurve(QEasingCurve::Linear);
    setDuration(int(std::lround(settlingTime(spring) * 1000)));
}

double SpringAnimation::position(Spring spring, double t)
{
    // The response is the period of the undamped swing, so 0.5 s gives an omega of about 12.57.
    // The floor of 0.01 keeps a zero response from dividing by zero.
    const double omega = 2 * std::numbers::pi / std::max(spring.response, 0.01);
    const double zeta = std::max(spring.dampingFraction, 0.0);
    // Damping above 1 moves as if it were exactly 1. This branch also keeps the root below above
    // zero, as it is divided by.
    if (zeta >= 1)
        return 1 - std::exp(-omega * t) * (1 + omega * t);
    const double damped = omega * std::sqrt(1 - zeta * zeta);
    return 1 - std::exp(-zeta * omega * t) * (std::cos(damped * t) + zeta * omega / damped * std::sin(damped * t));
}

double SpringAnimation::settlingTime(Spring spring)
{
    const double omega = 2 * std::numbers::pi / std::max(spring.response, 0.01);
    const double decay = std::clamp(spring.dampingFraction, 0.05, 1.0) * omega;
    // The envelope e^(-decay t) (times 1 + omega t when critically damped) below a thousandth.
    double t = -std::log(0.001) / decay;
    // The first estimate leaves out the factor 1 + omega t. At response 0.5 and damping 1 it is
    // about 0.55 s, where 0.008 is still left, and the steps carry it on to about 0.74 s.
    while (1 - position(spring, t) > 0.001 && t < 10)
        t += 0.01;
    return std::min(t, 10.0);
}

QVariant SpringAnimation::interpolated(const QVariant& from, const QVariant& to, qreal progress) const
{
    const double seconds = progress * duration() / 1000.0;
    // At the end the value is exactly the end value.
    const double position = progress >= 1 ? 1.0 : SpringAnimation::position(m_spring, seconds);
    return QVariantAnimation::interpolated(from, to, position);
}

void Motion::easeInOut(QVariantAnimation& animation, double seconds)
{
    animation.setEasingCurve(QEasingCurve::InOutQuad);
    animation.setDuration(int(std::lround(seconds * 1000)));
}

QVariantAnimation* Motion::progress(const Curve& curve, QObject* parent)
{
    QVariantAnimation* animation = nullptr;
    switch (curve.kind) {
    case Curve::Kind::spring:
        animation = new SpringAnimation(curve.spring, parent);
        break;
    case Curve::Kind::easeInOut:
        animation = new QVariantAnimation(parent);
        easeInOut(*animation, curve.seconds);
        break;
    case Curve::Kind::easeOut:
        animation = new QVariantAnimation(parent);
        animation->setEasingCurve(QEasingCurve::OutQuad);
        animation->setDuration(int(std::lround(curve.seconds * 1000)));
        break;
    }
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    return animation;
}

QColor Motion::mix(const QColor& from, const QColor& to, double fraction)
{
    // A spring's overshoot past 1 is clamped, so the mixed colour stops at its end.
    const double t = std::clamp(fraction, 0.0, 1.0);
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

} // namespace ovrin

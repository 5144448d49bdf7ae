#pragma once

#include <QColor>
#include <QVariantAnimation>

namespace ovrin {

// The screens' animations: springs given by response (seconds) and damping fraction, and
// ease-in-out curves of a duration.
struct Spring {
    double response = 0.5;
    double dampingFraction = 0.825;
};

// How one change moves: on a spring, or along an eased curve over a duration.
struct Curve {
    enum class Kind { spring, easeInOut, easeOut };
    Kind kind = Kind::spring;
    Spring spring;
    double seconds = 0;

    static Curve of(Spring spring) { return {Kind::spring, spring, 0}; }
    static Curve easeInOut(double seconds) { return {Kind::easeInOut, {}, seconds}; }
    static Curve easeOut(double seconds) { return {Kind::easeOut, {}, seconds}; }
};

// Animates a value like a spring: it may overshoot its end value when the damping fraction
// is below 1, and settles at it; the duration is the time the motion takes to settle.
class SpringAnimation : public QVariantAnimation {
public:
    explicit SpringAnimation(Spring spring, QObject* parent = nullptr);

    Spring spring() const { return m_spring; }
    // Position of the spring (0 at the start, 1 at rest) at a time in seconds.
    static double position(Spring spring, double seconds);
    // Seconds until the spring stays within a thousandth of its rest position.
    static double settlingTime(Spring spring);

protected:
    QVariant interpolated(const QVariant& from, const QVariant& to, qreal progress) const override;

private:
    Spring m_spring;
};

class Motion {
public:
    // Sets an ease-in-out curve of the given duration on an animation.
    static void easeInOut(QVariantAnimation& animation, double seconds);
    // An animation of a number from 0 to 1 along the curve (a spring may pass 1 on the way);
    // not started.
    static QVariantAnimation* progress(const Curve& curve, QObject* parent);
    // The colour a part of the way from one colour to another, alpha included.
    static QColor mix(const QColor& from, const QColor& to, double fraction);
};

} // namespace ovrin

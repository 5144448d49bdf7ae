#pragma once

#include <QVariantAnimation>

namespace ovrin {

// The screens' animations: springs given by response (seconds) and damping fraction, and
// ease-in-out curves of a duration.
struct Spring {
    double response = 0.5;
    double dampingFraction = 0.825;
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
};

} // namespace ovrin

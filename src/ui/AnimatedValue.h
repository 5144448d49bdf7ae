#pragma once

#include "ui/Motion.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QVariantAnimation;

namespace ovrin {

// A number that moves to each new target along a curve, starting from wherever it is (a
// spring may pass the target on the way), and reports every step: a look that blends between
// two states, such as a hover colour or a part's reveal.
class AnimatedValue : public QObject {
    Q_OBJECT
public:
    AnimatedValue(double value, std::function<void(double)> onStep, QObject* parent);

    double value() const { return m_value; }
    double target() const { return m_target; }
    bool isMoving() const { return m_motion; }
    void animateTo(double target, const Curve& curve);
    // At once, stopping any motion.
    void setValue(double value);

private:
    void step(double value);

    double m_value;
    double m_target;
    std::function<void(double)> m_onStep;
    QPointer<QVariantAnimation> m_motion;
};

} // namespace ovrin

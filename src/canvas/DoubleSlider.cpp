/*
 * Maps a real range onto the integer steps of a QSlider, while m_value keeps the exact number.
 * User movement arrives through valueChanged; showValue() sets m_showing so that its own rounded
 * position is not read back as a new value.
 */
#include "canvas/DoubleSlider.h"

#include <algorithm>
#include <cmath>

namespace ovrin {

DoubleSlider::DoubleSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    QSlider::setRange(0, steps);
    connect(this, &QSlider::valueChanged, this, [this](int step) {
        if (m_showing)
            return;
        const double span = m_maximum - m_minimum;
        setRealValue(step >= steps ? m_maximum : m_minimum + span * step / steps);
    });
    showValue();
}

void DoubleSlider::setRealRange(double minimum, double maximum)
{
    m_minimum = minimum;
    m_maximum = std::max(minimum, maximum);
    setRealValue(m_value);
    // Needed even when the value survives the new range, because setRealValue() then returns early
    // and the handle would keep its old position.
    showValue();
}

void DoubleSlider::setRealValue(double value)
{
    const double clamped = std::clamp(value, m_minimum, m_maximum);
    if (clamped == m_value)
        return;
    m_value = clamped;
    showValue();
    Q_EMIT realValueChanged(m_value);
}

void DoubleSlider::showValue()
{
    const double span = m_maximum - m_minimum;
    m_showing = true;
    QSlider::setValue(span > 0 ? int(std::lround((m_value - m_minimum) / span * steps)) : 0);
    m_showing = false;
}

} // namespace ovrin

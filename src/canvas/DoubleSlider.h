#pragma once

#include <QSlider>

namespace ovrin {

// A horizontal slider over a continuous range of real numbers. A value set from code is
// kept exactly (not rounded to a slider step); dragging gives values in fine steps, the
// ends exactly.
class DoubleSlider : public QSlider {
    Q_OBJECT

public:
    explicit DoubleSlider(QWidget* parent = nullptr);

    double minimumValue() const { return m_minimum; }
    double maximumValue() const { return m_maximum; }
    // An empty range (maximum at or below minimum) holds the minimum only.
    void setRealRange(double minimum, double maximum);
    double realValue() const { return m_value; }
    // Clamped into the range; announced only when it changes.
    void setRealValue(double value);

Q_SIGNALS:
    void realValueChanged(double value);

private:
    static constexpr int steps = 10000;
    void showValue();

    double m_minimum = 0;
    double m_maximum = 1;
    double m_value = 0;
    bool m_showing = false;
};

} // namespace ovrin

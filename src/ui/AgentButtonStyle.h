#pragma once

#include <QColor>

class QAbstractButton;

namespace ovrin {

// The compact capsule buttons of the Director's chat: the label in 14 pt medium, padded
// 16 pt each side, exactly 26 pt high, on a capsule of the given colour that shrinks to 95 %
// while pressed. Drawn by the application's style.
class AgentButtonStyle {
public:
    explicit AgentButtonStyle(QColor backgroundColor) : m_backgroundColor(backgroundColor) {}

    QColor backgroundColor() const { return m_backgroundColor; }
    void apply(QAbstractButton* button) const;

    static constexpr int height = 26;
    static constexpr double fontSize = 14;
    static constexpr double pressedScale = 0.95;

private:
    QColor m_backgroundColor;
};

} // namespace ovrin

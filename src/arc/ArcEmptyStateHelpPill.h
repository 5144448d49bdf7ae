#pragma once

#include <QAbstractButton>

class QLabel;

namespace ovrin {

class AnimatedValue;

// "First time?" / "Get a quick tour.": the capsule that opens the arc tutorial.
class ArcEmptyStateHelpPill : public QAbstractButton {
    Q_OBJECT

public:
    explicit ArcEmptyStateHelpPill(QWidget* parent = nullptr);

    bool isHovered() const { return m_hovered; }
    // How far the look has moved towards the hovered one, 0 to 1, on the cards' curve.
    double hoverProgress() const;
    void setHovered(bool hovered);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void restyle();

    bool m_hovered = false;
    // 0 away from the pointer, 1 under it; the colours blend between.
    AnimatedValue* m_hover;
    QLabel* m_icon;
    QLabel* m_title;
    QLabel* m_subtitle;
};

} // namespace ovrin

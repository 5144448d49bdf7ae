#pragma once

#include <QObject>
#include <QPointer>

class QVariantAnimation;
class QWidget;

namespace ovrin {

class WidgetEffect;

// Enlarges any widget slightly while the pointer is over it: the widget and its children
// are scaled about their centre by `scale` (1.0 outside), drawn past the widget's edges,
// with an ease-in-out change of 0.15 s on entering and leaving.
class InteractiveHoverModifier : public QObject {
    Q_OBJECT

public:
    // Applies the modifier to a widget; it lives as long as the widget.
    static InteractiveHoverModifier* apply(QWidget* widget, double scale);

    double scale() const { return m_scale; }
    // Changing it while hovered moves the widget to the new scale.
    void setScale(double scale);
    bool isHovered() const { return m_isHovered; }
    // The scale drawn now.
    double currentScale() const;

    static constexpr double duration = 0.15;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    InteractiveHoverModifier(QWidget* widget, double scale);
    void setHovered(bool hovered);
    void animateTo(double target);

    QPointer<QWidget> m_widget;
    double m_scale;
    bool m_isHovered = false;
    QVariantAnimation* m_animation;
};

} // namespace ovrin

#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QVariantAnimation>

#include <optional>

namespace ovrin {

// The painted base of the editor toolbars' buttons: a capsule behind an icon, or an icon and
// a title, 34 high. An active button is filled with its tint, else with its gradient; an
// inactive one is quiet and lights up under the pointer. Pressing shrinks it to 95 % around
// its centre. A disabled button takes no clicks and is drawn faded, so that nobody presses
// what does nothing. Nothing here belongs to one toolbar: the slide toolbars and the arc
// toolbar share it.
class ToolbarButtonStyle : public QAbstractButton {
    Q_OBJECT

public:
    ~ToolbarButtonStyle() override;

    static constexpr int controlHeight = 34;
    static constexpr int wideWidth = 60;
    static constexpr int padding = 10;
    static constexpr int fontSize = 14;
    static constexpr int iconTitleSpacing = 6;
    static constexpr double pressedScale = 0.95;
    static constexpr double pressSeconds = 0.1;
    static constexpr double lightTintLuminance = 0.85;
    // How much of a disabled button shows, as the application's style fades a disabled button.
    static constexpr double disabledOpacity = 0.4;

    // "FFC400" to the accent colour, top to bottom.
    static QList<QColor> defaultGradient();
    // The capsule's fill, top to bottom (one colour fills it evenly).
    static QList<QColor> backgroundColors(bool active, bool hovering, const std::optional<QColor>& tint,
                                          const QList<QColor>& gradient);
    // Icon and title: quiet foreground when inactive; on a tint white or black by its
    // luminance; on the gradient the background colour.
    static QColor labelColor(bool active, const std::optional<QColor>& tint);
    // The font of icons and titles.
    static QFont labelFont(const QFont& base);
    // The ring a control of the toolbars draws around its shape while it holds the keys: drawn
    // inside it, since a button group fits its buttons tightly and would cut a ring outside.
    static void drawFocusRing(QPainter& painter, const QPainterPath& shape);

    bool isActive() const { return m_active; }
    void setActive(bool active);
    const std::optional<QColor>& tintColor() const { return m_tint; }
    void setTintColor(const std::optional<QColor>& tint);
    const QList<QColor>& gradientColors() const { return m_gradient; }
    void setGradientColors(const QList<QColor>& colours);
    const QString& iconName() const { return m_iconName; }
    void setIconName(const QString& name);
    // A titled button shown compact is its icon alone, as wide as high (a row short of room);
    // the title is what its tooltip and accessible name then tell.
    bool isCompact() const { return m_compact; }
    void setCompact(bool compact);
    // Its width with its title shown.
    int titledWidth() const;
    bool isHovering() const { return m_hovering; }
    // 1, or less while the mouse button is held on the control.
    double pressScale() const { return m_scale; }

    QSize sizeHint() const override;

protected:
    // `width` fixes the width (icon-only and wide buttons); 0 sizes the button by its label.
    ToolbarButtonStyle(const QString& iconName, const QString& title, int width, QWidget* parent);

    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void animateScale(double to);
    void resize();

    QString m_iconName;
    QString m_title;
    int m_width;
    bool m_active = false;
    bool m_compact = false;
    std::optional<QColor> m_tint;
    QList<QColor> m_gradient;
    bool m_hovering = false;
    double m_scale = 1;
    QVariantAnimation m_scaleAnimation;
};

} // namespace ovrin

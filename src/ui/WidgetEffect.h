#pragma once

#include <QColor>
#include <QGraphicsEffect>
#include <QPointF>

namespace ovrin {

// The one graphics effect a widget carries (Qt allows one per widget), holding everything a
// control draws past its edges: the hover scale, a fade, a soft shadow beneath it, a
// coloured glow (a chip's hover glow) and an attention cue (its own scale, a sideways offset
// and a coloured shadow). The scales multiply about the widget's centre; the widget and its
// children move and scale together, so the same effect serves a line edit or a painted chip.
// Fades use it rather than Qt's opacity effect: a widget under it may carry an effect of its
// own, which Qt's opacity effect cannot take at full opacity, where it draws straight.
class WidgetEffect : public QGraphicsEffect {
    Q_OBJECT
    Q_PROPERTY(double scale READ scale WRITE setScale)
    Q_PROPERTY(double opacity READ opacity WRITE setOpacity)

public:
    explicit WidgetEffect(QObject* parent = nullptr);

    // The widget's effect, made and installed when it has none of ours.
    static WidgetEffect* of(QWidget* widget);

    // The hover scale.
    double scale() const { return m_scale; }
    void setScale(double scale);
    // The widget drawn faded (a dragged row, a part fading in).
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity);

    void setShadow(const QColor& colour, double blurRadius, QPointF offset);
    void clearShadow();

    // A coloured glow beneath the widget; a transparent colour draws none.
    void setGlow(const QColor& colour, double blurRadius, QPointF offset);

    // The attention cue: a scale about the centre, a horizontal offset and a coloured shadow.
    void setCue(double scale, double horizontalOffset, const QColor& shadowColour, double shadowBlur, QPointF shadowOffset);
    double cueScale() const { return m_cueScale; }
    double cueOffset() const { return m_cueOffset; }
    QColor cueShadowColour() const { return m_cueShadow.colour; }
    QColor glowColour() const { return m_glow.colour; }

    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    struct Shadow {
        QColor colour;
        double blur = 0;
        QPointF offset;
        bool visible() const { return colour.isValid() && colour.alpha() > 0; }
    };
    void drawShadow(QPainter* painter, const QPixmap& source, const QRectF& target, const Shadow& shadow) const;
    bool hasEffectsBelow() const;

    double m_scale = 1.0;
    double m_opacity = 1.0;
    Shadow m_shadow;
    Shadow m_glow;
    double m_cueScale = 1.0;
    double m_cueOffset = 0;
    Shadow m_cueShadow;
};

} // namespace ovrin

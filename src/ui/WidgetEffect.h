#pragma once

#include <QColor>
#include <QGraphicsEffect>
#include <QPointF>

namespace ovrin {

// How far in a widget that comes or goes is drawn: its opacity, a scale about its centre and
// a move, in points plus in multiples of its own size ((0, 1) is one height down: in from
// the bottom edge). The default is the widget as laid out.
struct Presence {
    double opacity = 1;
    double scale = 1;
    QPointF offset;
    QPointF sizeOffset;

    bool isFull() const;
    // The presence a fraction of the way from one to another (a spring may pass 1).
    static Presence between(const Presence& from, const Presence& to, double fraction);
    friend bool operator==(const Presence&, const Presence&) = default;
};

// The one graphics effect a widget carries (Qt allows one per widget), holding everything a
// control draws past its edges: the hover scale, a fade, a soft shadow beneath it, a
// coloured glow (a chip's hover glow), an attention cue (its own scale, a sideways offset and
// a coloured shadow) and the presence of a widget coming or going (Transition). Scales
// multiply about the widget's centre and offsets add; the widget and its children move and
// scale together, so the same effect serves a line edit or a painted chip.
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

    const Presence& presence() const { return m_presence; }
    void setPresence(const Presence& presence);
    // Draws nothing of its own: the widget would look the same without the effect.
    bool isPlain() const;
    // Takes the shadow and glow of another effect (a picture standing in for its widget).
    void copyShadows(const WidgetEffect& other);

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
    bool drawsIntoWindow(const QPainter* painter) const;
    // The whole move of the drawing for a source of this size.
    QPointF offsetFor(const QSizeF& size) const;

    double m_scale = 1.0;
    double m_opacity = 1.0;
    Shadow m_shadow;
    Shadow m_glow;
    double m_cueScale = 1.0;
    double m_cueOffset = 0;
    Shadow m_cueShadow;
    Presence m_presence;
};

} // namespace ovrin

#pragma once

#include "ui/BadgeConfiguration.h"
#include "ui/CardWithPillCutout.h"
#include "ui/Motion.h"
#include "ui/SoftShadow.h"

#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QTransform>
#include <QWidget>

namespace ovrin {

// The membership badge: a portrait card on a lanyard and clip, the member's name and title
// on its white upper half, the activation date, badge number and logo on its coloured lower
// half. While the pointer moves over the card it tilts in 3D towards it (the side under the
// pointer recedes), its shadow widening, and it springs back when the pointer leaves. Clicks
// and drags do nothing.
//
// The flat card is painted once per configuration and pixel ratio; each frame draws it
// through a perspective transform over its cached blurred shadow. The widget leaves room
// around the card frame (cardFrame()) for the lanyard above it and the shadow around it.
class OvrinBadgeCard : public QWidget {
    Q_OBJECT

public:
    // The card's sizes, all derived from the card width w.
    struct Metrics {
        double width = 0;          // w
        double height = 0;         // H = 1.357 w
        double clipHeight = 0;     // C = 0.25 w
        double clipWidth = 0;      // K = 0.18 w
        double lanyardHeight = 0;  // L
        double nameSize = 0;
        double subtitleSize = 0;
        double badgeTextSize = 0;
        double inset = 0;
        CardWithPillCutout cutout;
    };
    // Degrees about the horizontal (x) and vertical (y) axes.
    struct Tilt {
        double rotationX = 0;
        double rotationY = 0;
        friend bool operator==(const Tilt&, const Tilt&) = default;
    };
    struct Shadow {
        double radius = 20;
        QPointF offset;
        double opacity = 0.3;
    };

    static Metrics metrics(double cardWidth, double lanyardHeight);
    // The tilt for a pointer in the card frame's coordinates; not clamped.
    static Tilt tilt(QPointF pointer, double cardWidth, double cardHeight);
    static Shadow shadow(Tilt tilt, bool hovering);
    // The rotation about the card frame's centre, x first, with the perspective of a viewer
    // twice the frame's longer side away.
    static QTransform projection(Tilt tilt, double cardWidth, double cardHeight);

    explicit OvrinBadgeCard(const BadgeConfiguration& configuration, QWidget* parent = nullptr);

    BadgeConfiguration configuration() const { return m_configuration; }
    void setConfiguration(const BadgeConfiguration& configuration);

    // The state the springs move towards.
    double rotationX() const { return m_target.rotationX; }
    double rotationY() const { return m_target.rotationY; }
    bool isHovering() const { return m_hovering; }
    // What is drawn now, part-way along the springs.
    Tilt shownTilt() const { return m_shown; }
    Shadow shownShadow() const;

    // The w x H frame of the card in widget coordinates.
    QRectF cardFrame() const;
    // The same for a card of that width and lanyard.
    static QRectF frameOf(double cardWidth, double lanyardHeight);
    QSize sizeHint() const override;

    static constexpr double hoverRadius = 30;
    static constexpr double restRadius = 20;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Flat {
        double ratio = 0;
        QImage card;
        QPointF cardOrigin;    // the card frame's top-left corner in the image
        SoftShadow restShadow;
        SoftShadow hoverShadow;
    };
    void paintFlat(double ratio) const;
    void setHovering(bool hovering);
    void moveTilt(Tilt target, Spring spring);
    double topRoom() const;

    BadgeConfiguration m_configuration;
    Tilt m_target;
    Tilt m_shown;
    bool m_hovering = false;
    double m_hoverFraction = 0;
    QPointer<SpringAnimation> m_tiltAnimation;
    QPointer<SpringAnimation> m_hoverAnimation;
    mutable Flat m_flat;
};

} // namespace ovrin

#pragma once

#include "onboarding/StartupAnimationGeometry.h"

#include <QImage>
#include <QWidget>

#include <optional>

namespace ovrin {

// The welcome animation's backdrop, curtains and shadow strips, painted by one widget: as a
// frameless, see-through, click-through window over the screen, or as a child layer over the
// centre window where such a window cannot be placed. Each half is clipped to itself and its
// curtain turned about the curtain's centre.
class CurtainLayersView : public QWidget {
    Q_OBJECT

public:
    // What moves; the geometry says where things start and end.
    struct State {
        double backdropAlpha = 0;
        double leftX = 0;
        double rightX = 0;
        double rotation = StartupAnimationGeometry::startRotation; // the left curtain's; the right turns back
        double shadowAlpha = 0;
        friend bool operator==(const State&, const State&) = default;
    };

    // `curtain`: the curtain artwork, none when missing (no curtains, no shadows).
    CurtainLayersView(std::optional<QImage> curtain, QWidget* parent = nullptr);

    // As a window of its own over a screen: frameless, on top, translucent, never activated,
    // transparent for input.
    void makeOverlayWindow();

    bool hasCurtains() const { return !m_curtain.isNull(); }
    const StartupAnimationGeometry& geometryOfLayers() const { return m_geometry; }
    State state() const { return m_state; }
    void setState(const State& state);
    // The state before anything moved, for the current size.
    State initialState() const;
    // `f` (eased) of the way from `from` to the closed curtains: they turn upright and meet,
    // the shadows darken.
    static State closing(const State& from, const StartupAnimationGeometry& g, double f);
    // The curtains `curtain` (eased) of the way out of their halves, the shadows `shadow` of
    // the way to clear.
    static State opening(const State& from, const StartupAnimationGeometry& g, double curtain, double shadow);

    // Paints the layers for a size and state (the widget's own paint, and the benchmark's).
    void paintLayers(QPainter& painter) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();

    QImage m_curtain;
    QImage m_leftImage;  // scaled to the curtain frame at the pixel ratio
    QImage m_rightImage; // mirrored
    StartupAnimationGeometry m_geometry;
    State m_state;
};

} // namespace ovrin

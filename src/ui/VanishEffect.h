#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QWidget>

class QVariantAnimation;

namespace ovrin {

// The removal transition: a picture of a widget taken just before it goes, broken into
// particles of one colour that drift apart and fade. The overlay lets every click through to
// what lies beneath and deletes itself when the dissolve is over.
class VanishEffect : public QWidget {
    Q_OBJECT
public:
    static constexpr int durationMs = 600;

    // Grabs `widget` (still alive) and starts the dissolve over its place in its parent.
    // Gives nothing for a widget without a parent or without an area to draw.
    static VanishEffect* start(QWidget* widget, const QColor& particleColour);

    // 0 at the start, 1 when the dissolve is over; the animation drives it.
    double progress() const { return m_progress; }
    void setProgress(double progress);
    QColor particleColour() const { return m_colour; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Particle {
        QPointF origin;
        QPointF velocity; // pixels over the whole dissolve
        double alpha = 1; // the picture's coverage where the particle was taken
        double delay = 0; // fraction of the dissolve before it starts to move
    };

    VanishEffect(QWidget* parent, const QImage& picture, const QColor& colour);

    QImage m_picture;
    QColor m_colour;
    QList<Particle> m_particles;
    double m_progress = 0;
    QVariantAnimation* m_animation;
};

} // namespace ovrin

#include "ui/VanishEffect.h"

#include "ui/Transition.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QVariantAnimation>

#include <cmath>

namespace ovrin {

namespace {

// Side of the square of picture each particle stands for.
constexpr int cell = 4;
// How far the dissolve lets the picture itself linger before only particles are left.
constexpr double pictureFade = 0.35;

} // namespace

VanishEffect* VanishEffect::start(QWidget* widget, const QColor& particleColour)
{
    QWidget* parent = widget ? widget->parentWidget() : nullptr;
    if (!parent || widget->width() <= 0 || widget->height() <= 0)
        return nullptr;
    // A picture of the size the widget has in logical pixels, whatever the device ratio.
    auto* effect = new VanishEffect(parent, Transition::picture(widget, 1.0), particleColour);
    effect->setGeometry(widget->geometry());
    effect->show();
    effect->raise();
    return effect;
}

VanishEffect::VanishEffect(QWidget* parent, const QImage& picture, const QColor& colour)
    : QWidget(parent)
    , m_picture(picture)
    , m_colour(colour)
    , m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("vanishEffect"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);

    // The same picture always breaks the same way, so a dissolve looks alike each time.
    QRandomGenerator random(0x5eed);
    const QPointF centre(picture.width() / 2.0, picture.height() / 2.0);
    for (int y = 0; y < picture.height(); y += cell) {
        for (int x = 0; x < picture.width(); x += cell) {
            const double alpha = qAlpha(picture.pixel(std::min(x + cell / 2, picture.width() - 1),
                                                      std::min(y + cell / 2, picture.height() - 1))) / 255.0;
            if (alpha < 0.05)
                continue;
            Particle particle;
            particle.origin = QPointF(x + cell / 2.0, y + cell / 2.0);
            // Outwards from the centre, upwards overall, with some scatter.
            const QPointF outwards = (particle.origin - centre) * 0.25;
            particle.velocity = outwards + QPointF(random.bounded(48.0) - 24.0, -16.0 - random.bounded(40.0));
            particle.alpha = alpha;
            // Left to right, so the picture seems to blow away from one side.
            particle.delay = 0.3 * x / std::max(1, picture.width()) + random.bounded(0.1);
            m_particles.append(particle);
        }
    }

    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(durationMs);
    m_animation->setEasingCurve(QEasingCurve::Linear);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { setProgress(value.toDouble()); });
    connect(m_animation, &QVariantAnimation::finished, this, &QObject::deleteLater);
    m_animation->start();
}

void VanishEffect::setProgress(double progress)
{
    m_progress = std::clamp(progress, 0.0, 1.0);
    update();
}

void VanishEffect::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_progress < pictureFade) {
        painter.setOpacity(1.0 - m_progress / pictureFade);
        painter.drawImage(QPoint(), m_picture);
        painter.setOpacity(1.0);
    }
    painter.setPen(Qt::NoPen);
    for (const Particle& particle : m_particles) {
        const double local = std::clamp((m_progress - particle.delay) / (1.0 - particle.delay), 0.0, 1.0);
        // The particles show as the picture fades, then drift off, shrink and fade.
        const double appear = std::min(1.0, m_progress / pictureFade);
        const double opacity = particle.alpha * appear * (1.0 - local);
        if (opacity <= 0.01)
            continue;
        const double eased = 1.0 - (1.0 - local) * (1.0 - local);
        const QPointF centre = particle.origin + particle.velocity * eased;
        const double side = cell * (1.0 - 0.6 * local);
        QColor colour = m_colour;
        colour.setAlphaF(float(colour.alphaF() * opacity));
        painter.setBrush(colour);
        painter.drawRect(QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side));
    }
}

} // namespace ovrin

/*
 * Paints the hint arrow from values that its owner pushes in; each setter stores its value and
 * schedules a repaint. Line progress and opacity arrive already animated, and only the tip's scale
 * is animated here. A pulse runs scaleTipTo twice, first growing and then, from a clock timer,
 * shrinking back to 1.
 */
#include "arc/ArcEmptyStateHintOverlay.h"

#include <QPainter>
#include <QVariantAnimation>

#include <chrono>

namespace ovrin {

ArcEmptyStateHintOverlay::ArcEmptyStateHintOverlay(EditorClock& clock, QColor strokeColor, double strokeWidth,
                                                   double tipLength, QWidget* parent)
    : QWidget(parent), m_clock(clock), m_strokeColor(strokeColor), m_strokeWidth(strokeWidth), m_tipLength(tipLength),
      m_tipAnimation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("arcEmptyStateHint"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_tipAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_tipScale = value.toDouble();
        update();
    });
}

void ArcEmptyStateHintOverlay::setGeometryOfHint(const std::optional<ArcEmptyStateHintGeometry>& geometry)
{
    m_geometry = geometry;
    update();
}

void ArcEmptyStateHintOverlay::setOrigin(QPoint origin)
{
    m_origin = origin;
    update();
}

void ArcEmptyStateHintOverlay::setDrawProgress(double progress)
{
    m_drawProgress = progress;
    update();
}

void ArcEmptyStateHintOverlay::setHintOpacity(double opacity)
{
    m_opacity = opacity;
    update();
}

void ArcEmptyStateHintOverlay::setArrowTipVisible(bool visible)
{
    m_tipVisible = visible;
    update();
}

void ArcEmptyStateHintOverlay::pulse()
{
    // The scale is left alone too, so a tip shown later does not appear in mid-pulse because of
    // this call.
    if (!m_tipVisible)
        return;
    scaleTipTo(pulseScale, pulseUpMs, QEasingCurve::OutCubic);
    // Timers of earlier pulses that have run are let go here, never inside their own run.
    std::erase_if(m_returns, [](const std::unique_ptr<EditorClock::Timer>& timer) { return !timer->isActive(); });
    m_returns.push_back(m_clock.makeTimer());
    // The timer waits as long as the growth takes, so the way back starts at 120 ms, when the tip
    // is due at full size.
    m_returns.back()->start(std::chrono::milliseconds(pulseUpMs),
                            [this] { scaleTipTo(1.0, pulseBackMs, QEasingCurve::InOutQuad); });
}

void ArcEmptyStateHintOverlay::scaleTipTo(double scale, int ms, QEasingCurve::Type curve)
{
    m_tipScaleTarget = scale;
    m_tipAnimation->stop();
    // Starting from the current scale keeps the tip from jumping when one movement interrupts
    // another.
    m_tipAnimation->setStartValue(m_tipScale);
    m_tipAnimation->setEndValue(scale);
    m_tipAnimation->setDuration(ms);
    m_tipAnimation->setEasingCurve(curve);
    m_tipAnimation->start();
}

void ArcEmptyStateHintOverlay::paintEvent(QPaintEvent*)
{
    if (!m_geometry || m_opacity <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    // The geometry is in the hint's own space, which may start to the right of this widget's left
    // edge.
    painter.translate(m_origin);
    QPen pen(m_strokeColor, m_strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    const QPainterPath line = m_geometry->line();
    const double drawn = ArcEmptyStateHintGeometry::drawnLength(line, m_drawProgress);
    if (drawn > 0) {
        // Dash lengths count in pen widths. With a line of 800, 400 drawn and a width of 3, the
        // dash is 133.3 and the gap 267, which is 801 pixels, so no second dash starts before the
        // end. A fully drawn line keeps the solid pen.
        QPen part = pen;
        if (drawn < line.length()) {
            // One dash as long as the drawn part, then a gap past the end (in pen widths).
            part.setDashPattern({drawn / m_strokeWidth, (line.length() + 1) / m_strokeWidth});
        }
        painter.strokePath(line, part);
    }
    if (m_tipVisible)
        painter.strokePath(m_geometry->arrowTip(m_tipLength * m_tipScale).path(), pen);
}

} // namespace ovrin

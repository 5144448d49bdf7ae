/*
 * Paints the welcome layers, a black backdrop, two mirrored curtain halves and their shadow
 * strips, from one State value. A caller works out the next State with closing or opening and
 * passes it to setState, which schedules a repaint; paintLayers then reads that state with the
 * geometry and the scaled images. Geometry and images are made by layOut, at construction and on a
 * resize, so a frame needs no scaling.
 */
#include "onboarding/CurtainLayersView.h"

#include <QLinearGradient>
#include <QPainter>
#include <QResizeEvent>

namespace ovrin {

CurtainLayersView::CurtainLayersView(std::optional<QImage> curtain, QWidget* parent) : QWidget(parent)
{
    if (curtain)
        m_curtain = std::move(*curtain);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    // layOut has to come first: initialState reads the curtains' start positions from the geometry
    // it makes.
    layOut();
    m_state = initialState();
}

void CurtainLayersView::makeOverlayWindow()
{
    // Detaching resets the window flags and hides the widget, so the flags are set after it and
    // the caller still has to show the window.
    setParent(nullptr);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
                   | Qt::WindowTransparentForInput | Qt::BypassWindowManagerHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
}

void CurtainLayersView::setState(const State& state)
{
    // The comparison is exact, so even a tiny change repaints, while a repeated state costs
    // nothing.
    if (state == m_state)
        return;
    m_state = state;
    update();
}

CurtainLayersView::State CurtainLayersView::initialState() const
{
    State state;
    state.leftX = m_geometry.leftCurtainStart.x();
    state.rightX = m_geometry.rightCurtainStart.x();
    return state;
}

namespace {
double lerp(double from, double to, double fraction) { return from + (to - from) * fraction; }
} // namespace

// `from` must be the state at the start of the motion, not the last frame's, or the steps would
// compound. With leftX going from -400 to a closed 0, f = 0.25 gives -300. The backdrop is carried
// over unchanged.
CurtainLayersView::State CurtainLayersView::closing(const State& from, const StartupAnimationGeometry& g, double f)
{
    State s = from;
    s.leftX = lerp(from.leftX, g.leftClosedX, f);
    s.rightX = lerp(from.rightX, g.rightClosedX, f);
    s.rotation = lerp(from.rotation, 0, f);
    s.shadowAlpha = lerp(from.shadowAlpha, 1, f);
    return s;
}

CurtainLayersView::State CurtainLayersView::opening(const State& from, const StartupAnimationGeometry& g, double curtain,
                                                    double shadow)
{
    State s = from;
    // At -curtainWidth the left curtain ends exactly at its container's left edge: one 500 wide
    // then spans -500 to 0 and is out of sight.
    s.leftX = lerp(from.leftX, -g.curtainWidth, curtain);
    s.rightX = lerp(from.rightX, g.half, curtain);
    s.shadowAlpha = lerp(from.shadowAlpha, 0, shadow);
    return s;
}

void CurtainLayersView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Compared before layOut, while initialState still answers for the old size. Layers that have
    // not moved take the new start positions; a state already in motion is kept.
    const bool atStart = m_state == initialState();
    layOut();
    if (atStart)
        m_state = initialState();
}

void CurtainLayersView::layOut()
{
    // The cast avoids integer division, which would turn 600 x 900 artwork into 0 instead of 0.67.
    // Without artwork 1.0 stands in, so the geometry is still made.
    const double aspect = m_curtain.isNull() || m_curtain.height() == 0 ? 1.0 : double(m_curtain.width()) / m_curtain.height();
    m_geometry = StartupAnimationGeometry::make(QSizeF(size()), aspect);
    if (m_curtain.isNull() || m_geometry.curtainWidth <= 0)
        return;
    // Scaled once per size, so a frame only turns and places two images.
    const double ratio = devicePixelRatioF();
    // Device pixels: a curtain 400 wide at ratio 2 is scaled to 800, and setting the ratio on the
    // image makes it draw 400 wide again.
    const QSize pixels(qRound(m_geometry.curtainWidth * ratio), qRound(m_geometry.curtainHeight * ratio));
    if (pixels.isEmpty())
        return;
    m_leftImage = m_curtain.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    m_leftImage.setDevicePixelRatio(ratio);
    m_rightImage = m_leftImage.mirrored(true, false);
    m_rightImage.setDevicePixelRatio(ratio);
}

void CurtainLayersView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintLayers(painter);
}

void CurtainLayersView::paintLayers(QPainter& painter) const
{
    // Over whatever lies below: a see-through window starts clear, a child layer must keep
    // the content under it.
    if (m_state.backdropAlpha > 0)
        painter.fillRect(rect(), QColor(0, 0, 0, qRound(255 * m_state.backdropAlpha)));
    // The backdrop above is painted even without artwork; curtains and shadows are left out
    // together.
    if (!hasCurtains() || m_leftImage.isNull())
        return;
    const StartupAnimationGeometry& g = m_geometry;
    // Paints one half in its container's own coordinates. The clip is set before the translation
    // because the container is given in widget coordinates, and the outer save and restore keep
    // both from reaching the other half.
    const auto half = [&](const QRectF& container, const QImage& image, double x, double rotation,
                          const QRectF& shadow, bool darkRight) {
        painter.save();
        painter.setClipRect(container);
        painter.translate(container.topLeft());
        const QRectF frame(x, g.leftCurtainStart.y(), g.curtainWidth, g.curtainHeight);
        // Touching edges do not count as intersecting, so a fully opened curtain skips the image
        // draw.
        if (frame.intersects(QRectF(QPointF(0, 0), container.size()))) {
            painter.save();
            if (rotation != 0) {
                // Turned only while swinging in, by at most 10 degrees: sampled without
                // filtering, which halves the frame's cost and shows no steps in motion.
                painter.translate(frame.center());
                painter.rotate(rotation);
                painter.translate(-frame.center());
            }
            painter.drawImage(frame.topLeft(), image);
            // Ends the turn here, so the shadow strip below stays upright.
            painter.restore();
        }
        if (m_state.shadowAlpha > 0) {
            QLinearGradient gradient(shadow.topLeft(), shadow.topRight());
            const QColor black(0, 0, 0, qRound(255 * m_state.shadowAlpha));
            gradient.setColorAt(0, darkRight ? Qt::transparent : black);
            gradient.setColorAt(1, darkRight ? black : Qt::transparent);
            painter.fillRect(shadow, gradient);
        }
        painter.restore();
    };
    half(g.leftContainer, m_leftImage, m_state.leftX, m_state.rotation, g.leftShadow, true);
    half(g.rightContainer, m_rightImage, m_state.rightX, -m_state.rotation, g.rightShadow, false);
}

} // namespace ovrin

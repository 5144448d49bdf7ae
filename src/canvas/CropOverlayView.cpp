/*
 * Holds a crop rectangle in unit image coordinates, changes it as handles are dragged, and paints
 * it over the image. A drag runs press, move, release: press picks a handle and remembers the
 * starting point and rectangle, move derives a new rectangle from them, and release forgets them.
 * Changes pass through setters that stay silent when the value is the same and otherwise emit
 * changed() for a repaint. Hit testing and drawing both start from handleBars(), so the area that
 * takes a press follows the drawn shape.
 */
#include "canvas/CropOverlayView.h"

#include "platform/NamedColors.h"
#include "ui/ContinuousCorners.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ovrin {

namespace {

constexpr double borderCornerRadius = 2;

} // namespace

CropOverlayView::CropOverlayView(Metrics metrics, QObject* parent) : QObject(parent), m_metrics(metrics) {}

void CropOverlayView::setImageFrame(const QRectF& frame)
{
    if (m_imageFrame == frame)
        return;
    m_imageFrame = frame;
    Q_EMIT changed();
}

// Stores the rectangle as given, without clamping it, so callers must pass unit coordinates.
// QRectF compares approximately, so a tiny difference counts as no change, and a listener that
// writes the same value back starts no signal loop.
void CropOverlayView::setCropRect(const QRectF& rect)
{
    if (m_cropRect == rect)
        return;
    m_cropRect = rect;
    Q_EMIT cropRectChanged(rect);
    Q_EMIT changed();
}

void CropOverlayView::setDragging(bool dragging)
{
    if (m_isDragging == dragging)
        return;
    m_isDragging = dragging;
    Q_EMIT isDraggingChanged(dragging);
    Q_EMIT changed();
}

QRectF CropOverlayView::cropFrameInStage() const
{
    // cropFrame() is given only the image's size, so its result is relative to the image's corner;
    // the translation moves it into the stage.
    return CropGeometry::cropFrame(m_cropRect, m_imageFrame.size()).translated(m_imageFrame.topLeft());
}

QList<QRectF> CropOverlayView::handleBars(CropHandle handle) const
{
    const double l = m_metrics.handleLength;
    const double t = m_metrics.handleThickness;
    const QPointF at = CropGeometry::handlePosition(handle, cropFrameInStage());
    const auto centred = [&](QPointF centre, double width, double height) {
        return QRectF(centre.x() - width / 2, centre.y() - height / 2, width, height);
    };
    switch (handle) {
    case CropHandle::topCenter:
    // With the default metrics an edge bar is 1.5 * 24 = 36 points long and 4 thick, centred on
    // the handle's position.
    case CropHandle::bottomCenter: return {centred(at, 1.5 * l, t)};
    case CropHandle::middleLeft:
    case CropHandle::middleRight: return {centred(at, t, 1.5 * l)};
    default: break;
    }
    // The two arms of a corner start at the corner and run along its edges into the rectangle.
    const bool left = handle == CropHandle::topLeft || handle == CropHandle::bottomLeft;
    const bool top = handle == CropHandle::topLeft || handle == CropHandle::topRight;
    // Example with the default metrics and a top left corner at (100, 100): the horizontal arm
    // covers x 100 to 124 and y 98 to 102, the vertical one x 98 to 102 and y 100 to 124.
    return {centred(at + QPointF(left ? l / 2 : -l / 2, 0), l, t), centred(at + QPointF(0, top ? l / 2 : -l / 2), t, l)};
}

QPainterPath CropOverlayView::handleShape(CropHandle handle) const
{
    const QList<QRectF> bars = handleBars(handle);
    if (bars.size() == 1)
        return ContinuousCorners::capsule(bars.first());
    // One shape, so the square where the arms meet is filled once.
    const double r = m_metrics.handleCornerRadius;
    return ContinuousCorners::roundedRect(bars[0], r).united(ContinuousCorners::roundedRect(bars[1], r));
}

std::optional<CropHandle> CropOverlayView::handleAt(QPointF stagePoint) const
{
    // Zero inside the bar, otherwise the straight distance to its nearest edge or corner: for a
    // bar over x 100 to 124 and y 98 to 102, the point (127, 106) gives dx 3, dy 4 and so 5.
    const auto distance = [stagePoint](const QRectF& bar) {
        const double dx = std::max({bar.left() - stagePoint.x(), 0.0, stagePoint.x() - bar.right()});
        const double dy = std::max({bar.top() - stagePoint.y(), 0.0, stagePoint.y() - bar.bottom()});
        return std::hypot(dx, dy);
    };
    std::optional<CropHandle> nearest;
    double nearestDistance = hitMargin;
    const QList<CropHandle>& handles = CropGeometry::allHandles();
    // Topmost first: of two handles as near, the one drawn on top takes the press.
    for (auto it = handles.rbegin(); it != handles.rend(); ++it) {
        for (const QRectF& bar : handleBars(*it)) {
            const double d = distance(bar);
            // The strict comparison keeps the handle met first on a tie. The second condition lets
            // in a point at exactly hitMargin, which equals the starting distance, while nothing
            // has been found yet.
            if (d < nearestDistance || (d == nearestDistance && !nearest)) {
                nearest = *it;
                nearestDistance = d;
            }
        }
    }
    return nearest;
}

bool CropOverlayView::press(QPointF stagePoint)
{
    m_handle = handleAt(stagePoint);
    if (!m_handle)
        return false;
    // A drag shows the grid from its first moment, also when it never moves.
    m_dragStart = stagePoint;
    m_initialCropRect = m_cropRect;
    setDragging(true);
    return true;
}

void CropOverlayView::move(QPointF stagePoint)
{
    if (!m_handle || !m_initialCropRect)
        return;
    // The offset is the whole way from the press and is applied to the rectangle of the press, not
    // to the current one. Successive moves therefore neither add up twice nor accumulate the
    // effect of a limit reached on the way.
    setCropRect(CropGeometry::updateCropRect(*m_handle, *m_initialCropRect, stagePoint - m_dragStart,
                                             m_imageFrame.size(), m_metrics.minCropSize));
}

void CropOverlayView::release()
{
    m_handle.reset();
    m_initialCropRect.reset();
    setDragging(false);
}

void CropOverlayView::paint(QPainter& painter) const
{
    if (m_imageFrame.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = cropFrameInStage();

    QPainterPath dimming;
    // With the odd-even rule the crop area lies inside both rectangles and stays unfilled, so only
    // the image around it is darkened.
    dimming.setFillRule(Qt::OddEvenFill);
    dimming.addRect(m_imageFrame);
    dimming.addRect(frame);
    painter.fillPath(dimming, QColor(0, 0, 0, 128));

    QPen border(NamedColors::simpleForeground(), m_metrics.borderWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    border.setMiterLimit(10);
    painter.setPen(border);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(ContinuousCorners::roundedRect(frame, borderCornerRadius));

    if (m_isDragging) {
        painter.setPen(QPen(QColor(255, 255, 255, 179), 1));
        for (int i = 1; i <= 2; ++i) {
            // Lines at one and two thirds: a frame starting at 50 and 300 wide gets them at 150
            // and 250.
            const double x = frame.left() + frame.width() * i / 3;
            const double y = frame.top() + frame.height() * i / 3;
            painter.drawLine(QPointF(x, frame.top()), QPointF(x, frame.bottom()));
            painter.drawLine(QPointF(frame.left(), y), QPointF(frame.right(), y));
        }
    }

    painter.setPen(Qt::NoPen);
    for (const CropHandle handle : CropGeometry::allHandles()) {
        const QPainterPath shape = handleShape(handle);
        // A soft shadow a point below: black at 0.4 spread over a two-point blur.
        for (const auto& [spread, alpha] : {std::pair{2.0, 0.12}, std::pair{1.0, 0.16}, std::pair{0.0, 0.4}}) {
            QPainterPathStroker stroker;
            // A stroke is centred on the outline, so a width of twice the spread reaches outwards
            // by the spread; uniting it with the shape fills the middle.
            stroker.setWidth(2 * spread);
            const QPainterPath shadow = (spread > 0 ? stroker.createStroke(shape).united(shape) : shape).translated(0, 1);
            painter.fillPath(shadow, QColor(0, 0, 0, int(255 * alpha)));
        }
        painter.fillPath(shape, NamedColors::simpleForeground());
    }
    painter.restore();
}

} // namespace ovrin

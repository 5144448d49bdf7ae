/*
 * Draws the picture or placeholder of the crop sheet with the crop overlay, and passes the mouse
 * on to that overlay. The setters store what to show and ask for a repaint; paintEvent then
 * derives the frame, the clip and the source rectangle from the mode, the overlay's crop and the
 * rotation. Painting and mouse handling share stageTransform, so a change to it moves both
 * together.
 */
#include "canvas/CropImageStage.h"

#include "canvas/BlockDrawing.h"
#include "render/SlideLayout.h"
#include "ui/ContinuousCorners.h"

#include <QMouseEvent>
#include <QPainter>

namespace ovrin {

namespace {

constexpr double placeholderSymbolSize = 48;
constexpr double placeholderSpacing = 8;

} // namespace

CropImageStage::CropImageStage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("cropStage"));
    setAccessibleName(tr("Image"));
    setFixedSize(int(side), int(side));
    // The pointer shows where a handle can be taken.
    setMouseTracking(true);
    // The overlay is painted by this widget's paintEvent, so its changes show only once the stage
    // repaints.
    connect(&m_overlay, &CropOverlayView::changed, this, qOverload<>(&QWidget::update));
}

void CropImageStage::showPicture(const QImage& picture)
{
    m_picture = picture;
    // Picture and placeholder exclude each other: each show method clears or replaces what the
    // others set.
    m_placeholder.reset();
    update();
}

void CropImageStage::showPlaceholder(const QString& text, const QString& symbol)
{
    m_picture = QImage();
    m_placeholder = text;
    m_placeholderSymbol = symbol;
    update();
}

void CropImageStage::showNothing()
{
    m_picture = QImage();
    m_placeholder.reset();
    update();
}

void CropImageStage::setMode(ImageSwitcherModes mode)
{
    if (m_mode == mode)
        return;
    // The overlay's drag does not outlive crop mode.
    if (m_mode == ImageSwitcherModes::crop)
        m_overlay.release();
    m_mode = mode;
    update();
}

void CropImageStage::setRotationAngle(double degrees)
{
    // The angle is the whole rotation, not a step added to the last one.
    m_rotationAngle = degrees;
    update();
}

void CropImageStage::setCornerRadius(double radius)
{
    m_cornerRadius = radius;
    update();
}

QTransform CropImageStage::stageTransform() const
{
    QTransform transform;
    // The call written last acts on a point first: the centre goes to the origin, the turn happens
    // there, and the centre goes back. At 90 degrees the top centre (200, 0) lands at (400, 200).
    transform.translate(side / 2, side / 2);
    transform.rotate(m_rotationAngle);
    transform.translate(-side / 2, -side / 2);
    return transform;
}

QRectF CropImageStage::contentFrame() const
{
    const QRectF whole(0, 0, side, side);
    if (m_mode != ImageSwitcherModes::crop)
        return croppedFrame();
    if (!m_picture.isNull())
        return SlideLayout::fitted(QSizeF(m_picture.size()), whole, ContentAlignment::center);
    return m_placeholder ? whole : QRectF();
}

QRectF CropImageStage::cropInPicture() const
{
    // A crop of (0.25, 0, 0.5, 1) in a 4000 by 3000 picture gives (1000, 0, 2000, 3000).
    const QRectF unit = m_overlay.cropRect();
    const QSizeF size(m_picture.size());
    return QRectF(unit.x() * size.width(), unit.y() * size.height(), unit.width() * size.width(),
                  unit.height() * size.height())
        .normalized();
}

// Does not look at the mode, so the sheet can measure the cropped height, which its corner radius
// depends on, while the whole picture is still showing.
QRectF CropImageStage::croppedFrame() const
{
    const QRectF whole(0, 0, side, side);
    if (!m_picture.isNull())
        return SlideLayout::fitted(cropInPicture().size(), whole, ContentAlignment::center);
    return m_placeholder ? whole : QRectF();
}

// A rotation about a point always has an inverse, so no check is needed.
QPointF CropImageStage::toStage(QPointF widgetPoint) const { return stageTransform().inverted().map(widgetPoint); }

void CropImageStage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setTransform(stageTransform());
    const QRectF frame = contentFrame();
    // Crop mode shows the whole picture, so its corners stay square and can still be chosen.
    const double clipRadius = m_mode == ImageSwitcherModes::crop ? 0 : m_cornerRadius;
    if (!m_picture.isNull()) {
        painter.save();
        painter.setClipPath(ContinuousCorners::roundedRect(frame, clipRadius));
        // Beyond crop mode the picture shows as Done will leave it, so the rounding lands on
        // the corners it will have.
        if (m_mode == ImageSwitcherModes::crop)
            painter.drawImage(frame, m_picture);
        else
            painter.drawImage(frame, m_picture, cropInPicture());
        // Drops the clip but keeps the stage's transform, so the overlay below turns with the
        // picture and is not cut at its edge.
        painter.restore();
    } else if (m_placeholder) {
        painter.save();
        painter.setClipPath(ContinuousCorners::roundedRect(frame, clipRadius));
        BlockDrawing::paintPlaceholder(painter, frame, m_cornerRadius, placeholderSymbolSize, m_placeholder,
                                       placeholderSpacing, m_placeholderSymbol);
        painter.restore();
    }
    if (m_mode == ImageSwitcherModes::crop)
        m_overlay.paint(painter);
}

void CropImageStage::mousePressEvent(QMouseEvent* event)
{
    // Accepted in every mode and for every button, so the press does not travel on to the parent
    // widget.
    event->accept();
    if (m_mode == ImageSwitcherModes::crop && event->button() == Qt::LeftButton)
        m_overlay.press(toStage(event->position()));
}

void CropImageStage::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (m_mode != ImageSwitcherModes::crop) {
        unsetCursor();
        return;
    }
    const QPointF point = toStage(event->position());
    // During a drag the cursor is left alone, so it does not flicker when the pointer runs ahead
    // of a handle stopped by its limits.
    if (m_overlay.isDragging())
        m_overlay.move(point);
    else
        setCursor(m_overlay.handleAt(point) ? Qt::SizeAllCursor : Qt::ArrowCursor);
}

void CropImageStage::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // Not tied to the mode, as setMode may already have ended the drag.
    if (event->button() == Qt::LeftButton)
        m_overlay.release();
}

} // namespace ovrin

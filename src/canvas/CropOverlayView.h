#pragma once

#include "canvas/CropGeometry.h"

#include <QObject>
#include <QPainterPath>
#include <QRectF>

#include <optional>

class QPainter;

namespace ovrin {

// The sizes of the crop overlay, in points (the minimum crop size in unit coordinates).
struct CropOverlayMetrics {
    double handleThickness = 4;
    double handleLength = 24;
    double handleCornerRadius = 2;
    double borderWidth = 3;
    double minCropSize = 0.2;
};

// The crop rectangle over the image in the crop sheet: the image dimmed outside it, its
// border, a rule-of-thirds grid while a handle is dragged, and eight handles that change it.
// It is a painted layer of the sheet's stage, not a widget of its own, because the stage
// turns it with the image: it paints and takes points in the stage's unrotated coordinates,
// and the stage maps pointer positions through the inverse of its rotation first.
class CropOverlayView : public QObject {
    Q_OBJECT

public:
    using Metrics = CropOverlayMetrics;

    explicit CropOverlayView(Metrics metrics = {}, QObject* parent = nullptr);

    // Where the image is shown, in the stage's coordinates.
    const QRectF& imageFrame() const { return m_imageFrame; }
    void setImageFrame(const QRectF& frame);
    // In unit image coordinates.
    const QRectF& cropRect() const { return m_cropRect; }
    void setCropRect(const QRectF& rect);
    bool isDragging() const { return m_isDragging; }
    const Metrics& metrics() const { return m_metrics; }

    // The crop rectangle in the stage's coordinates.
    QRectF cropFrameInStage() const;
    // The drawn outline of a handle in the stage's coordinates.
    QPainterPath handleShape(CropHandle handle) const;
    // The handle nearest to a point of the stage within `hitMargin` of its bars, the one drawn
    // on top when two are as near: a pointer cannot be asked to land on a 4-point line.
    std::optional<CropHandle> handleAt(QPointF stagePoint) const;
    static constexpr double hitMargin = 10;

    // A press on a handle starts its drag (true); elsewhere nothing happens.
    bool press(QPointF stagePoint);
    // The pointer of the current drag is now here.
    void move(QPointF stagePoint);
    void release();

    void paint(QPainter& painter) const;

Q_SIGNALS:
    void cropRectChanged(const QRectF& rect);
    void isDraggingChanged(bool dragging);
    // Something drawn changed.
    void changed();

private:
    void setDragging(bool dragging);
    // The bars a handle is drawn from: one for an edge, the two arms of a corner.
    QList<QRectF> handleBars(CropHandle handle) const;

    Metrics m_metrics;
    QRectF m_imageFrame;
    QRectF m_cropRect{0, 0, 1, 1};
    bool m_isDragging = false;
    // The handle being dragged, where its drag began and the rectangle it began with.
    std::optional<CropHandle> m_handle;
    QPointF m_dragStart;
    std::optional<QRectF> m_initialCropRect;
};

} // namespace ovrin

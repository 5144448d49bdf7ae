#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace ovrin {

// The eight handles of the crop rectangle, in drawing order (later ones on top).
enum class CropHandle { topLeft, topRight, bottomLeft, bottomRight, topCenter, bottomCenter, middleLeft, middleRight };

// The crop rectangle's arithmetic, without widgets. The rectangle is in unit image
// coordinates: x and width are fractions of the image's width, y and height of its height,
// from its top-left corner; (0, 0, 1, 1) is the whole image.
class CropGeometry {
public:
    static const QList<CropHandle>& allHandles();

    // The rectangle a handle drag gives: from the rectangle the drag began with and its
    // whole translation so far (points) over an image shown `imageSize` large, at least
    // `minCropSize` wide and high and inside the image.
    static QRectF updateCropRect(CropHandle handle, const QRectF& initial, QPointF translation, QSizeF imageSize,
                                 double minCropSize);
    // A side that came closer than `minCropSize` to the opposite side (or past it) stops at
    // that distance from where the opposite side was when the drag began: never a negative
    // extent, never a mirrored rectangle.
    static QRectF enforceMinimumSize(CropHandle handle, QRectF rect, const QRectF& initial, double minCropSize);
    // Cuts what lies outside the unit square; a side pushed past 0 keeps the opposite side.
    static QRectF clampToUnitSquare(QRectF rect);

    // The rectangle in the points of an image shown `imageSize` large, from its top-left corner.
    static QRectF cropFrame(const QRectF& cropRect, QSizeF imageSize);
    static QPointF handlePosition(CropHandle handle, const QRectF& frame);
};

} // namespace ovrin

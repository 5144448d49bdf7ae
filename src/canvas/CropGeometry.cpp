/*
 * Turns the drag of a crop handle into a new crop rectangle, and places that rectangle and its
 * handles on the shown image. The order of a drag's steps matters: the handle's sides move by the
 * translation as unit fractions, sides too close together are set apart, and the result is cut to
 * the unit square last. No drag state is kept between calls, so the caller passes the starting
 * rectangle each time.
 */
#include "canvas/CropGeometry.h"

namespace ovrin {

namespace {

// These four tests split a handle into the sides it moves: a corner passes two of them, a centre
// or middle handle one. No handle moves two opposite sides.
bool movesLeftSide(CropHandle handle)
{
    return handle == CropHandle::topLeft || handle == CropHandle::bottomLeft || handle == CropHandle::middleLeft;
}

bool movesTopSide(CropHandle handle)
{
    return handle == CropHandle::topLeft || handle == CropHandle::topRight || handle == CropHandle::topCenter;
}

bool movesRightSide(CropHandle handle)
{
    return handle == CropHandle::topRight || handle == CropHandle::bottomRight || handle == CropHandle::middleRight;
}

bool movesBottomSide(CropHandle handle)
{
    return handle == CropHandle::bottomLeft || handle == CropHandle::bottomRight || handle == CropHandle::bottomCenter;
}

} // namespace

const QList<CropHandle>& CropGeometry::allHandles()
{
    static const QList<CropHandle> handles{CropHandle::topLeft,     CropHandle::topRight,     CropHandle::bottomLeft,
                                           CropHandle::bottomRight, CropHandle::topCenter,    CropHandle::bottomCenter,
                                           CropHandle::middleLeft,  CropHandle::middleRight};
    return handles;
}

QRectF CropGeometry::updateCropRect(CropHandle handle, const QRectF& initial, QPointF translation, QSizeF imageSize,
                                    double minCropSize)
{
    if (imageSize.width() <= 0 || imageSize.height() <= 0)
        return initial;
    // On an image shown 400 by 200, a translation of (40, 20) gives 0.1 both ways, so topLeft
    // takes (0, 0, 1, 1) to (0.1, 0.1, 0.9, 0.9).
    const double dx = translation.x() / imageSize.width();
    const double dy = translation.y() / imageSize.height();
    double x = initial.x(), y = initial.y(), w = initial.width(), h = initial.height();
    if (movesLeftSide(handle)) {
        // The width gives up what x gains, which keeps the right side still; the top side works
        // likewise.
        x += dx;
        w -= dx;
    } else if (movesRightSide(handle)) {
        w += dx;
    }
    if (movesTopSide(handle)) {
        y += dy;
        h -= dy;
    } else if (movesBottomSide(handle)) {
        h += dy;
    }
    return clampToUnitSquare(enforceMinimumSize(handle, QRectF(x, y, w, h), initial, minCropSize));
}

QRectF CropGeometry::enforceMinimumSize(CropHandle handle, QRectF rect, const QRectF& initial, double minCropSize)
{
    // Compared with sign, so an edge carried past the opposite one stops short of it.
    if (rect.width() < minCropSize) {
        // setWidth holds the left side, which suits a dragged right side. A dragged left side is
        // measured from the initial right side instead: with x 0.2, width 0.6 and a minimum of
        // 0.1, it stops at x 0.7.
        rect.setWidth(minCropSize);
        if (movesLeftSide(handle))
            rect.moveLeft(initial.x() + initial.width() - minCropSize);
    }
    if (rect.height() < minCropSize) {
        if (movesTopSide(handle))
            rect.moveTop(initial.y() + initial.height() - minCropSize);
        rect.setHeight(minCropSize);
    }
    return rect;
}

QRectF CropGeometry::clampToUnitSquare(QRectF rect)
{
    double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    if (x < 0) {
        // x is negative here, so adding it shortens the width: x -0.1 and width 0.6 become 0 and
        // 0.5.
        w += x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        y = 0;
    }
    if (x + w > 1)
        w = 1 - x;
    if (y + h > 1)
        h = 1 - y;
    return QRectF(x, y, w, h);
}

QRectF CropGeometry::cropFrame(const QRectF& cropRect, QSizeF imageSize)
{
    return QRectF(cropRect.x() * imageSize.width(), cropRect.y() * imageSize.height(),
                  cropRect.width() * imageSize.width(), cropRect.height() * imageSize.height());
}

QPointF CropGeometry::handlePosition(CropHandle handle, const QRectF& frame)
{
    const QPointF centre = frame.center();
    switch (handle) {
    case CropHandle::topLeft: return frame.topLeft();
    case CropHandle::topRight: return QPointF(frame.right(), frame.top());
    case CropHandle::bottomLeft: return QPointF(frame.left(), frame.bottom());
    case CropHandle::bottomRight: return frame.bottomRight();
    case CropHandle::topCenter: return QPointF(centre.x(), frame.top());
    case CropHandle::bottomCenter: return QPointF(centre.x(), frame.bottom());
    case CropHandle::middleLeft: return QPointF(frame.left(), centre.y());
    case CropHandle::middleRight: return QPointF(frame.right(), centre.y());
    }
    // Reached only by a value outside the enumerators.
    return centre;
}

} // namespace ovrin

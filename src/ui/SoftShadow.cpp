#include "ui/SoftShadow.h"

#include <QPainter>
#include <QtWidgets/qtwidgetsglobal.h>

#include <algorithm>
#include <cmath>

// Qt's own blur, exported by Qt Widgets for its drop-shadow effect.
QT_BEGIN_NAMESPACE
extern Q_WIDGETS_EXPORT void qt_blurImage(QPainter* p, QImage& blurImage, qreal radius, bool quality, bool alphaOnly,
                                          int transposed = 0);
QT_END_NAMESPACE

namespace ovrin {

SoftShadow SoftShadow::of(const QImage& picture, const QColor& colour, double radius, Quality quality)
{
    const double ratio = picture.devicePixelRatio();
    // All in device pixels at ratio 1: a painter on an image of another ratio would draw the
    // picture at its logical size, a shrunken copy in the corner.
    QImage pixels = picture;
    pixels.setDevicePixelRatio(1);
    const int margin = int(std::ceil(2 * radius * ratio));
    QImage shape(pixels.size() + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        QPainter painter(&shape);
        painter.drawImage(QPoint(margin, margin), pixels);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(shape.rect(), colour);
    }
    QImage blurred(shape.size(), QImage::Format_ARGB32_Premultiplied);
    blurred.fill(Qt::transparent);
    {
        QPainter painter(&blurred);
        qt_blurImage(&painter, shape, radius * ratio, quality == Quality::fine, false);
    }
    blurred.setDevicePixelRatio(ratio);
    return {blurred, QPointF(-margin / ratio, -margin / ratio)};
}

QRectF SoftShadow::placedOver(const QRectF& at) const
{
    const double scale = at.width() / std::max(1.0, image.width() / image.devicePixelRatio() + 2 * offset.x());
    return {at.topLeft() + offset * scale, image.deviceIndependentSize() * scale};
}

} // namespace ovrin

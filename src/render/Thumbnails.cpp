#include "render/Thumbnails.h"

#include "render/SlideRenderView.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

namespace ovrin {

std::optional<QByteArray> generateThumbnailData(const Presentation& presentation)
{
    const QList<Slide> slides = presentation.allSlides();
    if (slides.isEmpty())
        return std::nullopt;
    const QSize frame(480, 270);
    const qreal pixelRatio = 2;
    QImage image(frame * pixelRatio, QImage::Format_RGB32);
    image.setDevicePixelRatio(pixelRatio);
    // The slide's background covers everything; white only shows if drawing stops short.
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        SlideRenderView::paint(painter, QRectF(QPointF(), frame), slides.first(), presentation.theme);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(80);
    if (!writer.write(image))
        return std::nullopt;
    return bytes;
}

} // namespace ovrin

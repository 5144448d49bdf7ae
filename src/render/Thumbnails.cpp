#include "render/Thumbnails.h"

#include "render/DecodedPictureCache.h"
#include "render/SlideRenderView.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

namespace ovrin {

namespace {

// The pictures of the slide through the shared cache, waited for; notes whether one was not had.
class CachedPictures : public SlideImageSource {
public:
    Picture picture(const QString& imagePath, const QSize& pixels) const override
    {
        if (imagePath.isEmpty())
            return {};
        Picture picture = DecodedPictureCache::shared().decodedNow(imagePath, pixels);
        if (picture.kind == Picture::Kind::pending)
            m_missing = true;
        return picture;
    }
    bool missing() const { return m_missing; }

private:
    mutable bool m_missing = false;
};

} // namespace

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
    CachedPictures pictures;
    {
        QPainter painter(&image);
        SlideRenderView::paint(painter, QRectF(QPointF(), frame), slides.first(), presentation.theme, pictures);
    }
    if (pictures.missing())
        return std::nullopt;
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

#include "render/SlidePictureCache.h"

#include "render/SlideRenderView.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QPainter>
#include <QPointer>
#include <QThread>

#include <algorithm>

namespace ovrin {

SlidePictureCache::SlidePictureCache(qsizetype budgetBytes, QObject* parent)
    : QObject(parent)
{
    m_pictures.setMaxCost(budgetBytes);
    // Leave a core to the GUI thread, and at most a few drawings at once: a thumbnail list
    // scrolled fast asks for many pictures, and each may decode a large photo.
    m_pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount() - 1, 1, 4));
}

SlidePictureCache::~SlidePictureCache()
{
    // A drawing still running posts to this object; wait for it before going.
    m_pool.waitForDone();
}

SlidePictureCache& SlidePictureCache::shared()
{
    return SharedInstance<SlidePictureCache>::get([] { return new SlidePictureCache; });
}

SlidePictureCache::Key SlidePictureCache::keyFor(const Slide& slide, const Theme& theme, QSize pixelSize,
                                                 double devicePixelRatio)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // The id takes no part: a pasted copy of a slide shares its picture.
    QJsonObject slideRecord = slide.toJson();
    slideRecord.remove(QStringLiteral("id"));
    hash.addData(QJsonDocument(slideRecord).toJson(QJsonDocument::Compact));
    hash.addData(QJsonDocument(theme.toJson()).toJson(QJsonDocument::Compact));
    Key key = hash.result();
    key += QByteArray::number(pixelSize.width()) + 'x' + QByteArray::number(pixelSize.height()) + '@'
           + QByteArray::number(devicePixelRatio, 'g', 6);
    return key;
}

std::optional<QImage> SlidePictureCache::picture(const Key& key, const Slide& slide, const Theme& theme, QSize pixelSize,
                                                 double devicePixelRatio)
{
    if (const QImage* kept = m_pictures.object(key))
        return *kept;
    if (pixelSize.isEmpty() || m_drawing.contains(key))
        return std::nullopt;
    m_drawing.insert(key);
    QPointer<SlidePictureCache> self(this);
    m_pool.start([self, key, slide, theme, pixelSize, devicePixelRatio] {
        QImage image = render(slide, theme, pixelSize, devicePixelRatio);
        QMetaObject::invokeMethod(
            self.data(),
            [self, key, image = std::move(image)]() mutable {
                if (!self)
                    return;
                self->m_drawing.remove(key);
                const qsizetype cost = image.sizeInBytes();
                // A picture larger than the whole budget is not kept; it is drawn again when asked.
                if (cost <= self->m_pictures.maxCost())
                    self->m_pictures.insert(key, new QImage(std::move(image)), cost);
                Q_EMIT self->pictureReady(key);
            },
            Qt::QueuedConnection);
    });
    return std::nullopt;
}

QImage SlidePictureCache::render(const Slide& slide, const Theme& theme, QSize pixelSize, double devicePixelRatio)
{
    QImage image(pixelSize, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    SlideRenderView::paint(painter, QRectF(QPointF(), QSizeF(pixelSize) / devicePixelRatio), slide, theme);
    return image;
}

} // namespace ovrin

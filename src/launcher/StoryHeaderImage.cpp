/*
 * Draws a named picture with rounded corners and derives its height from its width. The static
 * functions do the work for any painter; the widget's overrides only pass in its own name, corners
 * and pixmap cache. Layout and painting use separate caches: natural sizes are shared by name,
 * scaled pixmaps belong to the caller.
 */
#include "launcher/StoryHeaderImage.h"

#include "platform/NamedColors.h"
#include "platform/NamedImages.h"
#include "platform/PixelRatio.h"
#include "ui/ContinuousCorners.h"

#include <QPainter>

namespace ovrin {

namespace {

// Loads an image at most once per name to learn its size. A failed load is remembered too, as 5 by
// 3, so a width of 300 then gives a height of 180.
QSizeF naturalSize(const QString& imageName)
{
    // The artwork's own size; an unknown name keeps the common proportions.
    static QHash<QString, QSizeF> sizes;
    auto it = sizes.find(imageName);
    if (it == sizes.end()) {
        const std::optional<QImage> image = NamedImages::image(imageName);
        const QSizeF size = image && !image->isNull() ? QSizeF(image->size()) : QSizeF(5, 3);
        it = sizes.insert(imageName, size);
    }
    return *it;
}

} // namespace

StoryHeaderImage::StoryHeaderImage(const QString& imageName, Corners corners, QWidget* parent)
    : QWidget(parent), m_imageName(imageName), m_corners(corners)
{
    setObjectName(QStringLiteral("storyHeaderImage"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Layouts consult heightForWidth only when the policy carries this flag.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int StoryHeaderImage::heightFor(const QString& imageName, int width)
{
    const QSizeF size = naturalSize(imageName);
    // The check avoids dividing by a zero width.
    return size.width() > 0 ? qRound(width * size.height() / size.width()) : 0;
}

void StoryHeaderImage::paint(QPainter& painter, const QRect& rect, const QString& imageName, Corners corners,
                             QPixmap& cache)
{
    const double ratio = pixelRatioOf(painter);
    // The cache is compared in device pixels: 300 by 180 at ratio 2 needs 600 by 360. The image
    // name is not compared, so one cache must serve one name.
    if (cache.isNull() || cache.size() != rect.size() * ratio) {
        cache = NamedImages::pixmap(imageName, rect.size(), ratio).value_or(QPixmap());
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape = ContinuousCorners::roundedRect(rect, cornerRadius);
    if (corners == Corners::top) {
        // Square bottom corners: the lower half is a plain rectangle.
        QPainterPath lower;
        // The integer centre rounds down, so the extra 1 makes up for it: at top 0 and height 180
        // the centre is 89, and 89 + 91 reaches 180.
        lower.addRect(QRectF(rect.left(), rect.center().y(), rect.width(), rect.height() / 2.0 + 1));
        shape = shape.united(lower);
    }
    painter.setClipPath(shape);
    if (cache.isNull())
        painter.fillRect(rect, NamedColors::gray());
    else
        painter.drawPixmap(rect.topLeft(), cache);
    // Takes the clip and render hint off again, so the caller's later drawing is unaffected.
    painter.restore();
}

int StoryHeaderImage::heightForWidth(int width) const { return heightFor(m_imageName, width); }

QSize StoryHeaderImage::sizeHint() const { return QSize(300, heightFor(m_imageName, 300)); }

void StoryHeaderImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, rect(), m_imageName, m_corners, m_cache);
}

} // namespace ovrin

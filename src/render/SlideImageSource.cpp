/*
 * Turns an image path into something to draw: a decoded picture, or a placeholder. Paths that
 * begin with a slash go to ImageDecoder once they pass the images folder check; other names go to
 * the application's lookup. Both routes limit the image to the size asked for and never enlarge
 * it, while reporting the picture's own size for placement. The lookup is shared state read
 * without a lock, so it must be set before other threads start loading.
 */
#include "render/SlideImageSource.h"

#include "pictures/ImageDecoder.h"
#include "document/ImagePickerService.h"

#include <algorithm>
#include <cmath>

namespace ovrin {

namespace {

SlideImageSource::NamedImages& namedImages()
{
    // Built on first use, so it exists whatever order the program's static objects are set up in.
    static SlideImageSource::NamedImages lookup;
    return lookup;
}

std::optional<QImage> namedImage(const QString& name)
{
    // Calling an empty std::function throws, so an unset lookup is answered as not found.
    std::optional<QImage> named = namedImages() ? namedImages()(name) : std::nullopt;
    // A null image counts as not found too, so callers can rely on the image having a size.
    if (!named || named->isNull())
        return std::nullopt;
    return named;
}

// The size to decode at: what is asked for, never larger than the picture's own.
QSize decodingSize(const QSize& own, const SlideImageSource::DecodedSize& decodedSize)
{
    if (!decodedSize)
        return own;
    const QSize asked = decodedSize(own);
    // An unusable answer falls back to the own size. Width and height are capped separately: 800 x
    // 600 asked of a 400 x 300 picture gives 400 x 300.
    return asked.isValid() && !asked.isEmpty() ? asked.boundedTo(own) : own;
}

// The placeholder of a picture of the images folder that does not decode at `size`, saying why.
SlideImageSource::Picture unshown(const QString& path, const QSize& size)
{
    using Picture = SlideImageSource::Picture;
    switch (ImageDecoder::whyNotShown(path, size)) {
    case ImageDecoder::Unshown::tooLarge: return {Picture::Kind::unshown, {}, {}, QStringLiteral("Picture too large to show")};
    case ImageDecoder::Unshown::unknownKind: return {Picture::Kind::unshown, {}, {}, QStringLiteral("Picture of an unknown kind")};
    case ImageDecoder::Unshown::damaged: return {Picture::Kind::unshown, {}, {}, QStringLiteral("Picture damaged")};
    case ImageDecoder::Unshown::tookTooLong:
        // The last value sets `passing`, here and for a missing decoder, which makes ShownPictures
        // forget the picture later and ask again.
        return {Picture::Kind::unshown, {}, {}, QStringLiteral("Picture took too long to show"), true};
    case ImageDecoder::Unshown::noDecoder:
        return {Picture::Kind::unshown, {}, {}, QStringLiteral("Pictures can\u2019t be shown now"), true};
    case ImageDecoder::Unshown::unreadable: break;
    }
    return {Picture::Kind::unshown, {}, {}, QStringLiteral("Picture can\u2019t be read")};
}

} // namespace

SlideImageSource::Picture SlideImageSource::picture(const QString& imagePath, const QSize& pixels) const
{
    return load(imagePath, fittingIn(pixels));
}

SlideImageSource::DecodedSize SlideImageSource::fittingIn(const QSize& pixels)
{
    // An empty function, which load takes to mean the picture's own size.
    if (pixels.isEmpty())
        return {};
    return [pixels](const QSize& own) {
        // Also keeps the divisions below from dividing by zero.
        if (own.isEmpty())
            return own;
        // The tighter side decides: 4000 x 3000 into 960 x 960 gives a scale of 0.24 and so 960 x
        // 720.
        const double scale = std::min(double(pixels.width()) / own.width(), double(pixels.height()) / own.height());
        // The small subtraction keeps floating-point noise from rounding a whole result up by one
        // pixel. Neither side drops below 1: 10000 x 2 into 100 x 100 gives 100 x 1.
        return QSize(std::max(1, int(std::ceil(own.width() * scale - 1e-6))),
                     std::max(1, int(std::ceil(own.height() * scale - 1e-6))));
    };
}

SlideImageSource::Picture SlideImageSource::load(const QString& imagePath, const DecodedSize& decodedSize)
{
    using Kind = Picture::Kind;
    if (imagePath.isEmpty())
        return {};
    if (imagePath.startsWith(u'/')) {
        // Comes before the header is read, so a path outside the folder does not reach the
        // decoder.
        if (!ImagePickerService::isInImagesFolder(imagePath))
            return {Kind::placeholder, {}, {}};
        // The header is read only when a size limit needs it; otherwise the decoder is given an
        // invalid size.
        const std::optional<QSize> own = decodedSize ? ImageDecoder::sizeOfFile(imagePath) : std::nullopt;
        const QSize size = own ? decodingSize(*own, decodedSize) : QSize();
        std::optional<QImage> image = ImageDecoder::decodeFile(imagePath, size);
        if (!image)
            return unshown(imagePath, size);
        // A header that told another shape than the picture has is not believed.
        const bool sameShape = own && std::abs(double(own->width()) / own->height()
                                               - double(image->width()) / image->height()) < 0.01;
        // Without a believed own size the empty one makes placedSize use the image's. A header
        // saying 400 x 300 matches a 200 x 150 image but not a 150 x 200 one.
        return {Kind::image, std::move(*image), sameShape ? *own : QSize()};
    }
    std::optional<QImage> named = namedImage(imagePath);
    if (!named)
        return {Kind::placeholder, {}, {}};
    const QSize own = named->size();
    const QSize size = decodingSize(own, decodedSize);
    // decodedSize has already settled the proportions, so the image is scaled to exactly that
    // size.
    if (size != own)
        named = named->scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return {Kind::image, std::move(*named), own};
}

// Follows the same path rules as load, so a size is not given for a file that load would refuse.
std::optional<QSize> SlideImageSource::ownSize(const QString& imagePath)
{
    if (imagePath.isEmpty())
        return std::nullopt;
    if (imagePath.startsWith(u'/'))
        return ImagePickerService::isInImagesFolder(imagePath) ? ImageDecoder::sizeOfFile(imagePath) : std::nullopt;
    const std::optional<QImage> named = namedImage(imagePath);
    return named ? std::optional(named->size()) : std::nullopt;
}

void SlideImageSource::setNamedImages(NamedImages lookup) { namedImages() = std::move(lookup); }

} // namespace ovrin

#include "render/SlideImageSource.h"

#include "document/ImageDecoder.h"
#include "document/ImagePickerService.h"

namespace ovrin {

namespace {

SlideImageSource::NamedImages& namedImages()
{
    static SlideImageSource::NamedImages lookup;
    return lookup;
}

} // namespace

SlideImageSource::Picture SlideImageSource::picture(const QString& imagePath) const
{
    using Kind = Picture::Kind;
    if (imagePath.isEmpty())
        return {};
    if (imagePath.startsWith(u'/')) {
        if (!ImagePickerService::isInImagesFolder(imagePath))
            return {Kind::placeholder, {}};
        std::optional<QImage> image = decodeFile(imagePath);
        if (!image)
            return {};
        return {Kind::image, std::move(*image)};
    }
    std::optional<QImage> named = namedImages() ? namedImages()(imagePath) : std::nullopt;
    if (!named || named->isNull())
        return {Kind::placeholder, {}};
    return {Kind::image, std::move(*named)};
}

void SlideImageSource::setNamedImages(NamedImages lookup) { namedImages() = std::move(lookup); }

std::optional<QImage> SlideImageSource::decodeFile(const QString& path) const { return ImageDecoder::decodeFile(path); }

} // namespace ovrin

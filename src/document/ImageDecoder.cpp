#include "document/ImageDecoder.h"

#include "platform/OnDemandLibrary.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <libheif/heif.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace ovrin::ImageDecoder {

namespace {

// libheif is opened on first use: linked, it and its codecs would be loaded at every start.
struct LibHeif {
    OnDemandLibrary library{OVRIN_LIBHEIF_SONAME};
    OVRIN_ON_DEMAND_FUNCTION(library, heif_check_filetype);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_context_alloc);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_context_free);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_context_read_from_memory_without_copy);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_context_get_primary_image_handle);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_image_handle_release);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_decode_image);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_image_release);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_image_get_plane_readonly);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_image_get_width);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_image_get_height);
};

// None when the library cannot be opened: HEIF pictures then do not decode.
const LibHeif* libheif()
{
    static const LibHeif loaded;
    return loaded.library.isComplete() ? &loaded : nullptr;
}

bool isHeif(const QByteArray& bytes)
{
    // A HEIF file starts with its file-type box; anything else is no HEIF, told without libheif.
    if (bytes.size() < 12 || bytes.mid(4, 4) != "ftyp")
        return false;
    const LibHeif* heif = libheif();
    if (!heif)
        return false;
    const heif_filetype_result kind =
        heif->heif_check_filetype(reinterpret_cast<const uint8_t*>(bytes.constData()), int(qMin<qsizetype>(bytes.size(), 64)));
    return kind == heif_filetype_yes_supported || kind == heif_filetype_maybe;
}

std::optional<QImage> decodeHeif(const QByteArray& bytes)
{
    const LibHeif* heif = libheif();
    std::unique_ptr<heif_context, decltype(heif->heif_context_free)> context(heif->heif_context_alloc(), heif->heif_context_free);
    if (!context)
        return std::nullopt;
    if (heif->heif_context_read_from_memory_without_copy(context.get(), bytes.constData(), size_t(bytes.size()), nullptr).code
        != heif_error_Ok)
        return std::nullopt;
    heif_image_handle* rawHandle = nullptr;
    if (heif->heif_context_get_primary_image_handle(context.get(), &rawHandle).code != heif_error_Ok)
        return std::nullopt;
    std::unique_ptr<heif_image_handle, decltype(heif->heif_image_handle_release)> handle(rawHandle, heif->heif_image_handle_release);
    heif_image* rawImage = nullptr;
    if (heif->heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code
        != heif_error_Ok)
        return std::nullopt;
    std::unique_ptr<heif_image, decltype(heif->heif_image_release)> image(rawImage, heif->heif_image_release);
    int stride = 0;
    const uint8_t* pixels = heif->heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int width = heif->heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif->heif_image_get_height(image.get(), heif_channel_interleaved);
    if (!pixels || width <= 0 || height <= 0)
        return std::nullopt;
    QImage result = QImage(pixels, width, height, stride, QImage::Format_RGBA8888).copy();
    if (result.isNull())
        return std::nullopt;
    return result;
}

} // namespace

std::optional<QImage> decode(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return std::nullopt;
    if (isHeif(bytes))
        return decodeHeif(bytes);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

std::optional<QImage> decodeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return decode(file.readAll());
}

std::optional<QImage> decodeFile(const QString& path, const QSize& covering)
{
    if (covering.isEmpty())
        return decodeFile(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The smallest size in the picture's proportions that covers `covering`; `raw` is the
    // picture as stored, before its orientation is applied.
    const auto coveringSize = [&covering](QSize raw, bool turned) -> std::optional<QSize> {
        const QSize wanted = turned ? covering.transposed() : covering;
        const double scale = std::max(double(wanted.width()) / raw.width(), double(wanted.height()) / raw.height());
        if (raw.isEmpty() || scale >= 1)
            return std::nullopt;
        return QSize(std::max(1, int(std::ceil(raw.width() * scale))), std::max(1, int(std::ceil(raw.height() * scale))));
    };
    if (isHeif(file.peek(64))) {
        std::optional<QImage> image = decode(file.readAll());
        if (const std::optional<QSize> size = image ? coveringSize(image->size(), false) : std::nullopt)
            *image = image->scaled(*size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return image;
    }
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    if (const std::optional<QSize> size = coveringSize(reader.size(), turned))
        reader.setScaledSize(*size);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

std::optional<ImageKind> kindOf(const QByteArray& bytes)
{
    if (isHeif(bytes))
        return ImageKind::heic;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader::imageFormat(&buffer).toLower();
    static const struct {
        const char* format;
        ImageKind kind;
    } table[] = {
        {"jpeg", ImageKind::jpeg}, {"jpg", ImageKind::jpeg}, {"png", ImageKind::png},   {"gif", ImageKind::gif},
        {"bmp", ImageKind::bmp},   {"tiff", ImageKind::tiff}, {"tif", ImageKind::tiff}, {"webp", ImageKind::webp},
    };
    for (const auto& row : table) {
        if (format == row.format)
            return row.kind;
    }
    return std::nullopt;
}

std::optional<ImageKind> kindOfFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return kindOf(file.read(64));
}

} // namespace ovrin::ImageDecoder

#include "document/ImageDecoder.h"

#include "platform/FileAccess.h"
#include "platform/Log.h"
#include "platform/OnDemandLibrary.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <libheif/heif.h>

#include <algorithm>
#include <limits>
#include <memory>

#include <unistd.h>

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
    OVRIN_ON_DEMAND_FUNCTION(library, heif_image_handle_get_width);
    OVRIN_ON_DEMAND_FUNCTION(library, heif_image_handle_get_height);
};

// None when the library cannot be opened: HEIF pictures then do not decode, which is said
// once, with the reason.
const LibHeif* libheif()
{
    static const LibHeif* const usable = []() -> const LibHeif* {
        static const LibHeif loaded;
        if (loaded.library.isComplete())
            return &loaded;
        logLine(QStringLiteral("HEIC pictures cannot be read: %1").arg(loaded.library.errorString()));
        return nullptr;
    }();
    return usable;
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

bool isWithinPixelLimit(const QSize& declared)
{
    return declared.width() > 0 && declared.height() > 0
        && qint64(declared.width()) * qint64(declared.height()) <= maximumPixels();
}

using HeifContext = std::unique_ptr<heif_context, decltype(&heif_context_free)>;
using HeifHandle = std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)>;

// The primary picture of a HEIF file in memory, which the context reads without copying it: the
// bytes must outlive the context.
std::optional<std::pair<HeifContext, HeifHandle>> heifPrimary(const QByteArray& bytes)
{
    const LibHeif* heif = libheif();
    HeifContext context(heif->heif_context_alloc(), heif->heif_context_free);
    if (!context)
        return std::nullopt;
    const heif_error read =
        heif->heif_context_read_from_memory_without_copy(context.get(), bytes.constData(), size_t(bytes.size()), nullptr);
    if (read.code != heif_error_Ok)
        return std::nullopt;
    heif_image_handle* rawHandle = nullptr;
    if (heif->heif_context_get_primary_image_handle(context.get(), &rawHandle).code != heif_error_Ok)
        return std::nullopt;
    return std::pair(std::move(context), HeifHandle(rawHandle, heif->heif_image_handle_release));
}

std::optional<QImage> decodeHeif(const QByteArray& bytes, const QSize& size)
{
    const LibHeif* heif = libheif();
    const std::optional<std::pair<HeifContext, HeifHandle>> primary = heifPrimary(bytes);
    if (!primary)
        return std::nullopt;
    const HeifHandle& handle = primary->second;
    // A grid of one small tile named again and again declares any size in a few bytes.
    if (!isWithinPixelLimit(QSize(heif->heif_image_handle_get_width(handle.get()),
                                  heif->heif_image_handle_get_height(handle.get()))))
        return std::nullopt;
    heif_image* rawImage = nullptr;
    if (heif->heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code
        != heif_error_Ok)
        return std::nullopt;
    std::unique_ptr<heif_image, decltype(&heif_image_release)> image(rawImage, heif->heif_image_release);
    int stride = 0;
    const uint8_t* pixels = heif->heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int width = heif->heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif->heif_image_get_height(image.get(), heif_channel_interleaved);
    if (!pixels || width <= 0 || height <= 0)
        return std::nullopt;
    // Scaled straight from libheif's planes: no second whole-size copy.
    const QImage planes(pixels, width, height, stride, QImage::Format_RGBA8888);
    QImage result = size.isValid() && planes.size() != size
                        ? planes.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        : planes.copy();
    if (result.isNull())
        return std::nullopt;
    return result;
}

// The name of Qt's reader for a kind; HEIF is read by libheif.
QByteArray qtFormat(ImageKind kind)
{
    switch (kind) {
    case ImageKind::jpeg: return "jpeg";
    case ImageKind::png: return "png";
    case ImageKind::gif: return "gif";
    case ImageKind::bmp: return "bmp";
    case ImageKind::tiff: return "tiff";
    case ImageKind::webp: return "webp";
    case ImageKind::heic: break;
    }
    return {};
}

// Sets the reader to the kind the picture's first bytes were found to be, and to that kind
// alone: never the reader that a name or another reader's guess would choose (an SVG reader
// draws files from elsewhere).
void readOnlyAs(QImageReader& reader, ImageKind kind)
{
    reader.setFormat(qtFormat(kind));
    reader.setAutoDetectImageFormat(false);
}

bool turnsSideways(QImageIOHandler::Transformations transformation)
{
    return transformation.testFlag(QImageIOHandler::TransformationRotate90);
}

// Whether what the reader's header declares is held to the one limit of pixels, and to the bytes
// Qt allows for a picture in the format it decodes to, so that the reader never warns of it. A
// reader that cannot tell the size before decoding is held by Qt's own limit.
bool fitsLimits(QImageReader& reader)
{
    const QSize declared = reader.size();
    if (!declared.isValid())
        return true;
    if (!isWithinPixelLimit(declared))
        return false;
    const qint64 limit = qint64(QImageReader::allocationLimit()) << 20;
    const QImage::Format format = reader.imageFormat();
    const qint64 bytesPerPixel =
        format == QImage::Format_Invalid ? 4 : std::max<qint64>(4, QImage::toPixelFormat(format).bitsPerPixel() / 8);
    return limit <= 0 || qint64(declared.width()) * declared.height() * bytesPerPixel <= limit;
}

// The largest size of `own`'s proportions within `bound`, never larger than `own`.
QSize within(const QSize& own, const QSize& bound)
{
    if (own.isEmpty() || bound.isEmpty() || (own.width() <= bound.width() && own.height() <= bound.height()))
        return own;
    const QSize fitted = own.scaled(bound, Qt::KeepAspectRatio);
    return QSize(std::max(1, fitted.width()), std::max(1, fitted.height()));
}

// Decodes `device`, whose first bytes tell `kind`, at `size` when valid, else (when valid) within
// `bound`.
std::optional<QImage> decodeWithQt(QIODevice* device, ImageKind kind, const QSize& size, const QSize& bound = QSize())
{
    QImageReader reader(device);
    readOnlyAs(reader, kind);
    // Held to the limits by what the header declares, whatever the size asked for.
    if (!fitsLimits(reader))
        return std::nullopt;
    reader.setAutoTransform(true);
    const bool sideways = turnsSideways(reader.transformation());
    QSize wanted = size;
    if (!wanted.isValid() && bound.isValid() && reader.size().isValid()) {
        const QSize upright = sideways ? reader.size().transposed() : reader.size();
        wanted = within(upright, bound);
    }
    // The reader scales before it turns the picture upright.
    const QSize scaled = wanted.isValid() && sideways ? wanted.transposed() : wanted;
    if (scaled.isValid())
        reader.setScaledSize(scaled);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

// How many first bytes tell a picture's kind.
constexpr qint64 kHeaderSize = 64;

// The picture file at `path` open for reading; none for what is no regular file (a pipe would
// hold the open until written to) or cannot be opened.
std::unique_ptr<QFile> openPicture(const QString& path)
{
    int fd = -1;
    try {
        fd = FileAccess::openRegularFile(path);
    } catch (const Error&) {
        return nullptr;
    }
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
    return file;
}

} // namespace

qint64 maximumPixels()
{
    // Qt's limit is in megabytes, and none at all when it is 0.
    const qint64 megabytes = QImageReader::allocationLimit();
    return megabytes > 0 ? megabytes * 1024 * 1024 / 4 : std::numeric_limits<qint64>::max();
}

std::optional<QImage> decode(const QByteArray& bytes, const QSize& size)
{
    const std::optional<ImageKind> kind = kindOf(bytes.left(kHeaderSize));
    if (!kind)
        return std::nullopt;
    if (*kind == ImageKind::heic)
        return decodeHeif(bytes, size);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return decodeWithQt(&buffer, *kind, size);
}

namespace {

// The picture of the file at `size` or, with a `bound`, scaled to lie within it.
std::optional<QImage> decodeFileAt(const QString& path, const QSize& size, const QSize& bound)
{
    const std::unique_ptr<QFile> file = openPicture(path);
    if (!file)
        return std::nullopt;
    const std::optional<ImageKind> kind = kindOf(file->peek(kHeaderSize));
    if (!kind)
        return std::nullopt;
    if (*kind == ImageKind::heic)
        return bound.isValid() ? decodeWithin(file->readAll(), bound) : decodeHeif(file->readAll(), size);
    return decodeWithQt(file.get(), *kind, size, bound);
}

} // namespace

std::optional<QImage> decodeFile(const QString& path, const QSize& size)
{
    return decodeFileAt(path, size, QSize());
}

std::optional<QImage> decodeWithin(const QByteArray& bytes, const QSize& bound)
{
    const std::optional<ImageKind> kind = kindOf(bytes.left(kHeaderSize));
    if (!kind)
        return std::nullopt;
    if (*kind == ImageKind::heic) {
        std::optional<QImage> image = decodeHeif(bytes, QSize());
        if (image && within(image->size(), bound) != image->size())
            *image = image->scaled(within(image->size(), bound), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return image;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return decodeWithQt(&buffer, *kind, QSize(), bound);
}

std::optional<QImage> decodeFileWithin(const QString& path, const QSize& bound)
{
    return decodeFileAt(path, QSize(), bound);
}

std::optional<QSize> sizeOfFile(const QString& path)
{
    const std::unique_ptr<QFile> file = openPicture(path);
    if (!file)
        return std::nullopt;
    const std::optional<ImageKind> kind = kindOf(file->peek(kHeaderSize));
    if (!kind)
        return std::nullopt;
    if (*kind == ImageKind::heic) {
        const QByteArray bytes = file->readAll();
        const std::optional<std::pair<HeifContext, HeifHandle>> primary = heifPrimary(bytes);
        if (!primary)
            return std::nullopt;
        // The size with the file's own turns applied, as libheif decodes it.
        const LibHeif* heif = libheif();
        const QSize size(heif->heif_image_handle_get_width(primary->second.get()),
                         heif->heif_image_handle_get_height(primary->second.get()));
        return size.isEmpty() ? std::nullopt : std::optional(size);
    }
    QImageReader reader(file.get());
    readOnlyAs(reader, *kind);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return std::nullopt;
    return turnsSideways(reader.transformation()) ? size.transposed() : size;
}

Unshown whyNotShown(const QString& path)
{
    const std::unique_ptr<QFile> file = openPicture(path);
    if (!file)
        return Unshown::unreadable;
    const std::optional<ImageKind> kind = kindOf(file->peek(kHeaderSize));
    if (!kind)
        return Unshown::unknownKind;
    if (*kind == ImageKind::heic) {
        if (const std::optional<QSize> size = sizeOfFile(path); size && !isWithinPixelLimit(*size))
            return Unshown::tooLarge;
    } else {
        QImageReader reader(file.get());
        readOnlyAs(reader, *kind);
        if (!fitsLimits(reader))
            return Unshown::tooLarge;
    }
    return Unshown::damaged;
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
    const std::unique_ptr<QFile> file = openPicture(path);
    if (!file)
        return std::nullopt;
    return kindOf(file->read(kHeaderSize));
}

} // namespace ovrin::ImageDecoder

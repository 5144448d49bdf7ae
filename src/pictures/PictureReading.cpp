#include "pictures/PictureReading.h"

#include "pictures/HeifReader.h"
#include "pictures/JpegReader.h"
#include "pictures/PngReader.h"
#include "platform/FileAccess.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <limits>
#include <memory>

#include <unistd.h>

namespace ovrin::PictureReading {

namespace {

// The name of Qt's reader for a kind that Qt reads.
QByteArray qtFormat(ImageKind kind)
{
    switch (kind) {
    case ImageKind::gif: return "gif";
    case ImageKind::bmp: return "bmp";
    case ImageKind::tiff: return "tiff";
    case ImageKind::webp: return "webp";
    case ImageKind::jpeg: return "jpeg";
    case ImageKind::png: return "png";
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

// GIF, BMP, TIFF and WebP through Qt's readers, which hold the picture whole in the format they
// decode to and refuse, with a warning, one past Qt's allocation limit: such a picture is
// refused here first, by the size its header declares.
class QtReader : public PictureReader {
public:
    QtReader(QIODevice* device, ImageKind kind) : m_reader(device)
    {
        // A GIF's frames are drawn on its logical screen, which Qt's reader makes whole whatever
        // the frames cover: that is what it holds, read from the header here.
        if (kind == ImageKind::gif) {
            const QByteArray header = device->peek(10);
            if (header.size() == 10)
                m_screen = QSize(quint8(header[6]) | quint8(header[7]) << 8, quint8(header[8]) | quint8(header[9]) << 8);
        }
        readOnlyAs(m_reader, kind);
        m_declared = m_reader.size();
        m_turn = m_reader.transformation();
    }

    QSize size() const override
    {
        if (!m_declared.isValid() || m_declared.isEmpty())
            return {};
        return m_turn.testFlag(QImageIOHandler::TransformationRotate90) ? m_declared.transposed() : m_declared;
    }

    qint64 bytesToDecode(const QSize& size) const override
    {
        const QImage::Format format = const_cast<QImageReader&>(m_reader).imageFormat();
        const qint64 bytesPerPixel =
            format == QImage::Format_Invalid ? 4 : std::max<qint64>(4, QImage::toPixelFormat(format).bitsPerPixel() / 8);
        const qint64 whole = qint64(m_declared.width()) * m_declared.height() * bytesPerPixel;
        const qint64 limit = qint64(QImageReader::allocationLimit()) << 20;
        if (limit > 0 && whole > limit)
            return std::numeric_limits<qint64>::max();
        // A GIF's frames are drawn on the whole of its screen, however little of it they cover.
        const qint64 screen = qint64(m_screen.width()) * m_screen.height() * 4;
        if (limit > 0 && screen > limit)
            return std::numeric_limits<qint64>::max();
        return std::max(whole, screen) + bytesToFinish(m_declared, size, m_turn);
    }

    std::optional<QImage> read(const QSize& size) override
    {
        m_reader.setAutoTransform(true);
        // The reader scales before it turns the picture upright.
        const QSize stored = m_turn.testFlag(QImageIOHandler::TransformationRotate90) ? size.transposed() : size;
        if (stored != m_declared)
            m_reader.setScaledSize(stored);
        QImage image = m_reader.read();
        if (image.isNull())
            return std::nullopt;
        return image;
    }

private:
    QImageReader m_reader;
    // A GIF's logical screen; empty for the other kinds.
    QSize m_screen;
    QSize m_declared;
    QImageIOHandler::Transformations m_turn;
};

// The reader of a picture of `kind` on `device`.
std::unique_ptr<PictureReader> readerFor(ImageKind kind, QIODevice* device)
{
    switch (kind) {
    case ImageKind::jpeg: return std::make_unique<JpegReader>(device);
    case ImageKind::png: return std::make_unique<PngReader>(device);
    case ImageKind::heic: return std::make_unique<HeifReader>(device);
    case ImageKind::gif:
    case ImageKind::bmp:
    case ImageKind::tiff:
    case ImageKind::webp: break;
    }
    return std::make_unique<QtReader>(device, kind);
}

// The largest size of `own`'s proportions within `bound`, never larger than `own`.
QSize within(const QSize& own, const QSize& bound)
{
    if (own.isEmpty() || bound.isEmpty() || (own.width() <= bound.width() && own.height() <= bound.height()))
        return own;
    const QSize fitted = own.scaled(bound, Qt::KeepAspectRatio);
    return QSize(std::max(1, fitted.width()), std::max(1, fitted.height()));
}

// The size a decode makes: `size` where it is given, else the largest within `bound` where that
// is given, else the picture's own.
QSize sizeToDecode(const QSize& own, const QSize& size, const QSize& bound)
{
    if (size.isValid() && !size.isEmpty())
        return size;
    return bound.isValid() ? within(own, bound) : own;
}

bool isWithinLimits(const PictureReader& reader, const QSize& size)
{
    return qint64(size.width()) * size.height() <= maximumPixels() && reader.bytesToDecode(size) <= maximumDecodingBytes();
}

// How many first bytes tell a picture's kind.
constexpr qint64 kHeaderSize = 64;

// The picture on `device` at `size`, else within `bound`.
std::optional<QImage> decodeFrom(QIODevice* device, const QSize& size, const QSize& bound)
{
    const std::optional<ImageKind> kind = kindOf(device->peek(kHeaderSize));
    if (!kind)
        return std::nullopt;
    const std::unique_ptr<PictureReader> reader = readerFor(*kind, device);
    const QSize own = reader->size();
    if (own.isEmpty())
        return std::nullopt;
    const QSize wanted = sizeToDecode(own, size, bound);
    if (!isWithinLimits(*reader, wanted))
        return std::nullopt;
    std::optional<QImage> image = reader->read(wanted);
    // What is asked is what is given, whatever a library made (Qt's GIF reader makes the whole of
    // its logical screen, however small its frame): Ovrin refuses any other size.
    if (image && image->size() != wanted)
        image = image->scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

std::optional<QImage> decodeBytes(const QByteArray& bytes, const QSize& size, const QSize& bound)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return decodeFrom(&buffer, size, bound);
}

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

std::optional<QImage> decodeFileAt(const QString& path, const QSize& size, const QSize& bound)
{
    const std::unique_ptr<QFile> file = openPicture(path);
    if (!file)
        return std::nullopt;
    return decodeFrom(file.get(), size, bound);
}

// The reader of the picture file at `path`, its header read; none when the file cannot be read
// or is no picture.
std::unique_ptr<PictureReader> readerOfFile(QFile& file)
{
    const std::optional<ImageKind> kind = kindOf(file.peek(kHeaderSize));
    if (!kind)
        return nullptr;
    return readerFor(*kind, &file);
}

} // namespace

void loadReaders()
{
    HeifReader::isAvailable();
    // Telling a kind by its first bytes asks every plugin of Qt's (kindOf): bytes none knows load
    // them all.
    QBuffer unknown;
    unknown.setData(QByteArray(kHeaderSize, '\x7f'));
    unknown.open(QIODevice::ReadOnly);
    (void)QImageReader::imageFormat(&unknown);
    for (const ImageKind kind : {ImageKind::gif, ImageKind::bmp, ImageKind::tiff, ImageKind::webp}) {
        // Asking whether it can read makes the reader itself, which loads its plugin.
        QBuffer nothing;
        nothing.open(QIODevice::ReadOnly);
        QImageReader reader(&nothing);
        readOnlyAs(reader, kind);
        reader.canRead();
    }
}

void holdAllocationLimit()
{
    // Qt reads its variable the first time its limit is asked for and then holds it above any
    // limit set: taken out before that, the one set here is the limit.
    qunsetenv("QT_IMAGEIO_MAXALLOC");
    QImageReader::setAllocationLimit(kAllocationLimitMegabytes);
}

qint64 maximumPixels()
{
    // Four bytes a pixel: Qt's readers hold any format to as much. Never Qt's own limit as this
    // process has it, which its environment may set otherwise than the other side's.
    return qint64(kAllocationLimitMegabytes) * 1024 * 1024 / 4;
}

qint64 maximumDecodingBytes()
{
    // A few hundred MiB: the coefficients of a progressive photo of 61 MP in full colour, an
    // interlaced PNG of 90 MP, a HEIF picture of 200 MP in 4:2:0 that is not a grid of tiles.
    return qint64(384) << 20;
}

std::optional<QImage> decode(const QByteArray& bytes, const QSize& size)
{
    return decodeBytes(bytes, size, QSize());
}

std::optional<QImage> decodeFile(const QString& path, const QSize& size)
{
    return decodeFileAt(path, size, QSize());
}

std::optional<QImage> decodeWithin(const QByteArray& bytes, const QSize& bound)
{
    return decodeBytes(bytes, QSize(), bound);
}

std::optional<QImage> decodeFileWithin(const QString& path, const QSize& bound)
{
    return decodeFileAt(path, QSize(), bound);
}

std::optional<QSize> sizeOfFile(const QString& path)
{
    const std::unique_ptr<QFile> file = openPicture(path);
    return file ? sizeOf(*file) : std::nullopt;
}

std::optional<qint64> decodingBytesOfFile(const QString& path, const QSize& size)
{
    const std::unique_ptr<QFile> file = openPicture(path);
    return file ? decodingBytesOf(*file, size) : std::nullopt;
}

Unshown whyNotShown(const QString& path, const QSize& size)
{
    const std::unique_ptr<QFile> file = openPicture(path);
    if (!file)
        return Unshown::unreadable;
    return whyNotShownOf(*file, size);
}

std::optional<QImage> decodeOpen(QFile& file, const QSize& size, const QSize& bound)
{
    return decodeFrom(&file, size, bound);
}

std::optional<QSize> sizeOf(QFile& file)
{
    const std::unique_ptr<PictureReader> reader = readerOfFile(file);
    if (!reader || reader->size().isEmpty())
        return std::nullopt;
    return reader->size();
}

std::optional<qint64> decodingBytesOf(QFile& file, const QSize& size)
{
    const std::unique_ptr<PictureReader> reader = readerOfFile(file);
    if (!reader || reader->size().isEmpty())
        return std::nullopt;
    return reader->bytesToDecode(sizeToDecode(reader->size(), size, QSize()));
}

Unshown whyNotShownOf(QFile& file, const QSize& size)
{
    const std::unique_ptr<PictureReader> reader = readerOfFile(file);
    if (!reader)
        return Unshown::unknownKind;
    if (!reader->size().isEmpty() && !isWithinLimits(*reader, sizeToDecode(reader->size(), size, QSize())))
        return Unshown::tooLarge;
    return Unshown::damaged;
}

std::optional<ImageKind> kindOf(const QByteArray& bytes)
{
    if (HeifReader::isHeif(bytes))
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

} // namespace ovrin::PictureReading

// The readers' own limits, the same on both sides of the decoder process.
namespace ovrin::ImageDecoder {

void holdAllocationLimit() { PictureReading::holdAllocationLimit(); }

qint64 maximumPixels() { return PictureReading::maximumPixels(); }

qint64 maximumDecodingBytes() { return PictureReading::maximumDecodingBytes(); }

} // namespace ovrin::ImageDecoder

#include "document/ImageProcessingService.h"

#include "pictures/ImageDecoder.h"
#include "document/ImagePickerService.h"
#include "platform/Log.h"
#include "platform/SystemError.h"
#include "platform/WholeFile.h"
#include "platform/WorkerThread.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace ovrin {

namespace {

QString descriptionOf(ImageProcessingError::Kind kind)
{
    using Kind = ImageProcessingError::Kind;
    switch (kind) {
    case Kind::loadFailed: return QStringLiteral("Failed to load image from file");
    case Kind::contextCreationFailed: return QStringLiteral("Failed to create graphics context for image processing");
    case Kind::rotationFailed: return QStringLiteral("Failed to rotate image");
    case Kind::cropFailed: return QStringLiteral("Failed to crop image");
    case Kind::saveFailed: return QStringLiteral("Failed to save processed image to disk");
    case Kind::invalidPath: return QStringLiteral("Invalid image file path");
    }
    return {};
}

// The shortest text that reads back as the same number, always with a fractional part.
QString numberText(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u'n') && !text.contains(u'i'))
        text += QStringLiteral(".0");
    return text;
}

// Why a picture that was not decoded at `size` cannot be worked on, as a person is told.
QString reasonOf(ImageDecoder::Unshown why)
{
    switch (why) {
    case ImageDecoder::Unshown::unreadable: return QStringLiteral("its file can\u2019t be read");
    case ImageDecoder::Unshown::unknownKind: return QStringLiteral("it is no picture Ovrin can show");
    case ImageDecoder::Unshown::tooLarge: return QStringLiteral("it is too large to work on");
    case ImageDecoder::Unshown::damaged: return QStringLiteral("its picture is damaged");
    case ImageDecoder::Unshown::tookTooLong: return QStringLiteral("its picture took too long to read");
    case ImageDecoder::Unshown::noDecoder: return QStringLiteral("pictures can\u2019t be read now");
    }
    return {};
}

// `own` scaled by `scale`, never empty.
QSize scaledSize(const QSize& own, double scale)
{
    return QSize(std::max(1, int(own.width() * scale)), std::max(1, int(own.height() * scale)));
}

bool mayBeDecoded(const QString& path, const QSize& size)
{
    const std::optional<qint64> bytes = ImageDecoder::decodingBytesOfFile(path, size);
    return bytes && *bytes <= ImageDecoder::maximumDecodingBytes();
}

// The largest size of the picture's own proportions that may be decoded: its own where it may,
// else no more pixels than may be decoded, made smaller while what decoding it holds is past the
// bound (a picture turned by its EXIF mark, or decoded whole by its library, holds more than its
// pixels). None where no size may be.
std::optional<QSize> largestDecodableSize(const QString& path, const QSize& own)
{
    const qint64 pixels = qint64(own.width()) * own.height();
    double most = pixels > ImageDecoder::maximumPixels() ? std::sqrt(double(ImageDecoder::maximumPixels()) / double(pixels)) : 1.0;
    while (most < 1.0 && qint64(scaledSize(own, most).width()) * scaledSize(own, most).height() > ImageDecoder::maximumPixels())
        most *= 0.999;
    if (mayBeDecoded(path, scaledSize(own, most)))
        return scaledSize(own, most);
    // What a decode holds grows with the size asked for: the largest that fits is searched for,
    // down to a sixteenth of the picture's sides, below which it is not worth working on.
    double fits = 0, fails = most;
    for (double low = most / 16; fails - low > most / 256;) {
        const double middle = (low + fails) / 2;
        if (mayBeDecoded(path, scaledSize(own, middle)))
            low = fits = middle;
        else
            fails = middle;
    }
    if (fits == 0)
        return std::nullopt;
    return scaledSize(own, fits);
}

QImage load(const QString& path)
{
    const std::optional<QSize> own = ImageDecoder::sizeOfFile(path);
    const std::optional<QSize> size = own ? largestDecodableSize(path, *own) : std::nullopt;
    std::optional<QImage> image = size ? ImageDecoder::decodeFile(path, *size) : std::nullopt;
    if (!image || image->isNull()) {
        const ImageDecoder::Unshown why =
            own && !size ? ImageDecoder::Unshown::tooLarge : ImageDecoder::whyNotShown(path, size.value_or(QSize()));
        throw ImageProcessingError(ImageProcessingError::Kind::loadFailed, reasonOf(why));
    }
    return *image;
}

// PNG for a ".png" file, JPEG at quality 0.95 under any other extension.
void writeImage(const QImage& image, const QString& destination, const QString& extension)
{
    const bool png = extension.toLower() == QStringLiteral("png");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, png ? "png" : "jpeg");
    if (!png)
        writer.setQuality(95);
    const QImage source = png ? image : image.convertToFormat(QImage::Format_RGB32);
    if (source.isNull() || !writer.write(source) || bytes.isEmpty())
        throw ImageProcessingError(ImageProcessingError::Kind::saveFailed);
    // Said of the picture the person knows: the new file's own name means nothing to them.
    if (const std::optional<WholeFile::Failure> failure = WholeFile::write(destination, bytes)) {
        const QString cause = plainCause(failure->systemError);
        throw ImageProcessingError(ImageProcessingError::Kind::saveFailed,
                                   cause.isEmpty() ? QStringLiteral("its changed copy could not be written") : cause);
    }
}

// A new UUID-named file in the image folder with the given file's extension.
QString writeResult(const QImage& image, const QString& givenPath)
{
    const QString destination =
        ImagePickerService::tempImagesDirectory() + u'/' + ImagePickerService::freshNameLike(givenPath);
    writeImage(image, destination, QFileInfo(givenPath).suffix());
    ImagePickerService::rememberName(destination, ImagePickerService::knownName(givenPath));
    return destination;
}

} // namespace

ImageProcessingError::ImageProcessingError(Kind kind, QString reason)
    : Error(descriptionOf(kind)), m_kind(kind), m_reason(std::move(reason))
{
}

QUrl ImageProcessingService::rotateImageNow(const QString& path, double degrees)
{
    const QUrl given = QUrl::fromLocalFile(path);
    if (degrees == 0)
        return given;
    if (!std::isfinite(degrees))
        throw ImageProcessingError(ImageProcessingError::Kind::rotationFailed);
    QImage image = load(path);
    const int w = image.width();
    const int h = image.height();

    const long quarter = long(std::trunc(std::fmod(degrees, 360.0)));
    const bool swaps = quarter == 90 || quarter == 270 || quarter == -90 || quarter == -270;
    const int canvasWidth = swaps ? h : w;
    const int canvasHeight = swaps ? w : h;

    QImage canvas;
    if (std::fmod(degrees, 90.0) == 0) {
        // A quarter turn moves pixels and nothing else: no canvas with alpha to draw on, and the
        // picture as decoded is let go of before the result is written.
        canvas = image.transformed(QTransform().rotate(double(quarter)));
        image = QImage();
    } else {
        canvas = QImage(canvasWidth, canvasHeight, QImage::Format_ARGB32_Premultiplied);
    }
    if (canvas.isNull()) {
        qCInfo(logDocument).noquote() << QStringLiteral("[ImageProcessingService] Failed to create context:");
        qCInfo(logDocument).noquote() << QStringLiteral("  - New dimensions: %1\u00d7%2").arg(canvasWidth).arg(canvasHeight);
        qCInfo(logDocument).noquote() << QStringLiteral("  - Original: %1\u00d7%2").arg(w).arg(h);
        qCInfo(logDocument).noquote() << QStringLiteral("  - Rotation: %1\u00b0").arg(numberText(degrees));
        throw ImageProcessingError(ImageProcessingError::Kind::contextCreationFailed);
    }
    if (!image.isNull()) {
        canvas.fill(Qt::transparent);
        // y points down here, so a positive angle already turns the picture clockwise.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(canvasWidth / 2.0, canvasHeight / 2.0);
        painter.rotate(degrees);
        painter.translate(-w / 2.0, -h / 2.0);
        painter.drawImage(QPointF(0, 0), image);
        painter.end();
        image = QImage();
    }
    if (canvas.isNull())
        throw ImageProcessingError(ImageProcessingError::Kind::rotationFailed);

    const QString destination = writeResult(canvas, path);
    qCDebug(logDocument).noquote() << QStringLiteral("[ImageProcessingService] Rotated image by %1\u00b0 and saved to %2")
                .arg(numberText(degrees), QFileInfo(destination).fileName());
    return QUrl::fromLocalFile(destination);
}

QUrl ImageProcessingService::cropImageNow(const QString& path, QRectF rect)
{
    const QUrl given = QUrl::fromLocalFile(path);
    rect = rect.normalized();
    if (rect.x() == 0 && rect.y() == 0 && rect.width() == 1 && rect.height() == 1)
        return given;
    if (!std::isfinite(rect.x()) || !std::isfinite(rect.y()) || !std::isfinite(rect.width())
        || !std::isfinite(rect.height()))
        throw ImageProcessingError(ImageProcessingError::Kind::cropFailed);
    const QImage image = load(path);
    const double w = image.width();
    const double h = image.height();
    // Truncated toward zero, then clipped to the picture.
    const auto whole = [](double v) { return std::trunc(std::clamp(v, -1e8, 1e8)); };
    const QRect pixels(int(whole(rect.x() * w)), int(whole(rect.y() * h)), int(whole(rect.width() * w)),
                       int(whole(rect.height() * h)));
    const QRect clipped = pixels.intersected(image.rect());
    if (clipped.isEmpty())
        throw ImageProcessingError(ImageProcessingError::Kind::cropFailed);
    const QImage cropped = image.copy(clipped);
    if (cropped.isNull())
        throw ImageProcessingError(ImageProcessingError::Kind::cropFailed);

    const QString destination = writeResult(cropped, path);
    qCDebug(logDocument).noquote() << QStringLiteral("[ImageProcessingService] Cropped image to (%1, %2, %3, %4) and saved to %5")
                .arg(numberText(rect.x()), numberText(rect.y()), numberText(rect.width()), numberText(rect.height()),
                     QFileInfo(destination).fileName());
    return QUrl::fromLocalFile(destination);
}

QCoro::Task<QUrl> ImageProcessingService::rotateImage(const QString& path, double degrees)
{
    // Decoding, drawing, encoding and writing run on a worker thread; the service has no state.
    QCoro::Task<QUrl> work = onWorkerThread([path, degrees] { return ImageProcessingService().rotateImageNow(path, degrees); });
    co_return co_await std::move(work);
}

QCoro::Task<QUrl> ImageProcessingService::cropImage(const QString& path, QRectF rect)
{
    QCoro::Task<QUrl> work = onWorkerThread([path, rect] { return ImageProcessingService().cropImageNow(path, rect); });
    co_return co_await std::move(work);
}

} // namespace ovrin

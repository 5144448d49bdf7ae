#include "document/ImageProcessingService.h"

#include "pictures/ImageDecoder.h"
#include "document/ImagePickerService.h"
#include "platform/Log.h"
#include "platform/SystemError.h"
#include "platform/WorkerThread.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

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

QImage load(const QString& path)
{
    std::optional<QImage> image = ImageDecoder::decodeFile(path);
    // A photo of more pixels than may be decoded (a phone's or a camera's of 48 MP and more) is
    // worked on at the largest size of its proportions that may: still far more than a slide shows.
    if (!image) {
        if (const std::optional<QSize> size = ImageDecoder::sizeOfFile(path);
            size && qint64(size->width()) * size->height() > ImageDecoder::maximumPixels()) {
            const double scale = std::sqrt(double(ImageDecoder::maximumPixels()) / (double(size->width()) * size->height()));
            const QSize within(std::max(1, int(size->width() * scale)), std::max(1, int(size->height() * scale)));
            image = ImageDecoder::decodeFile(path, within);
        }
    }
    if (!image || image->isNull())
        throw ImageProcessingError(ImageProcessingError::Kind::loadFailed);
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
    QSaveFile file(destination);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        const int code = errno; // the failing call's, before anything else can change it
        throw Error(QStringLiteral("Could not write %1: %2").arg(QFileInfo(destination).fileName(), file.errorString()), code);
    }
}

// A new UUID-named file in the image folder with the given file's extension.
QString writeResult(const QImage& image, const QString& givenPath)
{
    const QString destination =
        ImagePickerService::tempImagesDirectory() + u'/' + ImagePickerService::freshNameLike(givenPath);
    writeImage(image, destination, QFileInfo(givenPath).suffix());
    return destination;
}

} // namespace

ImageProcessingError::ImageProcessingError(Kind kind) : Error(descriptionOf(kind)), m_kind(kind) {}

QUrl ImageProcessingService::rotateImageNow(const QString& path, double degrees)
{
    const QUrl given = QUrl::fromLocalFile(path);
    if (degrees == 0)
        return given;
    if (!std::isfinite(degrees))
        throw ImageProcessingError(ImageProcessingError::Kind::rotationFailed);
    const QImage image = load(path);
    const int w = image.width();
    const int h = image.height();

    const long quarter = long(std::trunc(std::fmod(degrees, 360.0)));
    const bool swaps = quarter == 90 || quarter == 270 || quarter == -90 || quarter == -270;
    const int canvasWidth = swaps ? h : w;
    const int canvasHeight = swaps ? w : h;

    QImage canvas(canvasWidth, canvasHeight, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull()) {
        qCWarning(logDocument).noquote() << QStringLiteral("[ImageProcessingService] Failed to create context:");
        qCWarning(logDocument).noquote() << QStringLiteral("  - New dimensions: %1\u00d7%2").arg(canvasWidth).arg(canvasHeight);
        qCWarning(logDocument).noquote() << QStringLiteral("  - Original: %1\u00d7%2").arg(w).arg(h);
        qCWarning(logDocument).noquote() << QStringLiteral("  - Rotation: %1\u00b0").arg(numberText(degrees));
        throw ImageProcessingError(ImageProcessingError::Kind::contextCreationFailed);
    }
    canvas.fill(Qt::transparent);
    {
        // y points down here, so a positive angle already turns the picture clockwise.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(canvasWidth / 2.0, canvasHeight / 2.0);
        painter.rotate(degrees);
        painter.translate(-w / 2.0, -h / 2.0);
        painter.drawImage(QPointF(0, 0), image);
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

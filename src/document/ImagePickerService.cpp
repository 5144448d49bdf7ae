#include "document/ImagePickerService.h"

#include "document/PackageLimits.h"
#include "platform/AppPaths.h"
#include "platform/FileAccess.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/SystemError.h"
#include "platform/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUuid>

#include <cerrno>

namespace ovrin {

namespace {

QString descriptionOf(ImagePickerError::Kind kind)
{
    switch (kind) {
    case ImagePickerError::Kind::userCancelled: return QStringLiteral("Image selection was cancelled");
    case ImagePickerError::Kind::invalidImage: return QStringLiteral("The selected file is not a valid image");
    case ImagePickerError::Kind::copyFailed: return QStringLiteral("Failed to copy image to temporary storage");
    case ImagePickerError::Kind::tooLarge: return QStringLiteral("The picture is too large");
    }
    return {};
}

ImagePickerService::FileChooser& installedChooser()
{
    static ImagePickerService::FileChooser chooser;
    return chooser;
}

QString freshName(const QString& extension)
{
    return json::uuidText(QUuid::createUuid()) + u'.' + extension;
}

} // namespace

ImagePickerError::ImagePickerError(Kind kind) : Error(descriptionOf(kind)), m_kind(kind) {}

ImagePickerError::ImagePickerError(Kind kind, const QString& message) : Error(message), m_kind(kind) {}

ImagePickerError ImagePickerError::tooLarge(const QString& name)
{
    return ImagePickerError(Kind::tooLarge,
                            QStringLiteral("%1 is too large to save in a presentation and open again: a picture may take "
                                           "at most %2 MB.")
                                .arg(name)
                                .arg(PackageLimits::maximumPictureSize >> 20));
}

QString ImagePickerService::tempImagesDirectory()
{
    return AppPaths::ownImagesFolder();
}

bool ImagePickerService::isInImagesFolder(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QString file = QFileInfo(path).canonicalFilePath();
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return false;
    QString folder;
    try {
        folder = QFileInfo(AppPaths::imagesFolder()).canonicalFilePath();
    } catch (const Error&) {
        return false;
    }
    return !folder.isEmpty() && file.startsWith(folder + u'/');
}

QString ImagePickerService::freshNameLike(const QString& file)
{
    const QString suffix = QFileInfo(file).suffix();
    const QString base = json::uuidText(QUuid::createUuid());
    return suffix.isEmpty() ? base : base + u'.' + suffix;
}

void ImagePickerService::checkPictureSize(const QString& path)
{
    const QFileInfo file(path);
    if (file.size() > PackageLimits::maximumPictureSize)
        throw ImagePickerError::tooLarge(QStringLiteral("\u201c%1\u201d").arg(text::elided(file.fileName())));
}

QUrl ImagePickerService::copyImageToTemp(const QUrl& source)
{
    const QString sourcePath = source.toLocalFile();
    const QString name = freshName(QFileInfo(sourcePath).suffix().toLower());
    const QString destination = tempImagesDirectory() + u'/' + name;
    const bool granted = FileAccess::startAccessing(source);
    // Measured before anything is copied: a presentation holding it would not open again.
    try {
        checkPictureSize(sourcePath);
    } catch (...) {
        if (granted)
            FileAccess::stopAccessing(source);
        throw;
    }
    QFile file(sourcePath);
    errno = 0;
    const bool copied = file.copy(destination);
    // The failing call's cause, before anything else can change it.
    const int code = copied ? 0 : errno;
    if (granted)
        FileAccess::stopAccessing(source);
    if (!copied)
        throw Error(QStringLiteral("Could not copy %1: %2").arg(QFileInfo(sourcePath).fileName(), file.errorString()), code);
    logLine(QStringLiteral("[ImagePickerService] Copied image to temp storage: ") + name);
    return QUrl::fromLocalFile(destination);
}

QUrl ImagePickerService::saveImageDataToTemp(const QByteArray& data, ImageKind kind)
{
    if (data.size() > PackageLimits::maximumPictureSize)
        throw ImagePickerError::tooLarge(QStringLiteral("The dropped picture"));
    const QString name = freshName(fileExtension(kind));
    const QString destination = tempImagesDirectory() + u'/' + name;
    // Written beside and renamed into place, so a failed write leaves no half file.
    QSaveFile file(destination);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        const int code = errno; // the failing call's, before anything else can change it
        throw Error(QStringLiteral("Could not write %1: %2").arg(name, file.errorString()), code);
    }
    logLine(QStringLiteral("[ImagePickerService] Saved image data to temp storage: ") + name);
    return QUrl::fromLocalFile(destination);
}

void ImagePickerService::pickImage(QWidget* parent, PickCompletion completion)
{
    if (!installedChooser())
        throw Error(QStringLiteral("No image file chooser is installed"));
    installedChooser()(parent, [completion = std::move(completion)](const QUrl& chosen) {
        if (chosen.isEmpty()) {
            const ImagePickerError cancelled(ImagePickerError::Kind::userCancelled);
            completion({}, &cancelled);
            return;
        }
        try {
            const QUrl copy = copyImageToTemp(chosen);
            completion(copy, nullptr);
        } catch (const Error& error) {
            completion({}, &error);
        }
    });
}

void ImagePickerService::setFileChooser(FileChooser chooser)
{
    installedChooser() = std::move(chooser);
}

} // namespace ovrin

#include "document/ImagePickerService.h"

#include "platform/AppPaths.h"
#include "platform/FileAccess.h"
#include "platform/Json.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QUuid>

namespace ovrin {

namespace {

QString descriptionOf(ImagePickerError::Kind kind)
{
    switch (kind) {
    case ImagePickerError::Kind::userCancelled: return QStringLiteral("Image selection was cancelled");
    case ImagePickerError::Kind::invalidImage: return QStringLiteral("The selected file is not a valid image");
    case ImagePickerError::Kind::copyFailed: return QStringLiteral("Failed to copy image to temporary storage");
    }
    return {};
}

QString freshName(const QString& extension)
{
    return json::uuidText(QUuid::createUuid()) + u'.' + extension;
}

} // namespace

ImagePickerError::ImagePickerError(Kind kind) : Error(descriptionOf(kind)), m_kind(kind) {}

QString ImagePickerService::tempImagesDirectory()
{
    return AppPaths::imagesFolder();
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
        folder = QFileInfo(tempImagesDirectory()).canonicalFilePath();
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

QUrl ImagePickerService::copyImageToTemp(const QUrl& source)
{
    const QString sourcePath = source.toLocalFile();
    const QString name = freshName(QFileInfo(sourcePath).suffix().toLower());
    const QString destination = tempImagesDirectory() + u'/' + name;
    const bool granted = FileAccess::startAccessing(source);
    QFile file(sourcePath);
    const bool copied = file.copy(destination);
    if (granted)
        FileAccess::stopAccessing(source);
    if (!copied)
        throw Error(QStringLiteral("Could not copy %1: %2").arg(QFileInfo(sourcePath).fileName(), file.errorString()));
    logLine(QStringLiteral("[ImagePickerService] Copied image to temp storage: ") + name);
    return QUrl::fromLocalFile(destination);
}

QUrl ImagePickerService::saveImageDataToTemp(const QByteArray& data, ImageKind kind)
{
    const QString name = freshName(fileExtension(kind));
    const QString destination = tempImagesDirectory() + u'/' + name;
    // Written beside and renamed into place, so a failed write leaves no half file.
    QSaveFile file(destination);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw Error(QStringLiteral("Could not write %1: %2").arg(name, file.errorString()));
    logLine(QStringLiteral("[ImagePickerService] Saved image data to temp storage: ") + name);
    return QUrl::fromLocalFile(destination);
}

void ImagePickerService::pickImage(QWidget* parent, PickCompletion completion)
{
    auto* dialog = new QFileDialog(parent, QStringLiteral("Select Image"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setToolTip(QStringLiteral("Choose an image to insert into your slide"));
    // WebP is not offered here, though dropped WebP data is accepted.
    dialog->setNameFilter(QStringLiteral("Images (*.png *.PNG *.jpg *.JPG *.jpeg *.JPEG *.heic *.HEIC *.gif *.GIF "
                                         "*.bmp *.BMP *.tif *.TIF *.tiff *.TIFF)"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, completion = std::move(completion)](int result) {
        const QList<QUrl> urls = dialog->selectedUrls();
        if (result != QDialog::Accepted || urls.isEmpty()) {
            const ImagePickerError cancelled(ImagePickerError::Kind::userCancelled);
            completion({}, &cancelled);
            return;
        }
        try {
            const QUrl copy = copyImageToTemp(urls.first());
            completion(copy, nullptr);
        } catch (const Error& error) {
            completion({}, &error);
        }
    });
    dialog->open();
}

} // namespace ovrin

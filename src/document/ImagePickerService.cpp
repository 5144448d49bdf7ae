#include "document/ImagePickerService.h"

#include "document/PackageLimits.h"
#include "platform/AppPaths.h"
#include "platform/ErrorBoundary.h"
#include "platform/FileAccess.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/SystemError.h"
#include "platform/Text.h"
#include "platform/WorkerThread.h"
#include "platform/WholeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <cerrno>

#include <unistd.h>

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

// The size a picture must decode at, at least: one that would hold too much even this small is
// never shown. Told from its header; a larger photo is shrunk as it is read.
constexpr QSize kSmallestShown(64, 64);

// The names people know working copies by, by the copy's path.
struct KnownNames {
    QMutex mutex;
    QHash<QString, QString> byPath;
};

KnownNames& knownNames()
{
    static KnownNames names;
    return names;
}

// Named as the person chose it.
ImagePickerError pictureTooLarge(const QString& path)
{
    return ImagePickerError::tooLarge(QStringLiteral("\u201c%1\u201d").arg(text::elided(QFileInfo(path).fileName())));
}

} // namespace

ImagePickerError::ImagePickerError(Kind kind) : Error(descriptionOf(kind)), m_kind(kind) {}

ImagePickerError::ImagePickerError(Kind kind, const QString& message) : Error(message), m_kind(kind) {}

ImagePickerError ImagePickerError::notShown(const QString& name, ImageDecoder::Unshown why)
{
    QString reason;
    switch (why) {
    case ImageDecoder::Unshown::unknownKind: reason = QStringLiteral("it is no picture Ovrin can show"); break;
    case ImageDecoder::Unshown::tooLarge: reason = QStringLiteral("its picture is too large to show"); break;
    case ImageDecoder::Unshown::damaged: reason = QStringLiteral("its picture is damaged"); break;
    case ImageDecoder::Unshown::unreadable: reason = QStringLiteral("it can\u2019t be read"); break;
    case ImageDecoder::Unshown::tookTooLong: reason = QStringLiteral("its picture took too long to read"); break;
    case ImageDecoder::Unshown::noDecoder: reason = QStringLiteral("pictures can\u2019t be read now"); break;
    }
    return ImagePickerError(Kind::invalidImage,
                            QStringLiteral("\u201c%1\u201d was not added: %2.").arg(text::elided(name), reason));
}

ImagePickerError ImagePickerError::tooLarge(const QString& name)
{
    return ImagePickerError(Kind::tooLarge,
                            QStringLiteral("%1 is too large to save in a presentation and open again: a picture may take "
                                           "at most %2 MiB.")
                                .arg(name)
                                .arg(PackageLimits::maximumPictureSize >> 20));
}

QString ImagePickerService::tempImagesDirectory()
{
    return AppPaths::ownImagesFolder();
}

QString ImagePickerService::makePicturesFolder()
{
    // Made with mode 0700, as a temporary folder is.
    QTemporaryDir folder(tempImagesDirectory() + QStringLiteral("/open-XXXXXX"));
    if (!folder.isValid()) {
        const int code = errno; // what its failed mkdir left
        throw Error(QStringLiteral("Cannot make a folder for the pictures: %1").arg(folder.errorString()), code);
    }
    folder.setAutoRemove(false);
    return folder.path();
}

namespace {

// Whether `path`, as text, lies inside `folder`, as given or with its links resolved.
bool liesInside(const QString& path, const QString& folder)
{
    if (!QDir::isAbsolutePath(path))
        return false;
    const QString cleaned = QDir::cleanPath(path);
    const QString real = QFileInfo(folder).canonicalFilePath();
    return cleaned.startsWith(folder + u'/') || (!real.isEmpty() && cleaned.startsWith(real + u'/'));
}

ImagePickerService::HeldElsewhere& installedHeldElsewhere()
{
    static ImagePickerService::HeldElsewhere held;
    return held;
}

} // namespace

bool ImagePickerService::isWorkingCopyPath(const QString& path)
{
    try {
        return liesInside(path, AppPaths::imagesFolder());
    } catch (const Error&) {
        return false;
    }
}

bool ImagePickerService::isOwnWorkingCopyPath(const QString& path)
{
    try {
        return liesInside(path, AppPaths::ownImagesFolder());
    } catch (const Error&) {
        return false;
    }
}

void ImagePickerService::removeWorkingCopies(const QStringList& paths, const QSet<QString>& keep, const QString& ownFolder)
{
    const QString own = QFileInfo(ownFolder).canonicalFilePath();
    if (own.isEmpty())
        return;
    QSet<QString> folders;
    for (const QString& path : paths) {
        if (keep.contains(path) || !liesInside(path, ownFolder))
            continue;
        // A link is removed itself, never what it leads to.
        const QString cleaned = QDir::cleanPath(path);
        QFile::remove(cleaned);
        // The folder of a read: "open-…" in the own folder, with the pictures in "images" below.
        const QString images = QFileInfo(cleaned).path();
        folders.insert(images);
        folders.insert(QFileInfo(images).path());
    }
    // The deepest first: a folder emptied of its last folder goes too.
    QStringList deepestFirst(folders.cbegin(), folders.cend());
    std::sort(deepestFirst.begin(), deepestFirst.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& folder : std::as_const(deepestFirst)) {
        const QString real = QFileInfo(folder).canonicalFilePath();
        // Emptied folders of reads only; removing a folder that is not empty fails.
        if (!real.isEmpty() && real.startsWith(own + u'/'))
            QDir().rmdir(real);
    }
}

void ImagePickerService::setHeldElsewhere(HeldElsewhere held)
{
    installedHeldElsewhere() = std::move(held);
}

QSet<QString> ImagePickerService::heldElsewhere()
{
    const HeldElsewhere& held = installedHeldElsewhere();
    return held ? held() : QSet<QString>();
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
    if (QFileInfo(path).size() > PackageLimits::maximumPictureSize)
        throw pictureTooLarge(path);
}

QUrl ImagePickerService::copyImageToTemp(const QUrl& source)
{
    const QString sourcePath = source.toLocalFile();
    const QString name = freshName(QFileInfo(sourcePath).suffix().toLower());
    const QString destination = tempImagesDirectory() + u'/' + name;
    const bool granted = FileAccess::startAccessing(source);
    const auto stopAccess = qScopeGuard([&] {
        if (granted)
            FileAccess::stopAccessing(source);
    });
    // Measured before anything is copied: a presentation holding it would not open again.
    checkPictureSize(sourcePath);
    // Only a regular file is read: a pipe chosen in its place would hold the copy for ever.
    QFile file;
    const int fd = FileAccess::openRegularFile(sourcePath);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw Error(QStringLiteral("Could not copy %1: %2").arg(QFileInfo(sourcePath).fileName(), file.errorString()));
    }
    // What its first bytes tell no picture is refused before anything is copied.
    if (!ImageDecoder::kindOf(file.peek(64)))
        throw ImagePickerError::notShown(QFileInfo(sourcePath).fileName(), ImageDecoder::Unshown::unknownKind);
    // Written beside and renamed into place, so a failed copy leaves no half file.
    WholeFile copy(destination);
    const auto copyFailed = [&] {
        return Error(QStringLiteral("Could not copy %1: %2").arg(QFileInfo(sourcePath).fileName(), copy.failure()->reason),
                     copy.failure()->systemError);
    };
    if (!copy.open())
        throw copyFailed();
    QByteArray buffer(qsizetype(1) << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(buffer.data(), buffer.size());
        if (got < 0) {
            const int code = errno; // the failing call's, before anything else can change it
            throw Error(QStringLiteral("Could not copy %1: %2").arg(QFileInfo(sourcePath).fileName(), file.errorString()), code);
        }
        if (got == 0)
            break;
        // A file that grew since it was measured is held to the same cap.
        if (copy.device().pos() + got > PackageLimits::maximumPictureSize)
            throw pictureTooLarge(sourcePath);
        if (!copy.write(QByteArrayView(buffer.constData(), got)))
            throw copyFailed();
    }
    if (!copy.commit())
        throw copyFailed();
    // Told from what was read, as the decoder reads it: its header tells a picture that may be
    // shown at least small (a picture whose pixels prove damaged says so where it shows).
    const ImageDecoder::Unshown why = ImageDecoder::whyNotShown(destination, kSmallestShown);
    if (!ImageDecoder::kindOfFile(destination) || !ImageDecoder::sizeOfFile(destination)
        || why == ImageDecoder::Unshown::tooLarge) {
        QFile::remove(destination);
        throw ImagePickerError::notShown(QFileInfo(sourcePath).fileName(), why);
    }
    qCDebug(logDocument).noquote() << QStringLiteral("[ImagePickerService] Copied image to temp storage: ") + name;
    rememberName(destination, QFileInfo(sourcePath).fileName());
    return QUrl::fromLocalFile(destination);
}

void ImagePickerService::rememberName(const QString& copy, const QString& name)
{
    if (name.isEmpty())
        return;
    KnownNames& names = knownNames();
    const QMutexLocker lock(&names.mutex);
    names.byPath.insert(copy, name);
}

QString ImagePickerService::knownName(const QString& path)
{
    if (path.isEmpty())
        return {};
    // A picture of the application's own is known by its name.
    if (!path.startsWith(u'/'))
        return path;
    KnownNames& names = knownNames();
    const QMutexLocker lock(&names.mutex);
    return names.byPath.value(path);
}

QUrl ImagePickerService::saveImageDataToTemp(const QByteArray& data, ImageKind kind)
{
    if (data.size() > PackageLimits::maximumPictureSize)
        throw ImagePickerError::tooLarge(QStringLiteral("The dropped picture"));
    const QString name = freshName(fileExtension(kind));
    const QString destination = tempImagesDirectory() + u'/' + name;
    // Written beside and renamed into place, so a failed write leaves no half file.
    if (const std::optional<WholeFile::Failure> failure = WholeFile::write(destination, data))
        throw Error(QStringLiteral("Could not write %1: %2").arg(name, failure->reason), failure->systemError);
    qCDebug(logDocument).noquote() << QStringLiteral("[ImagePickerService] Saved image data to temp storage: ") + name;
    return QUrl::fromLocalFile(destination);
}

namespace {

// The chosen file copied on a worker, and `completion` told on the thread that awaits.
QCoro::Task<> copyChosen(QUrl chosen, ImagePickerService::PickCompletion completion)
{
    QUrl copy;
    try {
        QCoro::Task<QUrl> copying = onWorkerThread([chosen] { return ImagePickerService::copyImageToTemp(chosen); });
        copy = co_await std::move(copying);
    } catch (const Error& error) {
        completion({}, &error);
        co_return;
    }
    completion(copy, nullptr);
}

} // namespace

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
        // The file is read and its picture asked about on a worker: a disk or a decoder may keep it.
        ErrorBoundary::spawn(QCoreApplication::instance(), QStringLiteral("ImagePickerService"),
                             [chosen, completion] { return copyChosen(chosen, completion); });
    });
}

void ImagePickerService::setFileChooser(FileChooser chooser)
{
    installedChooser() = std::move(chooser);
}

} // namespace ovrin

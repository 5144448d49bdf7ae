#include "platform/AppPaths.h"

#include "platform/Error.h"
#include "platform/ProcessMark.h"
#include "platform/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace ovrin {

namespace {

QString g_base;

// Creates `path` with mode 0700, or checks an existing one: a real folder owned by us
// with no access for anyone else.
void ensurePrivateFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        const int code = errno;
        throw Error(QStringLiteral("Cannot create the folder %1: %2").arg(path, systemMessage(code)), code);
    }
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        throw Error(QStringLiteral("%1 is not a folder").arg(path));
    if (info.st_uid != ::geteuid())
        throw Error(QStringLiteral("%1 belongs to another user").arg(path));
    if ((info.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0)
        throw Error(QStringLiteral("Cannot make %1 private").arg(path));
}

// A work folder: "work-", the mark of the process that made it, and QTemporaryDir's six characters.
QRegularExpression workFolderPattern()
{
    return QRegularExpression(QStringLiteral("work-") + ProcessMark::pattern() + QStringLiteral("-[A-Za-z0-9]{6}"));
}

// A process's folder of pictures: "run-" and its mark.
QRegularExpression picturesFolderPattern()
{
    return QRegularExpression(QStringLiteral("run-") + ProcessMark::pattern());
}

QString baseFolder()
{
    return g_base.isEmpty()
             ? QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/ovrin")
             : g_base;
}

} // namespace

QString AppPaths::privateFolder()
{
    const QString base = baseFolder();
    // The parent may be shared with other programs; only our own folder must be private.
    QDir().mkpath(QFileInfo(base).absolutePath());
    const QString folder = base + QStringLiteral("/tmp");
    ensurePrivateFolder(base);
    ensurePrivateFolder(folder);
    return folder;
}

QString AppPaths::imagesFolder()
{
    const QString folder = privateFolder() + QStringLiteral("/OvrinImages");
    ensurePrivateFolder(folder);
    return folder;
}

QString AppPaths::ownImagesFolder()
{
    const QString folder = imagesFolder() + QStringLiteral("/run-") + ProcessMark::own();
    ensurePrivateFolder(folder);
    return folder;
}

std::unique_ptr<QTemporaryDir> AppPaths::makeWorkFolder()
{
    const QString folder = privateFolder();
    ProcessMark::removeLeftovers(folder, workFolderPattern());
    auto dir = std::make_unique<QTemporaryDir>(folder + QStringLiteral("/work-") + ProcessMark::own() + QStringLiteral("-XXXXXX"));
    if (!dir->isValid()) {
        // What its failed mkdir left (a full disk), read before anything else can change it.
        const int code = errno;
        throw Error(QStringLiteral("Cannot create a work folder: %1").arg(dir->errorString()), code);
    }
    return dir;
}

void AppPaths::removeLeftoversOfEndedProcesses()
{
    try {
        ProcessMark::removeLeftovers(privateFolder(), workFolderPattern());
        ProcessMark::removeLeftovers(imagesFolder(), picturesFolderPattern());
    } catch (const Error&) {
        // A private folder that fails its checks fails the first save or open, with its reason.
    }
}

void AppPaths::removeOwnFiles()
{
    if (!QFileInfo(baseFolder() + QStringLiteral("/tmp")).isDir())
        return;
    try {
        ProcessMark::removeLeftovers(privateFolder(), workFolderPattern(), ProcessMark::Whose::own);
        ProcessMark::removeLeftovers(imagesFolder(), picturesFolderPattern(), ProcessMark::Whose::own);
    } catch (const Error&) {
        // A folder that fails its checks is not ours to empty.
    }
}

void AppPaths::setBaseForTesting(const QString& base)
{
    g_base = base;
}

} // namespace ovrin

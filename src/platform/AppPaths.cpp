#include "platform/AppPaths.h"

#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/ProcessMark.h"
#include "platform/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
void removeWorkFolders(const QString& folder, ProcessMark::Whose whose = ProcessMark::Whose::ended)
{
    ProcessMark::removeLeftovers(folder, QStringLiteral("work-"), QStringLiteral("-[A-Za-z0-9]{6}"), whose);
}

// A process's folder of pictures: "run-" and its mark.
void removePicturesFolders(const QString& folder, ProcessMark::Whose whose = ProcessMark::Whose::ended)
{
    ProcessMark::removeLeftovers(folder, QStringLiteral("run-"), {}, whose);
}

QString baseFolder()
{
    return g_base.isEmpty()
             ? QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/ovrin")
             : g_base;
}

// The application's folder in the user's state folder, which cleaners of caches leave alone.
QString keptBaseFolder()
{
    if (!g_base.isEmpty())
        return g_base + QStringLiteral("/kept");
    // An unset or relative value is to be ignored.
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/ovrin");
}

// A private folder inside `base`, itself made private, whose parent may be shared with others.
QString privateFolderIn(const QString& base, const QString& name)
{
    QDir().mkpath(QFileInfo(base).absolutePath());
    ensurePrivateFolder(base);
    const QString folder = base + u'/' + name;
    ensurePrivateFolder(folder);
    return folder;
}

} // namespace

QString AppPaths::privateFolder()
{
    return privateFolderIn(baseFolder(), QStringLiteral("tmp"));
}

QStringList AppPaths::instanceFolders()
{
    QStringList folders;
    // An unset or relative value is to be ignored; one that is not the user's alone, or that
    // cannot be written (a read-only mount), is not used.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime)) {
        const QString folder = runtime + QStringLiteral("/ovrin");
        QString why;
        struct stat info {};
        if (::stat(QFile::encodeName(runtime).constData(), &info) != 0)
            why = systemMessage(errno);
        else if (!S_ISDIR(info.st_mode))
            why = QStringLiteral("it is not a folder");
        else if (info.st_uid != ::geteuid())
            why = QStringLiteral("it belongs to another user");
        else if ((info.st_mode & 0777) != 0700)
            why = QStringLiteral("its mode is %1, not 0700").arg(info.st_mode & 0777, 4, 8, QLatin1Char('0'));
        else if (::access(QFile::encodeName(runtime).constData(), W_OK) != 0)
            why = systemMessage(errno);
        else {
            try {
                ensurePrivateFolder(folder);
                folders.append(folder);
            } catch (const Error& error) {
                why = error.message();
            }
        }
        if (!why.isEmpty())
            qCWarning(logPlatform).noquote()
                << QStringLiteral("The runtime folder %1 does not hold the single instance's lock and socket (%2): only the cache folder does")
                       .arg(runtime, why);
    }
    try {
        // Named for the machine, not for its start: one folder serves every start of the system.
        folders.append(privateFolderIn(privateFolder(), QStringLiteral("instance-") + ProcessMark::machineAcrossRestarts()));
    } catch (const Error& error) {
        if (folders.isEmpty())
            throw;
        qCWarning(logPlatform).noquote()
            << QStringLiteral("The cache folder does not hold the single instance's lock and socket (%1): only %2 does")
                   .arg(error.message(), folders.first());
    }
    return folders;
}

QString AppPaths::imagesFolder()
{
    return privateFolderIn(keptBaseFolder(), QStringLiteral("OvrinImages"));
}

QString AppPaths::ownImagesFolder()
{
    const QString folder = imagesFolder() + QStringLiteral("/run-") + ProcessMark::own();
    ensurePrivateFolder(folder);
    return folder;
}

QString AppPaths::ownImagesFolderPath()
{
    return keptBaseFolder() + QStringLiteral("/OvrinImages/run-") + ProcessMark::own();
}

std::unique_ptr<QTemporaryDir> AppPaths::makeWorkFolder()
{
    const QString folder = privateFolder();
    removeWorkFolders(folder);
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
    // A private folder that fails its checks fails the first save or open, with its reason.
    try {
        removeWorkFolders(privateFolder());
    } catch (const Error&) {
    }
    try {
        removePicturesFolders(imagesFolder());
    } catch (const Error&) {
    }
    // Where earlier versions kept the pictures, among the caches.
    try {
        const QFileInfo earlier(privateFolder() + QStringLiteral("/OvrinImages"));
        if (earlier.isDir() && !earlier.isSymLink()) {
            removePicturesFolders(earlier.filePath());
            QDir().rmdir(earlier.filePath());
        }
    } catch (const Error&) {
    }
}

void AppPaths::removeOwnFiles()
{
    // Each only where it is there: nothing is made to be emptied. A folder that fails its checks
    // is not ours to empty.
    try {
        if (QFileInfo(baseFolder() + QStringLiteral("/tmp")).isDir())
            removeWorkFolders(privateFolder(), ProcessMark::Whose::own);
    } catch (const Error&) {
    }
    try {
        if (QFileInfo(keptBaseFolder() + QStringLiteral("/OvrinImages")).isDir())
            removePicturesFolders(imagesFolder(), ProcessMark::Whose::own);
    } catch (const Error&) {
    }
}

void AppPaths::setBaseForTesting(const QString& base)
{
    g_base = base;
}

} // namespace ovrin

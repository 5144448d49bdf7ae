#include "platform/AppPaths.h"

#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ovrin {

namespace {

QString g_base;

// Creates `path` with mode 0700, or checks an existing one: a real folder owned by us
// with no access for anyone else.
void ensurePrivateFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        throw Error(QStringLiteral("Cannot create the folder %1: %2").arg(path, QString::fromLocal8Bit(strerror(errno))));
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        throw Error(QStringLiteral("%1 is not a folder").arg(path));
    if (info.st_uid != ::geteuid())
        throw Error(QStringLiteral("%1 belongs to another user").arg(path));
    if ((info.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0)
        throw Error(QStringLiteral("Cannot make %1 private").arg(path));
}

QString defaultBase()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/ovrin");
}

} // namespace

QString AppPaths::privateFolder()
{
    const QString base = g_base.isEmpty() ? defaultBase() : g_base;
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

std::unique_ptr<QTemporaryDir> AppPaths::makeWorkFolder()
{
    auto dir = std::make_unique<QTemporaryDir>(privateFolder() + QStringLiteral("/work-XXXXXX"));
    if (!dir->isValid())
        throw Error(QStringLiteral("Cannot create a work folder: %1").arg(dir->errorString()));
    return dir;
}

void AppPaths::setBaseForTesting(const QString& base)
{
    g_base = base;
}

} // namespace ovrin

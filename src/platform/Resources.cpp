#include "platform/Resources.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace ovrin {

namespace {

const QString dataFolder = QStringLiteral("share/ovrin");

// The folder of the running binary. Fonts are registered before the application object
// exists, so the process's own link is read when there is none yet.
QString binaryFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    const QString binary = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return binary.isEmpty() ? QString() : QFileInfo(binary).absolutePath();
}

QString findPrefix()
{
    const QString binary = binaryFolder();
    if (binary.isEmpty())
        return QString();
    const QString beside = QDir::cleanPath(binary + QStringLiteral("/.."));
    for (QDir above(binary); above.cdUp();) {
        if (QFileInfo(above.filePath(dataFolder)).isDir())
            return above.path();
    }
    return beside;
}

} // namespace

QString Resources::prefix()
{
    // Found once: the binary does not move while it runs.
    static const QString found = findPrefix();
    return found;
}

QString Resources::folder()
{
    static const QString found = [] {
        const QString overridden = qEnvironmentVariable("OVRIN_RESOURCES_DIR");
        return overridden.isEmpty() ? QDir::cleanPath(prefix() + u'/' + dataFolder) : overridden;
    }();
    return found;
}

QString Resources::fontsFolder() { return path(QStringLiteral("fonts")); }

QString Resources::symbolsFolder() { return path(QStringLiteral("symbols")); }

QString Resources::path(const QString& relative) { return QDir::cleanPath(folder() + u'/' + relative); }

bool Resources::found()
{
    static const bool present = [] {
        const bool isDir = QFileInfo(folder()).isDir();
        if (isDir)
            qCDebug(logPlatform).noquote() << QStringLiteral("[Resources] From %1").arg(folder());
        else
            qCWarning(logPlatform).noquote()
                << QStringLiteral("[Resources] No resources at %1: symbols, fonts and sounds are missing").arg(folder());
        return isDir;
    }();
    return present;
}

} // namespace ovrin

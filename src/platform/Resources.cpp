#include "platform/Resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#ifndef OVRIN_RESOURCES_DIR
#define OVRIN_RESOURCES_DIR ""
#endif

namespace ovrin {

namespace {

// The folder of the running binary. Fonts are registered before the application object
// exists, so the process's own link is read when there is none yet.
QString binaryFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    const QString binary = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return binary.isEmpty() ? QString() : QFileInfo(binary).absolutePath();
}

QString findFolder()
{
    const QString overridden = qEnvironmentVariable("OVRIN_RESOURCES_DIR");
    if (!overridden.isEmpty())
        return overridden;
    // An installed binary finds its resources under the same prefix (bin/ beside share/ovrin).
    const QString folder = binaryFolder();
    if (!folder.isEmpty()) {
        const QString installed = QDir::cleanPath(folder + QStringLiteral("/../share/ovrin"));
        if (QFileInfo(installed).isDir())
            return installed;
    }
    return QStringLiteral(OVRIN_RESOURCES_DIR);
}

} // namespace

QString Resources::folder()
{
    // Found once: the binary does not move while it runs.
    static const QString found = findFolder();
    return found;
}

QString Resources::packagesFolder() { return path(QStringLiteral("node_modules")); }

QString Resources::path(const QString& relative) { return QDir::cleanPath(folder() + u'/' + relative); }

} // namespace ovrin

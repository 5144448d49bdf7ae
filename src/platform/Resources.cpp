#include "platform/Resources.h"

#include <QDir>

#ifndef OVRIN_RESOURCES_DIR
#define OVRIN_RESOURCES_DIR ""
#endif

namespace ovrin {

QString Resources::folder()
{
    const QString overridden = qEnvironmentVariable("OVRIN_RESOURCES_DIR");
    return overridden.isEmpty() ? QStringLiteral(OVRIN_RESOURCES_DIR) : overridden;
}

QString Resources::packagesFolder() { return path(QStringLiteral("node_modules")); }

QString Resources::path(const QString& relative) { return QDir::cleanPath(folder() + u'/' + relative); }

} // namespace ovrin

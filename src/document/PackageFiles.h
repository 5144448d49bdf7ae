#pragma once

#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

// Small file helpers shared by the package writer and the package reader.
namespace ovrin::package {

inline void makeFolder(const QString& path)
{
    if (!QDir().mkpath(path))
        throw Error(QStringLiteral("Could not create the folder %1").arg(path));
}

inline Error writeFailure(const QString& destination, const QFile& file)
{
    return Error(QStringLiteral("Could not write %1: %2").arg(QFileInfo(destination).fileName(), file.errorString()));
}

} // namespace ovrin::package

#pragma once

#include "document/OvrnFileManager.h"
#include "platform/Error.h"
#include "platform/FileAccess.h"
#include "platform/SystemError.h"

#include <QDir>
#include <QString>
#include <QUrl>

#include <cerrno>

// Small file helpers shared by the package writer and the package reader.
namespace ovrin::package {

// Makes a folder of the user's (where a save goes) and the folders above it; a failure names it.
// Folders inside the program's own work folder are never named to the person: the reader names
// the package's entry instead.
inline void makeFolder(const QString& path)
{
    if (QDir().mkpath(path))
        return;
    // What the failed mkdir left: a full disk, a folder that may not be written.
    const int code = errno;
    throw Error(QStringLiteral("Could not create the folder %1: %2").arg(path, systemMessage(code)), code);
}

// What one save or load holds for the whole call: access to the user's file, given back on
// every path.
class PackageCall {
public:
    explicit PackageCall(const QUrl& file) : m_file(file), m_granted(FileAccess::startAccessing(file)) {}
    ~PackageCall()
    {
        if (m_granted)
            FileAccess::stopAccessing(m_file);
    }
    PackageCall(const PackageCall&) = delete;
    PackageCall& operator=(const PackageCall&) = delete;

private:
    QUrl m_file;
    bool m_granted;
};

} // namespace ovrin::package

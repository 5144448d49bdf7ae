#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <unistd.h>

namespace ovrin::test {

// Whether the decoder process holds the picture it was asked about: the file at `path`, or the
// memory file its bytes were handed over in. It holds it from the request's arrival until it
// answers, so a decoder that never answers is known to be at work on it.
inline bool decoderHoldsPicture(qint64 pid, const QString& path)
{
    const QByteArray file = QFile::encodeName(QFileInfo(path).canonicalFilePath());
    const QString folder = QStringLiteral("/proc/%1/fd/").arg(pid);
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[4096];
        const ssize_t length = ::readlink(QFile::encodeName(folder + name).constData(), target, sizeof target);
        if (length <= 0)
            continue;
        const QByteArray held(target, length);
        if ((!file.isEmpty() && held == file) || held.startsWith("/memfd:"))
            return true;
    }
    return false;
}

} // namespace ovrin::test

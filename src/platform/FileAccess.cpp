#include "platform/FileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace ovrin {

namespace FileAccess {

bool startAccessing(const QUrl& url)
{
    if (!url.isLocalFile())
        return false;
    const QFileInfo info(url.toLocalFile());
    if (info.exists())
        return info.isReadable();
    const QFileInfo folder(info.absolutePath());
    return folder.isDir() && folder.isWritable();
}

void stopAccessing(const QUrl&)
{
}

std::optional<QByteArray> createBookmark(const QUrl& url, QString* error)
{
    if (!url.isLocalFile()) {
        if (error)
            *error = QStringLiteral("The URL is not a file URL.");
        return std::nullopt;
    }
    const QString path = QFileInfo(url.toLocalFile()).canonicalFilePath();
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("The file \u201c%1\u201d couldn\u2019t be opened because there is no such file.")
                         .arg(QFileInfo(url.toLocalFile()).fileName());
        return std::nullopt;
    }
    return path.toUtf8();
}

std::optional<QUrl> resolveBookmark(const QByteArray& bookmark, QString* error)
{
    const QString path = QString::fromUtf8(bookmark);
    if (path.isEmpty() || !path.startsWith(u'/') || path.contains(QChar(0)) || path.toUtf8() != bookmark) {
        if (error)
            *error = QStringLiteral("The bookmark data isn't in the correct format.");
        return std::nullopt;
    }
    return QUrl::fromLocalFile(QDir::cleanPath(path));
}

QUrl standardized(const QUrl& url)
{
    if (!url.isLocalFile())
        return url.adjusted(QUrl::NormalizePathSegments);
    return QUrl::fromLocalFile(QDir::cleanPath(url.toLocalFile()));
}

QString fileIdentity(const QUrl& url)
{
    if (!url.isLocalFile())
        return standardized(url).toString(QUrl::FullyEncoded);
    const QString path = QDir::cleanPath(QFileInfo(url.toLocalFile()).absoluteFilePath());
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) == 0)
        return QStringLiteral("inode:%1:%2").arg(quint64(status.st_dev)).arg(quint64(status.st_ino));
    // Not there (yet): the path as the nearest folder that exists resolves it.
    QString existing = path;
    QString rest;
    while (!QFileInfo::exists(existing) && existing != QStringLiteral("/")) {
        const qsizetype slash = existing.lastIndexOf(u'/');
        rest = existing.mid(slash) + rest;
        existing = slash > 0 ? existing.left(slash) : QStringLiteral("/");
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    return QDir::cleanPath((canonical.isEmpty() ? existing : canonical) + rest);
}

bool sameFile(const QUrl& a, const QUrl& b)
{
    return fileIdentity(a) == fileIdentity(b);
}

} // namespace FileAccess

} // namespace ovrin

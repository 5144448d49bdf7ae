#include "platform/FileAccess.h"

#include <QDir>
#include <QFileInfo>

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

} // namespace FileAccess

} // namespace ovrin

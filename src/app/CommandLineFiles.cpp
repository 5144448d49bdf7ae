#include "app/CommandLineFiles.h"

#include <QDir>

namespace ovrin {

QList<QUrl> commandLineFiles(const QStringList& arguments, const QString& startingFolder)
{
    const QDir start(startingFolder);
    QList<QUrl> files;
    for (const QString& argument : arguments) {
        QString path = argument;
        if (argument.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive)) {
            const QUrl url(argument);
            // A file on another machine ("file://host/...") is not one this process can open.
            if (!url.isValid() || !url.isLocalFile() || !(url.host().isEmpty() || url.host() == u"localhost"))
                continue;
            path = url.path(QUrl::FullyDecoded);
        }
        if (path.isEmpty())
            continue;
        // Not cleaned as text: after a linked folder, ".." is for the file system to resolve.
        files.append(QUrl::fromLocalFile(start.absoluteFilePath(path)));
    }
    return files;
}

} // namespace ovrin

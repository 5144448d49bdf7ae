#include "document/DocumentTitle.h"

#include <QFileInfo>

namespace ovrin::DocumentTitle {

QString tellingApart(const QString& title, const QUrl& file)
{
    const QString name = QFileInfo(file.path()).completeBaseName();
    if (name.isEmpty() || name == title)
        return title;
    return title + QStringLiteral(" \u2014 ") + name;
}

} // namespace ovrin::DocumentTitle

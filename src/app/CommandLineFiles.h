#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace ovrin {

// The files named on the command line, as file URLs of absolute paths: `arguments` are the
// ones Qt leaves after the program's name, each a path or a "file:" URL; relative ones are
// taken from `startingFolder`. Empty arguments and URLs of other hosts are left out.
QList<QUrl> commandLineFiles(const QStringList& arguments, const QString& startingFolder);

} // namespace ovrin

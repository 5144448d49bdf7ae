#pragma once

#include <QString>
#include <QUrl>

namespace ovrin::DocumentTitle {

// The title shown for a document beside another of the same title (two copies of one file, say):
// its presentation's title followed by its file's name, so the two can be told apart.
QString tellingApart(const QString& title, const QUrl& file);

} // namespace ovrin::DocumentTitle

#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace ovrin::DocumentTitle {

struct Titled {
    QString title;
    QUrl file;
};

// The titles shown for documents side by side (the launcher's cards, the open windows): each
// its presentation's title cut to a sane length (text::elided), and where two show one title (two copies of one file, two files of
// one name in different folders), as much of the file's path as tells it from the others: its
// name where that differs from the title, then the shortest run of its folders, nearest first,
// that no other file of that name shares, as editors show them ("Talk — work/a" beside
// "Talk — home/a"). The texts differ wherever the files differ. In the order given.
QStringList shown(const QList<Titled>& documents);

} // namespace ovrin::DocumentTitle

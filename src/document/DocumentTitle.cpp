#include "document/DocumentTitle.h"

#include "platform/Text.h"

#include <QFileInfo>
#include <QHash>

namespace ovrin::DocumentTitle {

namespace {

// A document whose title another shares: what of its path it shows.
struct Path {
    QString name;
    QStringList folders; // outermost first
    qsizetype shownFolders = 0;
};

// The last `count` folders of a path; all of them begin at the root.
QString folderTail(const QStringList& folders, qsizetype count)
{
    if (count >= folders.size())
        return QLatin1Char('/') + folders.join(QLatin1Char('/'));
    return folders.mid(folders.size() - count).join(QLatin1Char('/'));
}

QString text(const QString& title, const Path& path)
{
    QString shown = title;
    if (path.name != title)
        shown += QStringLiteral(" \u2014 ") + path.name;
    if (path.shownFolders > 0)
        shown += QStringLiteral(" \u2014 ") + folderTail(path.folders, path.shownFolders);
    return shown;
}

void tellApart(const QString& title, QList<Path>& paths, const QStringList& fileNames)
{
    // Two of one name in one folder differ only by their extensions: those show whole names.
    QList<bool> whole(paths.size(), false);
    for (qsizetype i = 0; i < paths.size(); ++i)
        for (qsizetype j = 0; j < paths.size(); ++j)
            whole[i] = whole[i] || (i != j && paths[i].name == paths[j].name && paths[i].folders == paths[j].folders);
    for (qsizetype i = 0; i < paths.size(); ++i)
        if (whole[i])
            paths[i].name = fileNames[i];
    // Each shows the fewest of its folders that no other file of its name ends in.
    for (Path& path : paths)
        for (const Path& other : std::as_const(paths))
            while (&other != &path && other.name == path.name && path.shownFolders <= path.folders.size()
                   && folderTail(path.folders, path.shownFolders) == folderTail(other.folders, path.shownFolders))
                ++path.shownFolders;
    // Folders may read as another file's name ("Talk — a" beside a file "a"): those show one
    // more, up to the whole path, which no name reads as.
    for (bool changed = true; changed;) {
        changed = false;
        QHash<QString, int> counts;
        for (const Path& path : std::as_const(paths))
            ++counts[text(title, path)];
        for (Path& path : paths)
            if (counts.value(text(title, path)) > 1 && path.shownFolders > 0 && path.shownFolders < path.folders.size()) {
                ++path.shownFolders;
                changed = true;
            }
    }
}

} // namespace

QStringList shown(const QList<Titled>& documents)
{
    // A title comes from the file: what shows of it is cut to a sane length, and titles that
    // show alike are told apart by their files as titles alike are.
    QStringList texts;
    for (const Titled& document : documents)
        texts.append(text::elided(document.title));
    QHash<QString, QList<qsizetype>> byTitle;
    for (qsizetype i = 0; i < documents.size(); ++i)
        byTitle[texts[i]].append(i);
    for (auto group = byTitle.cbegin(); group != byTitle.cend(); ++group) {
        if (group->size() < 2)
            continue;
        QList<Path> paths;
        QStringList fileNames;
        for (const qsizetype i : *group) {
            const QFileInfo file(documents[i].file.path());
            paths.append({file.completeBaseName(), file.path().split(QLatin1Char('/'), Qt::SkipEmptyParts)});
            fileNames.append(file.fileName());
        }
        tellApart(group.key(), paths, fileNames);
        for (qsizetype j = 0; j < group->size(); ++j)
            texts[group->at(j)] = text(group.key(), paths[j]);
    }
    return texts;
}

} // namespace ovrin::DocumentTitle

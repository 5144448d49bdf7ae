#pragma once

#include <QRegularExpression>
#include <QString>

namespace ovrin {

// What a process leaves while it works (a partial file beside a destination, a work folder,
// its folder of pictures) carries the process's mark in its name: its id and its start time,
// so that a later process can tell leftovers of a process that has ended from files a
// running one still uses, also when the id has since been given to another process.
class ProcessMark {
public:
    // This process's mark, "<id>-<start time>".
    static QString own();
    // The mark of the running process `id`; empty when there is none or it cannot be read.
    static QString of(qint64 id);
    // The regular expression text of a mark, with one capturing group around it.
    static QString pattern();
    // Whether the process `mark` names has ended: no process has its id, or the one that
    // has it started at another time, or it is a zombie. Gives false when it cannot tell.
    static bool hasEnded(const QString& mark);

    // Whose entries removeLeftovers removes: those of processes that have ended, or this
    // process's own as it ends.
    enum class Whose { ended, own };
    // Removes the entries of `folder` whose whole name matches `name` (with pattern() as its
    // first capturing group), that belong to this user and whose process is `whose`. Folders go
    // with everything in them; links are removed, never followed. Failures are ignored.
    static void removeLeftovers(const QString& folder, const QRegularExpression& name, Whose whose = Whose::ended);
};

} // namespace ovrin

#pragma once

#include <QString>

#include <sys/stat.h>

#include <functional>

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
    // What kind of entry removeLeftovers removes: any (a folder goes with everything in it, a link
    // goes itself), or regular files only.
    enum class Kinds { any, regularFiles };
    // Whether an entry that is otherwise a leftover stays all the same: given the folder (opened)
    // and the entry's own status.
    using Keep = std::function<bool(int folder, const struct stat& entry)>;
    // Removes the entries of `folder` named `before`, a process's mark, then what the regular
    // expression `after` matches ("work-", the mark, "-[A-Za-z0-9]{6}"), that belong to this user,
    // whose process is `whose`, that are of `kinds` and that `keep` does not keep. The folder is
    // read once and only the entries whose names match are looked at, so a folder of many files
    // costs little. The path leads to the folder as it says, but a folder that is itself a link is
    // left alone; once opened, everything is done relative to it, and no entry, nor anything in a
    // leftover folder, is followed when it is a link, also when one is put in place of another
    // meanwhile. Failures are ignored.
    static void removeLeftovers(const QString& folder, const QString& before, const QString& after = {},
                                Whose whose = Whose::ended, Kinds kinds = Kinds::any, const Keep& keep = {});
    // Called with an entry's name once it was found to be a leftover, just before it is removed.
    static void setBeforeRemovalForTesting(std::function<void(const QString& name)> hook);
};

} // namespace ovrin

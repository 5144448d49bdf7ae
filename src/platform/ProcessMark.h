#pragma once

#include <QString>

#include <sys/stat.h>

#include <functional>
#include <optional>

namespace ovrin {

// What a process leaves while it works (a partial file beside a destination, a work folder,
// its folder of pictures) carries the process's mark in its name: its id, its start time and its
// machine, so that a later process can tell leftovers of a process that has ended from files a
// running one still uses, also when the id has since been given to another process, and leaves
// alone what a process of another machine uses in a folder shared over the network.
class ProcessMark {
public:
    // This process's mark, "<id>-<start time>-<machine>".
    static QString own();
    // The mark of the running process `id` of this machine; empty when there is none or it
    // cannot be read.
    static QString of(qint64 id);
    // This machine as marks name it: 16 hexadecimal digits of a digest of its boot id and host
    // name, so another machine, or this one after a restart, has another.
    static QString machine();
    // This machine whatever its restarts: 16 hexadecimal digits of a digest of its machine id
    // (/etc/machine-id, else D-Bus's) and host name, for what this machine keeps from one start of
    // the system to the next in a home other machines may share.
    static QString machineAcrossRestarts();
    // The regular expression text of a mark, with one capturing group around it. Marks of earlier
    // versions name no machine.
    static QString pattern();
    // Whether the process `mark` names has ended: no process of this machine has its id, or the
    // one that has it started at another time, or it is a zombie. Gives false when it cannot tell,
    // as for a process of another machine.
    static bool hasEnded(const QString& mark);
    // Whether the folder (opened) lies on a file system that other machines may write to (NFS,
    // SMB, FUSE and the like), where a mark may name a process of another machine. True when it
    // cannot be told.
    static bool isOnNetworkFileSystem(int folder);

    // Whose entries removeLeftovers removes: those of processes that have ended, or this
    // process's own as it ends.
    enum class Whose { ended, own };
    // What kind of entry removeLeftovers removes: any (a folder goes with everything in it, a link
    // goes itself), or regular files only.
    enum class Kinds { any, regularFiles };
    // Removes the entries of `folder` named `before`, a process's mark, then what the regular
    // expression `after` matches ("work-", the mark, "-[A-Za-z0-9]{6}"), that belong to this user,
    // whose process is `whose` and that are of `kinds`. On a network file system an entry whose
    // mark is not of this machine (nor marks a machine at all) stays, unless it has not changed for
    // `staleAfter` seconds where given; elsewhere the marks are judged by their id and start time,
    // as the file system is this machine's own. The folder is read once and only the entries whose
    // names match are looked at, so a folder of many files costs little. The path leads to the
    // folder as it says, but a folder that is itself a link is left alone; once opened, everything
    // is done relative to it, and no entry, nor anything in a leftover folder, is followed when it
    // is a link, also when one is put in place of another meanwhile. Failures are ignored.
    static void removeLeftovers(const QString& folder, const QString& before, const QString& after = {},
                                Whose whose = Whose::ended, Kinds kinds = Kinds::any,
                                std::optional<qint64> staleAfter = std::nullopt);
    // Called with an entry's name once it was found to be a leftover, just before it is removed.
    static void setBeforeRemovalForTesting(std::function<void(const QString& name)> hook);
    // What isOnNetworkFileSystem says of every folder from now on; nothing: what the system says.
    static void setNetworkFileSystemForTesting(std::optional<bool> network);
};

} // namespace ovrin

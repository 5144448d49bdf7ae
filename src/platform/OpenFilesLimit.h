#pragma once

#include <qcorotask.h>

#include <optional>

class QProcess;
class QThreadPool;

namespace ovrin {

// Every thread Qt starts makes an event dispatcher whose context takes file descriptors, and a
// thread started when the process has none left ends it (GLib aborts). So the start raises the
// limit of open files, and Ovrin's pools keep the threads they have started, to use them again
// whatever is open by then; a failure to open a file stays one the program can say.

// Raises the soft limit of open files to the hard one; the limit the process was given is kept
// for the programs it starts.
void raiseOpenFilesLimit();

// The soft limit of open files this process was given, where the start raised it; none where it
// was left as it was.
std::optional<unsigned long long> givenOpenFilesLimit();

// Gives `process` (started, not detached: Qt runs no modifier for a detached one) the soft limit
// of open files this process was given: a program that waits with select() fails past 1024
// descriptors.
void startWithGivenFilesLimit(QProcess& process);

// Makes `pool` keep every thread it starts for as long as it lives, and starts `started` of them
// (at most its maximum) before it returns.
void keepThreads(QThreadPool& pool, int started = 0);

// The descriptors this process may still open under its limit; where that cannot be counted, as
// many as the limit allows.
int freeDescriptors();

// The room an open of a presentation reads in. The hard limit may be low, so raising the soft one
// is not enough: what Qt and GLib take as the application runs (a thread's wakeup, a dialog's
// watches, a started program's pipes, a connection) must always find a descriptor, as GLib ends
// the process where it finds none. So an open reads only while the descriptors it holds as it
// reads and that reserve are free: one that finds no room waits for the opens under way, and
// fails as an open the system refused once none is left to wait for.
class OpenRoom {
public:
    // What an open holds at most as it reads: its look at the file (on a thread that stays), the
    // file, the package and a picture being unpacked.
    static constexpr int kPerOpen = 4;
    // What is left free for Qt and GLib.
    static constexpr int kReserve = 16;

    // The room of one open, held until the object given goes; on the GUI thread. Throws an Error
    // with EMFILE where there is none and no other open holds any.
    static QCoro::Task<OpenRoom> take();

    OpenRoom(OpenRoom&& other) noexcept;
    OpenRoom& operator=(OpenRoom&&) = delete;
    OpenRoom(const OpenRoom&) = delete;
    OpenRoom& operator=(const OpenRoom&) = delete;
    ~OpenRoom();

private:
    OpenRoom() = default;
    bool m_held = false;
};

} // namespace ovrin

#pragma once

#include <QDeadlineTimer>

#include <memory>

class QThreadPool;

namespace ovrin {

// Work on a worker that the quit waits for to its end, however long it takes: a save writing a
// person's file, which would lose their changes cut short. Any other work on a worker (a read, a
// look at a file, a picture) holds nothing of anyone's, and the quit leaves it after a moment: a
// read that waits on a disk that no longer answers must not keep the process from ending.
namespace KeptWork {

// The workers of kept work: no other work runs there, so that reads held by a disk that stopped
// answering, which may take every worker of the global pool, never keep a save from starting. It
// has a thread for each save that may run at once, and is never destroyed (the quit waits for its
// work through the holds).
QThreadPool* pool();

// Held, in any of its copies, from when such work is asked for until it is done.
class Hold {
public:
    Hold();

private:
    std::shared_ptr<void> m_held;
};

// Waits for the workers of `pool` as the quit does: for kept work to its end, then for the rest
// until `deadline`. Gives whether every worker of the pool is done.
bool waitAtQuit(QThreadPool& pool, QDeadlineTimer deadline);

} // namespace KeptWork

} // namespace ovrin

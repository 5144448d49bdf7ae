#include "platform/KeptWork.h"

#include "platform/OpenFilesLimit.h"

#include <QThreadPool>

#include <algorithm>
#include <condition_variable>
#include <limits>
#include <mutex>

namespace ovrin::KeptWork {

namespace {

std::mutex g_mutex;
std::condition_variable g_changed;
int g_held = 0;

} // namespace

QThreadPool* pool()
{
    static QThreadPool* const kept = [] {
        auto* made = new QThreadPool;
        // Saves of one document follow one another; those of different documents, and a new
        // presentation's first file, may run at once.
        made->setMaxThreadCount(64);
        keepThreads(*made);
        return made;
    }();
    return kept;
}

Hold::Hold()
{
    {
        const std::lock_guard lock(g_mutex);
        ++g_held;
    }
    m_held = std::shared_ptr<void>(nullptr, [](void*) {
        {
            const std::lock_guard lock(g_mutex);
            --g_held;
        }
        g_changed.notify_all();
    });
}

bool waitAtQuit(QThreadPool& pool, QDeadlineTimer deadline)
{
    {
        std::unique_lock lock(g_mutex);
        g_changed.wait(lock, [] { return g_held == 0; });
    }
    if (deadline.isForever())
        return pool.waitForDone();
    return pool.waitForDone(int(std::clamp<qint64>(deadline.remainingTime(), 0, std::numeric_limits<int>::max())));
}

} // namespace ovrin::KeptWork

#include "platform/OpenFilesLimit.h"

#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/SystemError.h"

#include <QFuture>
#include <QProcess>
#include <QPromise>
#include <QThreadPool>

#include <qcorofuture.h>

#include <dirent.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <latch>
#include <memory>
#include <utility>

namespace ovrin {

namespace {

// The soft limit the process was started with; none until the start raised it.
std::atomic<rlim_t> givenSoftLimit = RLIM_INFINITY;
std::atomic<bool> raised = false;

// The room the opens under way hold, and what those waiting for room wait on; on the GUI thread.
int heldForOpens = 0;
std::shared_ptr<QPromise<void>> roomLetGo;

} // namespace

void raiseOpenFilesLimit()
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max)
        return;
    if (!raised.exchange(true))
        givenSoftLimit = limit.rlim_cur;
    limit.rlim_cur = limit.rlim_max;
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
        qCWarning(logPlatform).noquote() << QStringLiteral("The limit of open files stays as it is: %1").arg(systemMessage(errno));
}

std::optional<unsigned long long> givenOpenFilesLimit()
{
    if (!raised)
        return std::nullopt;
    return (unsigned long long)givenSoftLimit.load();
}

void startWithGivenFilesLimit(QProcess& process)
{
    if (!raised)
        return;
    // Between fork and exec: setrlimit alone, which is safe there.
    process.setChildProcessModifier([given = givenSoftLimit.load()] {
        rlimit limit {};
        if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && given < limit.rlim_cur) {
            limit.rlim_cur = given;
            ::setrlimit(RLIMIT_NOFILE, &limit);
        }
    });
}

void keepThreads(QThreadPool& pool, int started)
{
    pool.setExpiryTimeout(-1);
    started = std::min(started, pool.maxThreadCount());
    if (started <= 0)
        return;
    // Each task holds its thread until all have begun, so each begins on a thread of its own; they
    // have begun, their dispatchers made, once the count is down.
    const auto begun = std::make_shared<std::latch>(started);
    for (int i = 0; i < started; ++i)
        pool.start([begun] { begun->arrive_and_wait(); });
    begun->wait();
}

int freeDescriptors()
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return INT_MAX;
    const int most = int(std::min<rlim_t>(limit.rlim_cur, INT_MAX));
    DIR* folder = ::opendir("/proc/self/fd");
    if (!folder)
        return errno == EMFILE || errno == ENFILE ? 0 : most;
    // The listing's own descriptor is free again once it is closed.
    int open = -1;
    while (const dirent* entry = ::readdir(folder)) {
        char* end = nullptr;
        const long descriptor = std::strtol(entry->d_name, &end, 10);
        if (end != entry->d_name && *end == '\0' && descriptor < most)
            ++open;
    }
    ::closedir(folder);
    return std::max(0, most - open);
}

QCoro::Task<OpenRoom> OpenRoom::take()
{
    for (;;) {
        if (const int free = freeDescriptors(); free == INT_MAX || free - heldForOpens >= kPerOpen + kReserve) {
            heldForOpens += kPerOpen;
            OpenRoom room;
            room.m_held = true;
            co_return room;
        }
        if (heldForOpens == 0)
            throw Error(QStringLiteral("Too many files are open to open another presentation"), EMFILE);
        // Looked at again as each open under way lets go of its room.
        if (!roomLetGo)
            roomLetGo = std::make_shared<QPromise<void>>();
        QFuture<void> letGo = roomLetGo->future();
        co_await letGo;
    }
}

OpenRoom::OpenRoom(OpenRoom&& other) noexcept : m_held(std::exchange(other.m_held, false)) {}

OpenRoom::~OpenRoom()
{
    if (!m_held)
        return;
    heldForOpens -= kPerOpen;
    if (const std::shared_ptr<QPromise<void>> waiting = std::exchange(roomLetGo, nullptr)) {
        waiting->start();
        waiting->finish();
    }
}

} // namespace ovrin

#include "platform/OpenFilesLimit.h"

#include "platform/Log.h"
#include "platform/SystemError.h"

#include <QThreadPool>

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <latch>
#include <memory>

namespace ovrin {

void raiseOpenFilesLimit()
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max)
        return;
    limit.rlim_cur = limit.rlim_max;
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
        qCWarning(logPlatform).noquote() << QStringLiteral("The limit of open files stays as it is: %1").arg(systemMessage(errno));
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

} // namespace ovrin

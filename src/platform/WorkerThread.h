#pragma once

#include "platform/KeptWork.h"
#include "platform/OpenFilesLimit.h"

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <qcorofuture.h>
#include <qcorotask.h>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace ovrin {

// The workers of the looks at files that a disk no longer answering (a network share whose
// server went away) may hold for as long as the system waits, and that write nothing (the recent
// lists' upkeep). The quit waits for every task of the global pool, and a worker held there would
// also take one of its few threads from opens and saves; this pool is never waited for, nor ever
// destroyed (its destructor would wait), so the process ends with a worker still held. The opens
// look at each file on a worker of its own, so that one held on a disk leaves the others theirs:
// it has threads for many more than a hand-over opens together.
inline QThreadPool* lookingPool()
{
    static QThreadPool* const pool = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(256);
        keepThreads(*made);
        return made;
    }();
    return pool;
}

// Runs `work` on a worker thread of `pool` (the global one unless given) and gives its result
// back on the thread that awaits the task, which stays free meanwhile; what `work` throws is
// thrown there. `work` must hold its own copies of everything it reads.
template <class Work, class Result = std::invoke_result_t<Work&>>
QCoro::Task<Result> onWorkerThread(Work work, QThreadPool* pool = QThreadPool::globalInstance())
{
    static_assert(!std::is_void_v<Result>, "give the worker's work a result");
    struct Outcome {
        std::optional<Result> value;
        std::exception_ptr failure;
    };
    QFuture<Outcome> future = QtConcurrent::run(pool, [work = std::move(work)]() mutable {
        Outcome outcome;
        try {
            outcome.value.emplace(work());
        } catch (...) {
            outcome.failure = std::current_exception();
        }
        return outcome;
    });
    Outcome outcome = co_await future;
    if (outcome.failure)
        std::rethrow_exception(outcome.failure);
    co_return std::move(*outcome.value);
}

// Runs `work` as kept work (KeptWork): on a worker of the kept pool, which nothing else can take, and
// held from now until it is done, so that the quit waits for it to its end.
template <class Work, class Result = std::invoke_result_t<Work&>>
QCoro::Task<Result> onKeptWorker(Work work)
{
    return onWorkerThread([work = std::move(work), kept = KeptWork::Hold()]() mutable { return work(); }, KeptWork::pool());
}

} // namespace ovrin

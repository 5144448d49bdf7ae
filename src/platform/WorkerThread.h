#pragma once

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <qcorofuture.h>
#include <qcorotask.h>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace ovrin {

// Runs `work` on a worker thread of the global pool and gives its result back on the
// thread that awaits the task, which stays free meanwhile; what `work` throws is thrown
// there. `work` must hold its own copies of everything it reads.
template <class Work, class Result = std::invoke_result_t<Work&>>
QCoro::Task<Result> onWorkerThread(Work work)
{
    static_assert(!std::is_void_v<Result>, "give the worker's work a result");
    struct Outcome {
        std::optional<Result> value;
        std::exception_ptr failure;
    };
    QFuture<Outcome> future = QtConcurrent::run([work = std::move(work)]() mutable {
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

} // namespace ovrin

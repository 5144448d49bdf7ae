#pragma once

#include "platform/ErrorBoundary.h"
#include "platform/WorkerThread.h"

#include <QDeadlineTimer>
#include <QFuture>
#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QString>

#include <qcorosignal.h>
#include <qcorotask.h>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace ovrin {

// Upkeep of what is asked for, on a worker that a disk no longer answering may hold (lookingPool):
// one run at a time, each run taking every change asked for until it starts; what is asked for
// while one runs waits, and the run goes on with it once it is done. A run that fails (its work
// threw) leaves the changes it took where they were, before those asked for meanwhile, so that
// the next run takes them again: no change is lost to a failure. Its failure is reported
// (ErrorBoundary::spawn) and no run follows it until something more is asked for.
//
// Lives on the GUI thread, in the object `context` (a member of it, or held as long as it lives).
template <class Change, class Result>
class SerialUpkeep {
public:
    // Called as a run starts, with the changes it takes, oldest first: the work it runs on the
    // worker, which holds its own copies of everything it reads.
    using Begin = std::function<std::function<Result()>(const QList<Change>& taken)>;
    // Called with what the work gave, once the changes it took are no longer pending: pending()
    // then holds those asked for meanwhile. What it throws fails the run.
    using Finish = std::function<void(Result result, const QList<Change>& taken)>;
    // Whether `next` takes the place of `waiting`, the last change asked for, which no run took
    // yet: a newer request that makes an older one pointless.
    using Replaces = std::function<bool(const Change& waiting, const Change& next)>;

    SerialUpkeep(QObject* context, QString name, Begin begin, Finish finish, Replaces replaces = {})
        : m_context(context)
        , m_name(std::move(name))
        , m_begin(std::move(begin))
        , m_finish(std::move(finish))
        , m_replaces(std::move(replaces))
    {
    }
    SerialUpkeep(const SerialUpkeep&) = delete;
    SerialUpkeep& operator=(const SerialUpkeep&) = delete;

    // Adds `change` and starts a run, unless one runs: that one goes on with it.
    void ask(Change change)
    {
        if (m_replaces && m_pending.size() > m_taken && m_replaces(m_pending.last(), change))
            m_pending.removeLast();
        m_pending.append(std::move(change));
        if (!m_running)
            ErrorBoundary::spawn(m_context, m_name, [this] { return running(); });
    }

    // Every change not finished yet, oldest first: those the running run took, then the others.
    const QList<Change>& pending() const { return m_pending; }
    bool isRunning() const { return m_running; }

    // Forgets every pending change at once; what a run that took some of them gives is dropped.
    void drop()
    {
        m_pending.clear();
        m_taken = 0;
        ++m_drops;
    }
    // At the quit: a run that ends later finishes nothing, and none follows it.
    void end() { m_ended = true; }

    // Done once no run runs.
    QCoro::Task<> settled()
    {
        QPointer<QObject> context = m_context;
        while (context && m_running) {
            QFuture<void> running = m_done;
            co_await running;
        }
    }
    // The same, or done once `deadline` has passed: a run a disk that does not answer holds is
    // left running.
    QCoro::Task<> settled(QDeadlineTimer deadline)
    {
        QPointer<QObject> context = m_context;
        while (context && m_running && !deadline.hasExpired()) {
            QFutureWatcher<void> watcher;
            watcher.setFuture(m_done);
            co_await qCoro(&watcher, &QFutureWatcherBase::finished,
                           std::chrono::ceil<std::chrono::milliseconds>(deadline.remainingTimeAsDuration()));
        }
    }

private:
    struct Outcome {
        std::optional<Result> result;
        std::exception_ptr failure;
    };

    QCoro::Task<> running()
    {
        // The upkeep goes with its context: once that is gone, nothing of it is touched.
        QPointer<QObject> context = m_context;
        QPromise<void> done;
        done.start();
        m_done = done.future();
        m_running = true;
        std::exception_ptr failure;
        while (!m_pending.isEmpty()) {
            const QList<Change> taken = m_pending;
            m_taken = taken.size();
            const quint64 drops = m_drops;
            Outcome outcome;
            try {
                // Watched, not awaited as a future: a run that ends at once ends from the event
                // loop all the same, never inside the ask that started it.
                QFutureWatcher<Outcome> watcher;
                watcher.setFuture(QtConcurrent::run(lookingPool(), [work = m_begin(taken)] {
                    Outcome given;
                    try {
                        given.result.emplace(work());
                    } catch (...) {
                        given.failure = std::current_exception();
                    }
                    return given;
                }));
                co_await qCoro(&watcher, &QFutureWatcherBase::finished);
                outcome = watcher.result();
            } catch (...) {
                outcome.failure = std::current_exception();
            }
            failure = outcome.failure;
            if (!context)
                co_return;
            if (m_ended) {
                failure = nullptr;
                break;
            }
            // Dropped meanwhile: what it gave is gone with the changes it took.
            if (m_drops != drops) {
                failure = nullptr;
                continue;
            }
            m_taken = 0;
            if (failure)
                break;
            m_pending.remove(0, taken.size());
            try {
                m_finish(std::move(*outcome.result), taken);
            } catch (...) {
                failure = std::current_exception();
                m_pending = taken + m_pending;
                break;
            }
        }
        m_running = false;
        done.finish();
        if (failure)
            std::rethrow_exception(failure);
    }

    QPointer<QObject> m_context;
    QString m_name;
    Begin m_begin;
    Finish m_finish;
    Replaces m_replaces;
    QList<Change> m_pending;
    // How many of the pending changes, from the first, the running run took.
    qsizetype m_taken = 0;
    bool m_running = false;
    bool m_ended = false;
    // Counts drop(): a run that began before one finishes nothing.
    quint64 m_drops = 0;
    // Ends once the running run, and those it goes on with, are done.
    QFuture<void> m_done;
};

} // namespace ovrin

#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcorotask.h>

#include <concepts>
#include <exception>
#include <functional>
#include <utility>

namespace ovrin {

// The one place where failures that nobody awaits end up. Qt calls slots, event handlers
// and timer callbacks with nothing above them to catch; a task nobody awaits has nobody to
// throw to. Both go through here: the failure is logged and its user-facing text handed to
// the alert hook the application installs, and the event loop goes on.
namespace ErrorBoundary {

// Shows the text of a failure to the user; called on the GUI thread.
using AlertHook = std::function<void(const QString& text)>;
void setAlertHook(AlertHook hook);

// The text a user may be shown for a caught exception.
QString textOf(const std::exception_ptr& failure);

// Logs "[ErrorBoundary] <where> failed: <text>" and hands the text to the alert hook.
void report(const QString& where, const std::exception_ptr& failure);

// Runs `work`; whatever it throws is reported and goes no further.
template <class Work>
void guard(const QString& where, Work&& work) noexcept
{
    try {
        std::forward<Work>(work)();
    } catch (...) {
        report(where, std::current_exception());
    }
}

// A callable whose failures are reported, for connecting to signals and timers. It takes
// as many of a signal's arguments as the wrapped callable does.
template <class Callable>
struct Guarded {
    QString where;
    Callable callable;

    template <class... Args>
        requires std::invocable<Callable&, Args...>
    void operator()(Args&&... args)
    {
        guard(where, [&] { callable(std::forward<Args>(args)...); });
    }
};

template <class Callable>
Guarded<Callable> guarded(QString where, Callable callable)
{
    return Guarded<Callable>{std::move(where), std::move(callable)};
}

// Starts the task `start` makes, for work nobody awaits (autosave ticks, fire-and-forget
// calls). `context` is held weakly: when it is gone before the start, nothing starts.
// A failure of the task is reported.
void spawn(QObject* context, QString where, std::function<QCoro::Task<>()> start);

} // namespace ErrorBoundary

} // namespace ovrin

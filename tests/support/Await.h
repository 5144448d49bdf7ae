#pragma once

#include <QObject>
#include <QTest>

#include <QCoro/QCoroTask>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace ovrin::test {

namespace detail {

// QCoro::waitFor never returns when the awaited task throws: its inner coroutine stops
// before quitting the event loop. Wrapping the task so that nothing escapes it keeps every
// wait finite; the exception is carried out and thrown again on the waiting side.
template <typename T>
struct Outcome {
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    std::exception_ptr exception;
};

template <typename T>
QCoro::Task<Outcome<T>> capture(QCoro::Task<T> task)
{
    Outcome<T> outcome;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome.value = true;
        } else {
            outcome.value = co_await std::move(task);
        }
    } catch (...) {
        outcome.exception = std::current_exception();
    }
    co_return outcome;
}

} // namespace detail

// Runs a task to its end on a nested event loop and gives its result; what it threw is thrown here.
template <typename T>
T await(QCoro::Task<T> task)
{
    detail::Outcome<T> outcome = QCoro::waitFor(detail::capture(std::move(task)));
    if (outcome.exception)
        std::rethrow_exception(outcome.exception);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome.value);
}

// Runs a task for at most `bound` (meant to be far beyond what it should take) and gives its
// result, or none while it has not ended (its result then goes nowhere); void tasks give true. For
// a wait that must end: a task that waits for ever fails its test instead of holding it.
template <typename T>
std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> endedWithin(QCoro::Task<T> task,
                                                                         std::chrono::milliseconds bound)
{
    auto outcome = std::make_shared<std::optional<detail::Outcome<T>>>();
    QObject context;
    QCoro::connect(detail::capture(std::move(task)), &context,
                   [outcome](detail::Outcome<T> ended) { *outcome = std::move(ended); });
    (void)QTest::qWaitFor([&] { return outcome->has_value(); }, int(bound.count()));
    if (!outcome->has_value())
        return std::nullopt;
    if ((*outcome)->exception)
        std::rethrow_exception((*outcome)->exception);
    return std::move((*outcome)->value);
}

// Runs a task to its end and gives the error of the given type it failed with (none when it
// succeeded). Any other exception is thrown on.
template <typename Error, typename T>
std::optional<Error> failureOf(QCoro::Task<T> task)
{
    try {
        await(std::move(task));
    } catch (const Error& error) {
        return error;
    }
    return std::nullopt;
}

} // namespace ovrin::test

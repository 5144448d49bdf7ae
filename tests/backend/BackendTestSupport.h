#pragma once

#include "backend/APIClient.h"
#include "localbackend/LocalBackend.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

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

// Runs a call to its end and gives the APIError it failed with (none when it succeeded).
// Any other exception is thrown on.
template <typename T>
std::optional<APIError> failureOf(QCoro::Task<T> task)
{
    try {
        await(std::move(task));
    } catch (const APIError& error) {
        return error;
    }
    return std::nullopt;
}

// A stand-in backend on a free loopback port (printing nothing) and a client talking to it.
class BackendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        backend.setPrintsAccessCodes(false);
        ASSERT_NE(backend.start(), 0);
        client = std::make_unique<APIClient>(backend.baseURL(), timeouts);
    }

    LocalBackend::RecordedRequest lastRequest() const
    {
        const auto requests = backend.requests();
        return requests.isEmpty() ? LocalBackend::RecordedRequest{} : requests.last();
    }

    LocalBackend backend;
    APIClient::Timeouts timeouts;
    std::unique_ptr<APIClient> client;
};

} // namespace ovrin::test

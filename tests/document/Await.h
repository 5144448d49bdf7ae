/*
 * Runs a coroutine task to its end from a plain test body, carrying its value or its exception out
 * through locals that the wrapping coroutine captures by reference.
 */
#pragma once

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace ovrin::test {

// QCoro::waitFor never returns when the awaited task throws; this rethrows instead.
template <typename T>
T await(QCoro::Task<T> task)
{
    std::exception_ptr error;
    if constexpr (std::is_void_v<T>) {
        QCoro::waitFor([&]() -> QCoro::Task<> {
            try {
                co_await std::move(task);
            } catch (...) {
                error = std::current_exception();
            }
        }());
        if (error)
            std::rethrow_exception(error);
    } else {
        // The optional lets T lack a default constructor. It is dereferenced only after the error
        // check, when it surely holds a value.
        std::optional<T> result;
        QCoro::waitFor([&]() -> QCoro::Task<> {
            try {
                result = co_await std::move(task);
            } catch (...) {
                error = std::current_exception();
            }
        }());
        if (error)
            std::rethrow_exception(error);
        return std::move(*result);
    }
}

} // namespace ovrin::test

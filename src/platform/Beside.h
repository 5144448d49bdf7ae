#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace ovrin {

// Work done on a thread of its own while the caller goes on with another part of the same
// job (a worker of the pool waiting for another would hold two of its threads, or none be
// free). result() waits for it and gives what it gave, or throws what it threw; dropping it
// unasked waits too. Where no thread can be had, the work is done at once, here.
template <class Result>
class Beside {
public:
    explicit Beside(std::function<Result()> work)
        : m_work(std::move(work))
    {
        // The work stays here until the thread has started: a thread that cannot be had
        // leaves it whole to be done at once.
        try {
            m_thread = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            run();
        }
    }
    ~Beside() { wait(); }
    Beside(const Beside&) = delete;
    Beside& operator=(const Beside&) = delete;

    Result result()
    {
        wait();
        if (m_failure)
            std::rethrow_exception(m_failure);
        return std::move(*m_result);
    }

private:
    void run()
    {
        try {
            m_result.emplace(m_work());
        } catch (...) {
            m_failure = std::current_exception();
        }
    }

    void wait()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    std::function<Result()> m_work;
    std::optional<Result> m_result;
    std::exception_ptr m_failure;
    std::thread m_thread;
};

} // namespace ovrin

#pragma once

#include <exception>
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
    template <class Work>
    explicit Beside(Work work)
    {
        try {
            m_thread = std::thread([this, work = std::move(work)]() mutable { run(work); });
        } catch (const std::system_error&) {
            run(work);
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
    template <class Work>
    void run(Work& work)
    {
        try {
            m_result.emplace(work());
        } catch (...) {
            m_failure = std::current_exception();
        }
    }

    void wait()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    std::optional<Result> m_result;
    std::exception_ptr m_failure;
    std::thread m_thread;
};

} // namespace ovrin

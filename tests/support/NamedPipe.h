#pragma once

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace ovrin::test {

// A named pipe (mkfifo) at a path, which no program writes to: opening it for reading the usual
// way waits until one does.
class NamedPipe {
public:
    explicit NamedPipe(QString path) : m_path(std::move(path))
    {
        EXPECT_EQ(::mkfifo(QFile::encodeName(m_path).constData(), 0644), 0) << m_path.toStdString();
    }
    ~NamedPipe() { ::unlink(QFile::encodeName(m_path).constData()); }
    NamedPipe(const NamedPipe&) = delete;
    NamedPipe& operator=(const NamedPipe&) = delete;

    const QString& path() const { return m_path; }

    // Whether `work` ends within `seconds` while nothing writes to the pipe. Work still waiting
    // then is let go (a writer comes and goes, as another program writing to it would), so that
    // the test goes on to say what waited.
    bool endsUnanswered(const std::function<void()>& work, std::chrono::seconds seconds = std::chrono::seconds(5)) const
    {
        std::packaged_task<void()> task(work);
        std::future<void> done = task.get_future();
        std::thread worker(std::move(task));
        const bool inTime = done.wait_for(seconds) == std::future_status::ready;
        while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
            const int fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
        }
        worker.join();
        done.get();
        return inTime;
    }

private:
    QString m_path;
};

} // namespace ovrin::test

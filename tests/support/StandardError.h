#pragma once

#include <QByteArray>
#include <QTemporaryFile>

#include <cstdio>
#include <functional>

#include <unistd.h>

namespace ovrin::test {

// What this process, and any program it starts meanwhile with the console inherited, writes
// on its standard error while `work` runs.
inline QByteArray standardErrorDuring(const std::function<void()>& work)
{
    QTemporaryFile written;
    if (!written.open())
        return QByteArrayLiteral("(standard error not captured)");
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(written.handle(), STDERR_FILENO);
    work();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    written.seek(0);
    return written.readAll();
}

} // namespace ovrin::test

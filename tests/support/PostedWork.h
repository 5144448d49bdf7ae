#pragma once

#include <QCoreApplication>
#include <QTest>

#include <memory>

namespace ovrin::test {

// Runs the event loop until a call queued now has been delivered: by then everything posted
// to this thread before it (queued calls and signals, zero-time timers, posted events) has
// been handled. A test waits for this, not for a length of time, before it checks that
// something did not happen.
inline bool handlePostedWork(int timeoutMs = 10000)
{
    const auto delivered = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(qApp, [delivered] { *delivered = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&] { return *delivered; }, timeoutMs);
}

} // namespace ovrin::test

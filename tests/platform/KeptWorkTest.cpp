#include "platform/KeptWork.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>

using namespace ovrin;

// The quit waits for kept work (a save) to its end, past its deadline, and for any other work
// only until then: a worker held for ever does not hold the quit; once it is let go, the pool is
// done.
TEST(KeptWork, TheQuitWaitsForKeptWorkToItsEndAndForOtherWorkUntilItsDeadline)
{
    QThreadPool pool;
    QSemaphore held;
    QSemaphore keptMayEnd;
    std::atomic<bool> keptEnded = false;
    pool.start([&held] { held.acquire(); });
    EXPECT_FALSE(KeptWork::waitAtQuit(pool, QDeadlineTimer(100)));

    pool.start([&keptMayEnd, &keptEnded, kept = KeptWork::Hold()] {
        keptMayEnd.acquire();
        keptEnded = true;
    });
    // The kept work ends only well after the quit's deadline.
    QThreadPool other;
    other.start([&keptMayEnd] {
        QThread::msleep(300);
        keptMayEnd.release();
    });
    EXPECT_FALSE(KeptWork::waitAtQuit(pool, QDeadlineTimer(10)));
    EXPECT_TRUE(keptEnded);

    held.release();
    EXPECT_TRUE(KeptWork::waitAtQuit(pool, QDeadlineTimer(QDeadlineTimer::Forever)));
}

/*
 * Turns a nanosecond duration into a one-shot Qt timer that a coroutine can await.
 */
#include "backend/PreciseTimer.h"

#include <QTimer>

#include <QCoro/QCoroTimer>

namespace ovrin::PreciseTimer {

void setUp(QTimer& timer, std::chrono::nanoseconds duration)
{
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    // Rounded up, so 1.2 ms waits 2 ms; a negative duration becomes 0.
    timer.setInterval(std::max(std::chrono::ceil<std::chrono::milliseconds>(duration), std::chrono::milliseconds(0)));
}

QCoro::Task<void> sleep(std::chrono::nanoseconds duration)
{
    QTimer timer;
    setUp(timer, duration);
    timer.start();
    co_await timer;
}

} // namespace ovrin::PreciseTimer

#pragma once

#include <QCoro/QCoroTask>

#include <chrono>

class QTimer;

namespace ovrin {

// How the backend layer waits for a time: a retry's pause, a request's deadline. Such waits
// are timed exactly, so they run on Qt's precise timers (the default coarse timer may fire up
// to 5 % early) and round a time up to whole milliseconds; a wait never ends before the time
// asked.
namespace PreciseTimer {

// Makes a timer single-shot and precise, with the interval of `duration`; it is not started.
void setUp(QTimer& timer, std::chrono::nanoseconds duration);

// Ends no sooner than `duration` after the call, on the calling thread's event loop.
QCoro::Task<void> sleep(std::chrono::nanoseconds duration);

} // namespace PreciseTimer

} // namespace ovrin

#pragma once

#include <QElapsedTimer>

#include <chrono>
#include <functional>

namespace ovrin::test {

// How many times longer than on an idle machine what a test waits for may take here now: the
// factor the environment's OVRIN_JOURNEY_PATIENCE gives (else the build's, more under the
// sanitizers), times the work waiting for each core where there is more than one: the tasks
// ready to run now and the kernel's pressure on the processor over the last seconds, on the
// cores the process may use (else the load of the last minute). A wait taken keeps the
// busiest it saw (see Deadline).
double slowness();
// A time that an idle machine takes, as this machine may take it now.
int patient(int milliseconds);

// The end of a wait sized as on an idle machine: it moves out as far as the machine's slowness
// asks, the busiest seen while it runs, so that a wait lasts as long as a busy machine needs and
// a test still ends when what it waits for never comes.
class Deadline {
public:
    explicit Deadline(std::chrono::milliseconds onAnIdleMachine);
    explicit Deadline(int milliseconds) : Deadline(std::chrono::milliseconds(milliseconds)) {}
    bool hasExpired();
    // How long it has run, and how many times an idle machine's time it allows, as last looked.
    qint64 elapsed() const { return m_started.elapsed(); }
    double stretch() const { return m_slowness; }

private:
    QElapsedTimer m_started;
    std::chrono::milliseconds m_time;
    double m_slowness = 1;
};

// Waits, with the events going on, until the test holds or what an idle machine takes for it
// (stretched as a Deadline is) has passed; gives whether it held.
bool waitFor(const std::function<bool()>& test, std::chrono::milliseconds onAnIdleMachine);

} // namespace ovrin::test

#pragma once

#include <array>
#include <functional>

class QCoreApplication;

namespace ovrin {

// Lets SIGINT, SIGTERM and SIGHUP (its terminal closed) quit the application the way its own Quit
// does (`quit`, run on the event loop once for each signal; none ends the event loop at once), so
// it quits cleanly: the signal handler only writes a byte that the event loop reads. Once the event
// loop has ended nothing reads them, and nothing is left to ask: from then on a signal ends the
// process at once (endAtOnceOnTerminationSignals).
void quitOnTerminationSignals(QCoreApplication& app, std::function<void()> quit = {});

// From now on the signals quitOnTerminationSignals took end the process at once, as the system
// ends a process that does not take them: their default action is restored. For a quit that a
// signal already ended at once, and for the end of the event loop; a signal the process ignores
// (SIGHUP under nohup) stays ignored.
void endAtOnceOnTerminationSignals();

// The two ends of the socket pair the handler writes into and the event loop reads from; -1
// before quitOnTerminationSignals made them.
std::array<int, 2> terminationSignalSockets();

} // namespace ovrin

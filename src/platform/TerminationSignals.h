#pragma once

#include <array>
#include <functional>

class QCoreApplication;

namespace ovrin {

// Lets SIGINT, SIGTERM and SIGHUP (its terminal closed) quit the application the way its own Quit
// does (`quit`, run on the event loop once for each signal; none ends the event loop at once), so
// it quits cleanly: the signal handler only writes a byte that the event loop reads.
void quitOnTerminationSignals(QCoreApplication& app, std::function<void()> quit = {});

// The two ends of the socket pair the handler writes into and the event loop reads from; -1
// before quitOnTerminationSignals made them.
std::array<int, 2> terminationSignalSockets();

} // namespace ovrin

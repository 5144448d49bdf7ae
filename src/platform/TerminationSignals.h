#pragma once

#include <functional>

class QCoreApplication;

namespace ovrin {

// Lets SIGINT, SIGTERM and SIGHUP (its terminal closed) quit the application the way its own Quit
// does (`quit`, run on the event loop; none ends the event loop at once), so it quits cleanly: the
// signal handler only writes a byte that the event loop reads.
void quitOnTerminationSignals(QCoreApplication& app, std::function<void()> quit = {});

} // namespace ovrin

#pragma once

class QCoreApplication;

namespace ovrin {

// Lets SIGINT and SIGTERM end the application's event loop normally, so it quits cleanly
// (the signal handler only writes a byte that the event loop reads).
void quitOnTerminationSignals(QCoreApplication& app);

} // namespace ovrin

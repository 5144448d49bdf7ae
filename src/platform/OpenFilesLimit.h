#pragma once

class QThreadPool;

namespace ovrin {

// Every thread Qt starts makes an event dispatcher whose context takes file descriptors, and a
// thread started when the process has none left ends it (GLib aborts). So the start raises the
// limit of open files, and Ovrin's pools keep the threads they have started, to use them again
// whatever is open by then; a failure to open a file stays one the program can say.

// Raises the soft limit of open files to the hard one.
void raiseOpenFilesLimit();

// Makes `pool` keep every thread it starts for as long as it lives, and starts `started` of them
// (at most its maximum) before it returns.
void keepThreads(QThreadPool& pool, int started = 0);

} // namespace ovrin

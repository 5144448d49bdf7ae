#pragma once

#include <QString>
#include <QList>
#include <QStringList>

class QThreadPool;

#include <optional>

namespace ovrin::test {

// Runs the calling test again in a child process: this test program with the test's name as its
// filter and `variable` set to `value` (by which the child knows it is the one), started through
// `launcher` when one is given (such as "unshare" and its options). Prints what the child printed,
// headed by the test's name and `what`, so that a sanitizer's report there fails this test as one
// of its own would. Gives the child's exit code, or none when it did not end by itself within four
// minutes; what it printed goes to `printed` too, where given.
std::optional<int> runTestAgain(const char* variable, const QString& value, const QString& what,
                                const QStringList& launcher = {}, QString* printed = nullptr);

// Runs the calling test again in as many child processes as `values` holds, all at once, each with
// `variable` set to its value; prints what each printed, as runTestAgain does. Gives each child's
// exit code, in the order of `values`, or none for one that did not end by itself within four
// minutes.
QList<std::optional<int>> runTestAgainAtOnce(const char* variable, const QStringList& values, const QString& what);

// Runs the calling test again in a process of its own: this test program, with the test's name as
// its filter. For what must not touch the test program's own process, such as running out of file
// descriptors, which would leave none to the test's other threads, nor to the sanitizers, which need
// one to check an object's type and one to read their options. Gives true in that process, where the
// test goes on. In the test's own process it runs that one, prints what it printed (so that a
// sanitizer's report there fails this test as one of its own would), takes its failure for this
// test's, and gives false: the test returns.
bool inOwnProcess();

// Runs the calling test as an ordinary user, for whom a file's mode holds (root reads a file of mode
// 0200 and writes one of mode 0444). Where the test runs as root, it runs again in a process of its
// own in a private user namespace, as uid 1000 with no capability; root's files are its own there.
// Gives true where the test goes on: at once for an ordinary user, else in that process. In the
// test's own process it runs that one and gives false, as inOwnProcess() does: the test returns, or
// goes on with only what needs no ordinary user. Where the system makes no such namespace, the
// test is skipped, saying why.
bool asOrdinaryUser();

// Waits, for at most 30 s, until `pool` runs nothing, keeping its threads: QThreadPool's own
// waitForDone ends them all, and a thread started again once the files have run out would end the
// process. False when the time ran out first.
bool idleKeepingThreads(QThreadPool& pool);

// While it lives, this process can open only `spare` more files: its limit of open files is lowered
// to the descriptors it has open now and `spare` free ones. Only in a process of the test's own
// (inOwnProcess). The limit is put back when it goes.
class FilesRunningOut {
public:
    explicit FilesRunningOut(int spare);
    ~FilesRunningOut();
    FilesRunningOut(const FilesRunningOut&) = delete;
    FilesRunningOut& operator=(const FilesRunningOut&) = delete;

private:
    unsigned long m_saved = 0;
};

} // namespace ovrin::test

#include "platform/Defaults.h"
#include "platform/ErrorBoundary.h"
#include "platform/OpenFilesLimit.h"
#include "support/OwnProcess.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <functional>

using namespace ovrin;

// The start leaves the soft limit of open files at the hard one.
TEST(OpenFilesLimit, TheSoftLimitIsRaisedToTheHardOne)
{
    if (!test::inOwnProcess())
        return;
    rlimit limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    if (limit.rlim_max > 64) {
        limit.rlim_cur = 64;
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    }
    raiseOpenFilesLimit();
    rlimit raised {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &raised), 0);
    EXPECT_EQ(raised.rlim_cur, raised.rlim_max);
}

// Work handed to Ovrin's workers when the files have run out finds a thread that was started while
// there was room: the process runs on (a thread started then would end it in GLib's abort), and
// the work's own failure is the program's to say. In a process of its own.
TEST(OpenFilesLimit, AWorkerStartedAtTheLimitLeavesTheProcessRunning)
{
#ifdef __SANITIZE_ADDRESS__
    // The sanitizers check an object's type through a pipe of their own: with no descriptor left
    // they report every virtual call as made on no object.
    GTEST_SKIP() << "the sanitizers need descriptors of their own";
#endif
    if (!test::inOwnProcess())
        return;
    QTemporaryDir folder;
    QStringList alerts;
    ErrorBoundary::setAlertHook([&](const QString& text) { alerts.append(text); });
    const auto noHook = qScopeGuard([] { ErrorBoundary::setAlertHook({}); });
    Defaults store(folder.filePath(QStringLiteral("defaults.ini")));
    const struct {
        const char* what;
        std::function<void()> atTheLimit;
    } cases[] = {
        {"the settings' writer",
         [&] {
             store.setString(QStringLiteral("app.ovrin.kept"), QStringLiteral("1"));
             store.sync();
         }},
        {"the global pool",
         [] {
             int threads = QThreadPool::globalInstance()->maxThreadCount();
             QList<QFuture<int>> runs;
             for (int i = 0; i < threads; ++i)
                 runs.append(QtConcurrent::run([i] { return i; }));
             for (QFuture<int>& run : runs)
                 run.waitForFinished();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const test::FilesRunningOut none(0);
        c.atTheLimit();
    }
    // With room again, the settings are written.
    EXPECT_TRUE(store.sync());
}

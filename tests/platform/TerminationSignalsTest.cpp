#include "platform/TerminationSignals.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>

using namespace ovrin;

// The socket pair between the signal handler and the event loop: a program started from here (the
// relaunch) holds neither end, the handler's write never waits, and each signal reaches the loop.
TEST(TerminationSignals, EachSignalReachesTheLoopThroughSocketsThatAreNeitherInheritedNorBlocking)
{
    static int asked = 0;
    quitOnTerminationSignals(*QCoreApplication::instance(), [] { ++asked; });
    const std::array<int, 2> sockets = terminationSignalSockets();
    const struct {
        const char* end;
        int descriptor;
    } ends[] = {{"read", sockets[0]}, {"write", sockets[1]}};
    for (const auto& end : ends) {
        SCOPED_TRACE(end.end);
        ASSERT_GE(end.descriptor, 0);
        EXPECT_TRUE(::fcntl(end.descriptor, F_GETFD) & FD_CLOEXEC);
        EXPECT_TRUE(::fcntl(end.descriptor, F_GETFL) & O_NONBLOCK);
    }
    // SIGHUP stays ignored where the tests were started to outlive their terminal.
    for (const int signal : {SIGTERM, SIGINT, SIGTERM})
        ASSERT_EQ(std::raise(signal), 0);
    EXPECT_TRUE(QTest::qWaitFor([] { return asked == 3; }, 10000)) << asked;
}

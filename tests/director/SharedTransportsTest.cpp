#include "backend/APIClient.h"
#include "director/DirectorTransport.h"
#include "support/OwnProcess.h"
#include "support/RawHttpServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>

using namespace ovrin;
using test::RawHttpServer;

namespace {

constexpr char childVariable[] = "OVRIN_TEST_SHARED_TRANSPORTS";

// The backends the child's calls read from: made before the shared transports, so they go after
// them at the quit, and a call still reads when its transport goes.
RawHttpServer* flooding = nullptr;
RawHttpServer* trickling = nullptr;
QElapsedTimer quitting;

void endBackends()
{
    std::printf("[ quit ] the transports went %lld ms after the last test\n", static_cast<long long>(quitting.elapsed()));
    // Each connection the calls opened is closed by them; the backends only see it a moment later.
    QElapsedTimer waited;
    waited.start();
    const auto closed = [] { return flooding->closedByClient() + trickling->closedByClient(); };
    const int opened = flooding->requests() + trickling->requests();
    while (closed() < opened && waited.elapsed() < 10000)
        QThread::msleep(10);
    std::printf("[ quit ] %d of %d connections closed\n", closed(), opened);
    std::fflush(stdout);
    delete flooding;
    delete trickling;
}

} // namespace

// The backend's and the Director's shared transports end with the application object, and the
// quit does not wait for their calls: a call reading a header that never ends (sent at once, or
// a byte at a time) is ended and its connection closed, within the transport's bounded wait.
// Seen from a process of the test's own that makes both, starts the calls, and then ends as
// every test program does.
TEST(SharedTransports, EndWithTheApplicationAndTheirCalls)
{
    if (qEnvironmentVariableIsSet(childVariable)) {
        flooding = new RawHttpServer(RawHttpServer::Behaviour::endlessHeader);
        trickling = new RawHttpServer(RawHttpServer::Behaviour::trickleHeader, {200, 0, false, std::chrono::milliseconds(20)});
        qAddPostRoutine(endBackends);
        auto* account = APIClient::shared().findChild<BackendTransport*>();
        ASSERT_NE(account, nullptr);
        for (BackendTransport* transport : {account, &directorTransport()}) {
            for (const RawHttpServer* server : {flooding, trickling}) {
                // Left to run: the quit comes while they wait.
                auto call = transport->send(transport->prepare(server->baseURL(), "/stats", std::nullopt), "GET",
                                            std::nullopt);
                Q_UNUSED(call);
            }
        }
        ASSERT_TRUE(QTest::qWaitFor([] { return flooding->requests() == 2 && trickling->requests() == 2; }, 30000));
        quitting.start();
        return;
    }
    QString printed;
    EXPECT_EQ(test::runTestAgain(childVariable, QStringLiteral("1"), QStringLiteral("quitting with calls under way"), {},
                                 &printed),
              0);
    // Once every test is over: when the application object goes.
    const QRegularExpression went(QStringLiteral(R"(\[ quit \] the transports went (\d+) ms after the last test)"));
    const QRegularExpressionMatch match = went.match(printed);
    ASSERT_TRUE(match.hasMatch());
    EXPECT_GT(printed.indexOf(QStringLiteral("[ quit ]")), printed.indexOf(QStringLiteral("[  PASSED  ]")));
    // Each transport waits for its network thread at most a bounded time; it ends at once.
    EXPECT_LT(match.captured(1).toInt(), 4000);
    EXPECT_TRUE(printed.contains(QStringLiteral("[ quit ] 4 of 4 connections closed")));
}

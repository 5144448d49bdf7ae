#include "backend/APIClient.h"
#include "director/DirectorTransport.h"
#include "support/OwnProcess.h"

#include <QNetworkAccessManager>

#include <gtest/gtest.h>

#include <cstdio>

using namespace ovrin;

namespace {

constexpr char childVariable[] = "OVRIN_TEST_SHARED_TRANSPORTS";
const QString ended = QStringLiteral("A shared network manager ended.");

} // namespace

// The backend's and the Director's shared transports end with the application object: their
// network managers, and the threads those run requests on, are gone before Qt tears itself down
// instead of taking events while the process exits. Seen from a process of the test's own that
// makes both and then ends as every test program does.
TEST(SharedTransports, EndWithTheApplication)
{
    if (qEnvironmentVariableIsSet(childVariable)) {
        for (QObject* transport : {static_cast<QObject*>(&APIClient::shared()), static_cast<QObject*>(&directorTransport())}) {
            auto* network = transport->findChild<QNetworkAccessManager*>();
            ASSERT_NE(network, nullptr);
            QObject::connect(network, &QObject::destroyed, [] {
                std::puts(qPrintable(ended));
                std::fflush(stdout);
            });
        }
        return;
    }
    QString printed;
    EXPECT_EQ(test::runTestAgain(childVariable, QStringLiteral("1"), QStringLiteral("making the shared transports"), {},
                                 &printed),
              0);
    EXPECT_EQ(printed.count(ended), 2);
    // Once every test is over: when the application object goes.
    EXPECT_GT(printed.indexOf(ended), printed.indexOf(QStringLiteral("[  PASSED  ]")));
}

// The Director's transport waits as long as a Director call may: the backend is silent for
// minutes while it writes an answer.
TEST(SharedTransports, TheDirectorsWaitsAsADirectorCallMay)
{
    EXPECT_EQ(directorTransport().limits().deadlines, Deadlines::director());
    EXPECT_EQ(directorTransport().limits().maxReplyBytes, TransportLimits{}.maxReplyBytes);
}

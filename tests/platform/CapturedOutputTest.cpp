#include "support/CapturedOutput.h"
#include "support/OwnProcess.h"

#include <gtest/gtest.h>

using namespace ovrin::test;

namespace {

constexpr char childVariable[] = "OVRIN_TEST_FAILING_UNDER_CAPTURE";
constexpr char reason[] = "the totals differ by 3";

} // namespace

// A test that fails while it captures what the program prints still shows why: GoogleTest's own
// report of the failure reaches the console, not only the capture. Seen from a process of the
// test's own, where the test fails on purpose.
TEST(CapturedOutput, AFailingTestShowsItsReason)
{
    if (qEnvironmentVariableIsSet(childVariable)) {
        CapturedOutput outer;
        CapturedOutput inner;
        ADD_FAILURE() << reason;
        return;
    }
    QString printed;
    EXPECT_EQ(runTestAgain(childVariable, QStringLiteral("1"), QStringLiteral("failing on purpose"), {}, &printed), 1);
    EXPECT_EQ(printed.count(QString::fromLatin1(reason)), 1) << "the reason, once, on the console";
    EXPECT_TRUE(printed.contains(QStringLiteral("CapturedOutputTest.cpp:"))) << "and where it failed";
}

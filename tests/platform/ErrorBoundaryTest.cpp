/*
 * Checks that an exception thrown in an observer, a slot, a timer callback or a spawned coroutine
 * ends up as one alert text and one printed line instead of spreading to the caller. The fixture
 * installs the process-wide alert hook and captures output. Each test then makes a callback throw
 * and compares both records, running the event loop first where the failure arrives later.
 */
#include "platform/ErrorBoundary.h"

#include "platform/Error.h"
#include "platform/NotificationCenter.h"
#include "support/CapturedOutput.h"

#include <QTest>
#include <QTimer>

#include <qcorotimer.h>

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

using namespace ovrin;

namespace {

// Collects what reaches the alert hook while the test runs.
class ErrorBoundaryTest : public ::testing::Test {
protected:
    ErrorBoundaryTest()
    {
        ErrorBoundary::setAlertHook([this](const QString& text) { alerts.append(text); });
    }
    // The hook holds this fixture's address, so it is cleared here, while alerts still exists:
    // members are destroyed only after this body has run.
    ~ErrorBoundaryTest() override { ErrorBoundary::setAlertHook({}); }

    QStringList alerts;
    test::CapturedOutput output;
};

} // namespace

TEST_F(ErrorBoundaryTest, AThrowingObserverStopsNeitherTheOthersNorThePost)
{
    NotificationCenter center;
    QObject thrower;
    QObject listener;
    int heard = 0;
    // Registered before the listener, so the throw comes first if observers run in order of
    // registration. The second post shows that a failure does not unregister either observer:
    // heard reaches 2, with two alerts.
    center.observe(QStringLiteral("app.ovrin.Ovrin.commandSave"), &thrower,
                   [](const QVariantMap&) { throw Error(QStringLiteral("Cannot save the talk")); });
    center.observe(QStringLiteral("app.ovrin.Ovrin.commandSave"), &listener, [&](const QVariantMap&) { ++heard; });

    center.post(QStringLiteral("app.ovrin.Ovrin.commandSave"));
    center.post(QStringLiteral("app.ovrin.Ovrin.commandSave"));
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(alerts, (QStringList{QStringLiteral("Cannot save the talk"), QStringLiteral("Cannot save the talk")}));
    EXPECT_EQ(output.lines().value(0), QStringLiteral("[ErrorBoundary] Observer of app.ovrin.Ovrin.commandSave failed: "
                                                      "Cannot save the talk"));
}

TEST_F(ErrorBoundaryTest, AThrowingSlotOrTimerCallbackBehindTheGuard)
{
    QTimer timer;
    timer.setSingleShot(true);
    bool after = false;
    QObject::connect(&timer, &QTimer::timeout, &timer,
                     ErrorBoundary::guarded(QStringLiteral("Tick"), [] { throw std::runtime_error("disk full"); }));
    // Qt calls slots in connection order, so once after is true the guarded slot has already
    // thrown and been reported.
    QObject::connect(&timer, &QTimer::timeout, &timer, [&] { after = true; });
    timer.start(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return after; }, 10000));
    EXPECT_EQ(alerts, QStringList{QStringLiteral("disk full")});
    EXPECT_EQ(output.lines(), QStringList{QStringLiteral("[ErrorBoundary] Tick failed: disk full")});

    // Signal arguments reach the wrapped callable; what is not ours gets a plain text.
    QObject sender;
    QObject::connect(&sender, &QObject::objectNameChanged, &sender,
                     ErrorBoundary::guarded(QStringLiteral("Rename"), [](const QString& name) {
                         if (name == QLatin1String("bad"))
                             throw 42;
                     }));
    sender.setObjectName(QStringLiteral("good"));
    sender.setObjectName(QStringLiteral("bad"));
    // One alert is left from the timer and one comes from "bad"; "good" adds none.
    EXPECT_EQ(alerts.size(), 2);
    EXPECT_EQ(alerts.value(1), QStringLiteral("An unexpected error occurred."));
}

TEST_F(ErrorBoundaryTest, AFailingSpawnedTaskIsReported)
{
    QObject context;
    bool started = false;
    ErrorBoundary::spawn(&context, QStringLiteral("AUTOSAVE"), [&]() -> QCoro::Task<> {
        started = true;
        QTimer timer;
        timer.start(std::chrono::milliseconds(5));
        co_await timer;
        throw Error(QStringLiteral("Save failed: no space left"));
    });
    // Checked before any event loop runs, so the task's body must start inside spawn() itself;
    // only the part after co_await waits for the loop.
    EXPECT_TRUE(started);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !alerts.isEmpty(); }, 10000));
    EXPECT_EQ(alerts, QStringList{QStringLiteral("Save failed: no space left")});
    EXPECT_EQ(output.lines(), QStringList{QStringLiteral("[ErrorBoundary] AUTOSAVE failed: Save failed: no space left")});
}

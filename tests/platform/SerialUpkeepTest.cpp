#include "platform/Error.h"
#include "platform/SerialUpkeep.h"

#include "support/Await.h"
#include "support/CapturedOutput.h"

#include <QObject>
#include <QSemaphore>
#include <QStringList>

#include <gtest/gtest.h>

#include <atomic>

using namespace ovrin;

namespace {

// An upkeep whose work, on the worker, gives the changes it took once let go, or fails while
// `failing`; what each run finished with is written down in order.
class SerialUpkeepTest : public ::testing::Test {
protected:
    ~SerialUpkeepTest() override { letGo.release(100); }

    QObject context;
    QSemaphore letGo;
    std::atomic<bool> failing = false;
    QList<QStringList> finished;
    SerialUpkeep<QString, QStringList> upkeep{
        &context, QStringLiteral("Test upkeep"),
        [this](const QList<QString>& taken) {
            return [this, taken] {
                letGo.acquire();
                if (failing)
                    throw Error(QStringLiteral("The disk failed"));
                return QStringList(taken);
            };
        },
        [this](QStringList result, const QList<QString>&) { finished.append(result); },
        [](const QString& waiting, const QString& next) { return waiting == next; }};
};

} // namespace

// One run at a time: what is asked for while one works is taken, all together, by the next; a
// change asked for again while it waits is taken once.
TEST_F(SerialUpkeepTest, WhatIsAskedForWhileARunWorksIsTakenTogetherByTheNext)
{
    upkeep.ask(QStringLiteral("a"));
    upkeep.ask(QStringLiteral("b"));
    upkeep.ask(QStringLiteral("c"));
    upkeep.ask(QStringLiteral("c"));
    EXPECT_TRUE(upkeep.isRunning());
    EXPECT_EQ(upkeep.pending(), (QStringList{"a", "b", "c"}));
    letGo.release(2);
    test::await(upkeep.settled());
    EXPECT_EQ(finished, (QList<QStringList>{{"a"}, {"b", "c"}}));
    EXPECT_TRUE(upkeep.pending().isEmpty());
    EXPECT_FALSE(upkeep.isRunning());
}

// A run that fails is reported and leaves the changes it took first, before those asked for
// meanwhile; the next change asked for starts a run that takes them all.
TEST_F(SerialUpkeepTest, ARunThatFailsLeavesItsChangesForTheNext)
{
    failing = true;
    test::CapturedOutput output;
    upkeep.ask(QStringLiteral("a"));
    upkeep.ask(QStringLiteral("b"));
    letGo.release(1);
    test::await(upkeep.settled());
    EXPECT_EQ(output.lines(), QStringList{QStringLiteral("[ErrorBoundary] Test upkeep failed: The disk failed")});
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_EQ(upkeep.pending(), (QStringList{"a", "b"}));

    failing = false;
    upkeep.ask(QStringLiteral("c"));
    letGo.release(1);
    test::await(upkeep.settled());
    EXPECT_EQ(finished, (QList<QStringList>{{"a", "b", "c"}}));
}

// Dropped while a run works, what it gives is not finished; what is asked for after is. Ended,
// nothing more is finished.
TEST_F(SerialUpkeepTest, ARunDroppedOrEndedWhileItWorksFinishesNothing)
{
    upkeep.ask(QStringLiteral("a"));
    upkeep.drop();
    EXPECT_TRUE(upkeep.pending().isEmpty());
    upkeep.ask(QStringLiteral("b"));
    letGo.release(2);
    test::await(upkeep.settled());
    EXPECT_EQ(finished, (QList<QStringList>{{"b"}}));

    upkeep.ask(QStringLiteral("c"));
    upkeep.end();
    letGo.release(1);
    test::await(upkeep.settled());
    EXPECT_EQ(finished, (QList<QStringList>{{"b"}}));
}

/*
 * Checks the timed display of a reply: a loading line that rotates while a request runs, then
 * words and action groups shown step by step, and a last delay before the message stops counting
 * as streaming. Tests pass their own delays, short for the timer they wait on and long for those
 * that must not interfere, and then follow signals or poll the state. startStreaming() ends the
 * loading; skipStreaming() shows the rest at once, while stopAllTimers() leaves the counts where
 * they are.
 */
#include "AssistantTestSupport.h"

#include "assistant/StreamingController.h"
#include "support/PostedWork.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace ovrin;
using namespace ovrin::test;
using namespace std::chrono_literals;

namespace {

// Only the number of groups matters in these tests, so their updates point at random ids.
ChatMessage reply(const QString& content, int groups = 0)
{
    QList<ActionGroup> list;
    for (int i = 0; i < groups; ++i)
        list.append(actionGroup({updateAction(QUuid::createUuid(), "a", "b")}));
    return chatMessage(ChatMessage::Role::assistant, content, list);
}

// words(3) gives "w1 w2 w3" and words(0) an empty text, so the controller counts exactly the
// number asked for.
QString words(int count)
{
    QStringList list;
    for (int i = 1; i <= count; ++i)
        list.append(QStringLiteral("w%1").arg(i));
    return list.join(u' ');
}

// The values a signal carried, in order.
QList<int> counts(const QSignalSpy& spy)
{
    QList<int> values;
    for (const QList<QVariant>& call : spy)
        values.append(call.at(0).toInt());
    return values;
}

} // namespace

TEST(StreamingControllerTest, WordsAreSplitAtSpacesOnly)
{
    // revealedTwo is the text expected while two words are visible.
    struct Case {
        const char* text;
        QStringList words;
        const char* revealedTwo;
    };
    // Runs of spaces and those at the ends yield no empty words, so "one  two" comes back with a
    // single space. Line breaks and tabs stay inside a word: "two\nthree" is one word and appears
    // in one step.
    const Case cases[] = {
        {"", {}, ""},
        {"   ", {}, ""},
        {"one two", {"one", "two"}, "one two"},
        {"one  two", {"one", "two"}, "one two"},
        {" one two three ", {"one", "two", "three"}, "one two"},
        {"one two\nthree four", {"one", "two\nthree", "four"}, "one two\nthree"},
        {"tab\tinside", {"tab\tinside"}, "tab\tinside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QStringList split = StreamingController::splitWords(QString::fromUtf8(c.text));
        EXPECT_EQ(split, c.words);
        EXPECT_EQ(StreamingController::revealedText(split, 2), QString::fromUtf8(c.revealedTwo));
    }
    // A count beyond the list shows all words and does not read past the end.
    EXPECT_EQ(StreamingController::revealedText({"a", "b"}, 9), "a b");
}

TEST(StreamingControllerTest, RevealsFourWordsATickThenOneGroupATickThenFinishes)
{
    struct Case {
        int words;
        int groups;
        QList<int> wordSteps;
    };
    // Ten words show as 4, 8 and then 10, the last step being cut to what is left. With no words
    // there is no word signal at all and the groups follow directly.
    const Case cases[] = {{10, 2, {4, 8, 10}}, {9, 0, {4, 8, 9}}, {0, 2, {}}, {3, 1, {3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        StreamingController controller(5ms, 5ms, 1000ms, 5ms);
        // Both spies are attached before the start, because the first four words are signalled
        // from within startStreaming().
        QSignalSpy wordSteps(&controller, &StreamingController::visibleWordCountChanged);
        QSignalSpy groupSteps(&controller, &StreamingController::visibleActionGroupCountChanged);
        // The text completes before the first group shows.
        int wordsWhenFirstGroup = -1;
        // The word count has to be read inside the signal; after the wait it is complete in any
        // case. The -1 would remain if no first group ever came.
        QObject::connect(&controller, &StreamingController::visibleActionGroupCountChanged, &controller, [&](int n) {
            if (n == 1)
                wordsWhenFirstGroup = controller.visibleWordCount();
        });
        const ChatMessage message = reply(words(c.words), c.groups);
        // Loading is started first, so that the check below proves that startStreaming() ends it.
        controller.startLoading(false);
        controller.startStreaming(message);

        EXPECT_FALSE(controller.isLoading());
        EXPECT_EQ(controller.totalWordCount(), c.words);
        EXPECT_EQ(controller.totalActionGroupCount(), c.groups);
        EXPECT_EQ(controller.visibleWordCount(), std::min(4, c.words)); // the first words at once
        // The id is cleared only after the finish delay, so from here on no further step can come.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.streamingMessageId(); }, 10000));
        EXPECT_EQ(counts(wordSteps), c.wordSteps);
        QList<int> expectedGroups;
        for (int i = 1; i <= c.groups; ++i)
            expectedGroups.append(i);
        // A reset to 0 at the start shows when an earlier count had to be cleared; here it never was.
        EXPECT_EQ(counts(groupSteps), expectedGroups);
        if (c.groups > 0) {
            EXPECT_EQ(wordsWhenFirstGroup, c.words);
        }
        EXPECT_FALSE(controller.hasRunningTimer());
        EXPECT_EQ(controller.visibleWordCount(), c.words);
        EXPECT_EQ(controller.visibleActionGroupCount(), c.groups);
    }
}

TEST(StreamingControllerTest, TheRealTimelineEndsAboutOnePointFourSecondsIn)
{
    StreamingController controller;
    const ChatMessage message = reply(words(10), 2);
    QElapsedTimer clock;
    clock.start();
    controller.startStreaming(message);
    EXPECT_TRUE(controller.isStreaming(message.id));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.isStreaming(message.id); }, 5000));
    // 0.3 s to 8 words, 0.6 s to all and the first group, 0.9 s to the second, 0.5 s more.
    EXPECT_GE(clock.elapsed(), 1300);
    // The steps add up to 1.4 s. The lower bound allows for timers that fire a little early, yet a
    // left-out step of 0.3 s would end at about 1.1 s and fail.
    EXPECT_LT(clock.elapsed(), 3000);
}

TEST(StreamingControllerTest, TheLoadingLineRotatesAndWraps)
{
    StreamingController controller(5ms, 5ms, 5ms, 5ms);
    QSignalSpy texts(&controller, &StreamingController::loadingTextChanged);
    // The first text is already in place, so starting gives no text signal and the first one
    // recorded is the second text.
    controller.startLoading(false);
    EXPECT_TRUE(controller.isLoading());
    EXPECT_EQ(controller.loadingText(), "Refining slides...");
    ASSERT_TRUE(QTest::qWaitFor([&] { return texts.size() >= 3; }, 10000));
    controller.stopAllTimers();
    QStringList shown;
    for (int i = 0; i < 3; ++i)
        shown.append(texts[i].at(0).toString());
    // The third change brings back the first text, so the line goes round after three. The wait
    // may have let more changes in, hence only the first three are compared.
    EXPECT_EQ(shown, (QStringList{"Improving clarity...", "Polishing wording...", "Refining slides..."}));
}

TEST(StreamingControllerTest, ContextTextShowsOnlyWhileLoadingAndHaltsTheRotation)
{
    StreamingController controller(5ms, 5ms, 5ms, 5ms);
    // Without loading the call has no effect, neither on the text nor on the flag.
    controller.showContextFetching();
    EXPECT_EQ(controller.loadingText(), "Refining slides...");
    EXPECT_FALSE(controller.isLoading());

    controller.startLoading(false);
    controller.showContextFetching();
    EXPECT_EQ(controller.loadingText(), "Reading context...");
    EXPECT_FALSE(controller.hasRunningTimer());
    // A rotation step that was already queued would replace the context text here.
    ASSERT_TRUE(test::handlePostedWork());
    EXPECT_EQ(controller.loadingText(), "Reading context...");

    // With true, loading begins on the context text and without rotation.
    controller.startLoading(true);
    EXPECT_EQ(controller.loadingText(), "Reading context...");
    EXPECT_FALSE(controller.hasRunningTimer());
}

TEST(StreamingControllerTest, SkipShowsEverythingAtOnce)
{
    // At one second per step only the first four words can be visible when the skip comes, so the
    // full counts are its doing. It also leaves out the finish delay.
    StreamingController controller(1000ms, 1000ms, 1000ms, 1000ms);
    const ChatMessage message = reply(words(30), 3);
    controller.startStreaming(message);
    controller.skipStreaming();
    EXPECT_FALSE(controller.isStreaming(message.id));
    EXPECT_EQ(controller.streamingMessageId(), std::nullopt);
    EXPECT_EQ(controller.visibleWordCount(), 30);
    EXPECT_EQ(controller.visibleActionGroupCount(), 3);
    EXPECT_FALSE(controller.hasRunningTimer());
}

TEST(StreamingControllerTest, ANewLoadingHaltsARevealWhereItIs)
{
    StreamingController controller(1000ms, 1000ms, 1000ms, 5ms);
    const ChatMessage message = reply(words(30), 1);
    controller.startStreaming(message);
    controller.startLoading(false);
    EXPECT_TRUE(controller.isLoading());
    // Loading stops the timers but does not finish the reveal: the message still counts as
    // streaming with 4 of its 30 words shown, and it stays so after the timers are stopped.
    EXPECT_TRUE(controller.isStreaming(message.id));
    EXPECT_EQ(controller.visibleWordCount(), 4);
    controller.stopAllTimers(); // the new request failed
    ASSERT_TRUE(test::handlePostedWork());
    EXPECT_TRUE(controller.isStreaming(message.id));
    EXPECT_EQ(controller.visibleWordCount(), 4);
    EXPECT_FALSE(controller.hasRunningTimer());
}

TEST(StreamingControllerTest, AnEarlierFinishNeverCutsANewerRevealShort)
{
    // Reveals too slow to reach even on a loaded machine: only the finish can move anything.
    StreamingController controller(std::chrono::hours(1), std::chrono::hours(1), std::chrono::hours(1), 20ms);
    const ChatMessage first = reply(QString());
    const ChatMessage second = reply(words(30));
    controller.startStreaming(first); // no words, no groups: its finish is due at once
    controller.startStreaming(second);
    // Three times the finish delay of 20 ms, so a finish left over from the first reply would have
    // fired by now and ended the second one.
    QTest::qWait(60);
    EXPECT_TRUE(controller.isStreaming(second.id));
    EXPECT_EQ(controller.visibleWordCount(), 4);
}

TEST(StreamingControllerTest, TheFinishedReplyCountsAsStreamingForTheFinishDelay)
{
    // Two words show at once and there are no groups, so the 200 ms finish delay alone keeps the
    // message streaming, long enough for the checks right after the start.
    StreamingController controller(5ms, 5ms, 1000ms, 200ms);
    const ChatMessage message = reply(words(2));
    controller.startStreaming(message);
    EXPECT_EQ(controller.visibleWordCount(), 2);
    EXPECT_TRUE(controller.isStreaming(message.id));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.isStreaming(message.id); }, 10000));
}

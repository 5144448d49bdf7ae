#include "BackendTestSupport.h"

#include "backend/RemindersManager.h"
#include "platform/Json.h"
#include "support/CapturedOutput.h"
#include "support/SpoiledAfterUse.h"
#include "support/TestEnvironment.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace ovrin;
using namespace ovrin::test;

namespace {

// Fixture with a signed-in user. The manager asks its token callback rather than holding a token,
// so a test can clear `signedIn` after set-up to play a signed-out user.
class RemindersManagerTest : public BackendTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, since `backend` and `client` belong to it and the next two
        // lines use both.
        BackendTest::SetUp();
        token = backend.signIn(QStringLiteral("ada@example.com"), QStringLiteral("Ada"));
        manager = std::make_unique<RemindersManager>(*client, [this] { return signedIn ? std::optional(token) : std::nullopt; });
    }

    ScopedDefaults defaults;
    QString token;
    bool signedIn = true;
    // Declared last, so it is destroyed first, while the `token` and `signedIn` that its callback
    // reads through `this` still exist.
    std::unique_ptr<RemindersManager> manager;
};

} // namespace

// Walks one reminder through its whole life. The steps build on each other, so moving one changes
// the requests, the signal count and the log checked at the end.
TEST_F(RemindersManagerTest, SchedulesFetchesDismissesAndResets)
{
    CapturedOutput out;
    QSignalSpy changes(manager.get(), &RemindersManager::statusResponseChanged);
    EXPECT_TRUE(manager->needsReminder());
    // The answer is an optional bool, and the test tells its three values apart: false while there
    // is no status or no opened document, true once both allow the banner, and nothing after the
    // dismissal.
    EXPECT_EQ(manager->shouldShowBanner(), false);

    // Texts on the heap, as typed by a user: a request body destroyed twice would show here.
    const QString date = QString::number(2031) + QStringLiteral("-05-01");
    const QString topic = QStringLiteral("Keynote talk").left(7);
    EXPECT_TRUE(await(manager->scheduleReminder(date, topic)));
    const auto requests = backend.requests();
    // Two requests from one call: scheduling fetches the status itself before its task ends, so no
    // separate fetch is needed to see the new reminder.
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].method, QStringLiteral("POST"));
    EXPECT_EQ(requests[0].path, QStringLiteral("/reminders/schedule"));
    EXPECT_EQ(requests[0].jsonBody(), QJsonObject({{"date", "2031-05-01"}, {"topic", "Keynote"}}));
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer " + token.toUtf8());
    EXPECT_EQ(requests[1].method, QStringLiteral("GET"));
    EXPECT_EQ(requests[1].path, QStringLiteral("/reminders/status"));

    ASSERT_TRUE(manager->statusResponse());
    // A copy, not a reference, because the dismissal below changes the manager's own status and
    // this one serves as the "before" value.
    const ReminderStatusResponse status = *manager->statusResponse();
    EXPECT_TRUE(status.hasReminder);
    EXPECT_TRUE(status.showBanner);
    EXPECT_EQ(status.topic, QStringLiteral("Keynote"));
    EXPECT_EQ(status.date, QStringLiteral("2031-05-01"));
    // Computed from today because the number of days shrinks with each day the test is run; a
    // fixed number would soon fail.
    EXPECT_EQ(status.daysUntil, QDate::currentDate().daysTo(QDate(2031, 5, 1)));
    EXPECT_FALSE(manager->needsReminder());
    // The banner waits for a first document.
    EXPECT_EQ(manager->shouldShowBanner(), false);
    manager->markFirstDocumentOpened();
    EXPECT_EQ(manager->shouldShowBanner(), true);

    await(manager->dismissBanner());
    // The dismissal is still the last request, so no status fetch followed it: the manager clears
    // the flag in its own copy.
    EXPECT_EQ(backend.requests().last().path, QStringLiteral("/reminders/dismiss-banner"));
    EXPECT_TRUE(backend.requests().last().body.isEmpty());
    // Only `showBanner` may differ; the topic, date and day count must survive the dismissal.
    ReminderStatusResponse dismissed = status;
    dismissed.showBanner = false;
    EXPECT_EQ(manager->statusResponse(), dismissed);
    EXPECT_EQ(manager->shouldShowBanner(), std::nullopt);
    await(manager->fetchStatus());
    EXPECT_EQ(manager->statusResponse(), dismissed); // the stand-in remembers the dismissal too

    manager->reset();
    EXPECT_EQ(manager->statusResponse(), std::nullopt);
    EXPECT_TRUE(defaults.store().contains(RemindersManager::openedFirstDocumentKey));
    // The fallback is true on purpose. A missing value would read as true and fail, so this proves
    // that the reset stores false instead of removing the key.
    EXPECT_FALSE(defaults.store().boolValue(RemindersManager::openedFirstDocumentKey, true));
    EXPECT_EQ(changes.count(), 4);

    // The whole log in order. The fetch line comes before the scheduling line because scheduling
    // reports success only after its follow-up fetch has ended.
    EXPECT_EQ(out.lines(), QStringList({
                               QStringLiteral("[RemindersManager] Fetched status: hasReminder=true"),
                               QStringLiteral("[RemindersManager] Scheduled reminder for 2031-05-01"),
                               QStringLiteral("[RemindersManager] Marked first document as opened"),
                               QStringLiteral("[RemindersManager] Dismissed banner"),
                               QStringLiteral("[RemindersManager] Fetched status: hasReminder=true"),
                               QStringLiteral("[RemindersManager] Reset reminder state"),
                           }));
    EXPECT_FALSE(out.text().contains(token));
}

TEST_F(RemindersManagerTest, WithoutATokenNothingIsSent)
{
    // The callback now yields no token, which the manager meets at its next call although it was
    // built while signed in.
    signedIn = false;
    CapturedOutput out;
    await(manager->fetchStatus());
    EXPECT_FALSE(await(manager->scheduleReminder(QStringLiteral("2031-05-01"), QStringLiteral("Keynote"))));
    await(manager->dismissBanner());
    EXPECT_TRUE(backend.requests().isEmpty());
    // One line for each of the three calls, so scheduling gives up at once and does not go on to
    // its status fetch.
    EXPECT_EQ(out.lines(), QStringList(3, QStringLiteral("[RemindersManager] No auth token available")));
}

// Runs each call into a failure and checks that the first status fetched outlives them all.
TEST_F(RemindersManagerTest, FailuresAreLoggedAndLeaveTheStatus)
{
    CapturedOutput out;
    await(manager->fetchStatus());
    const auto known = manager->statusResponse();
    ASSERT_TRUE(known);
    EXPECT_FALSE(known->hasReminder);

    // A status without "show_banner" does not read; the last known status stays.
    backend.scriptReply({200, R"({"has_reminder":true})", {}, QStringLiteral("/reminders/status"), {}});
    await(manager->fetchStatus());
    EXPECT_EQ(manager->statusResponse(), known);

    // The schedule is accepted, the status fetch after it fails: still true.
    backend.scriptReply({500, R"({"message":"Overloaded"})", {}, QStringLiteral("/reminders/status"), {}});
    // The scripted 500 is bound to the status path, so the schedule request passes untouched and
    // only the follow-up fetch meets it. The null date is also tried here: it is sent as an empty
    // string, not left out.
    EXPECT_TRUE(await(manager->scheduleReminder(QString(), QStringLiteral("Keynote"))));
    // Index 2, after the two plain fetches; the failed follow-up fetch is at index 3.
    EXPECT_EQ(backend.requests()[2].jsonBody(), QJsonObject({{"date", ""}, {"topic", "Keynote"}}));

    backend.scriptReply({503, {}, {}, QStringLiteral("/reminders/schedule"), {}});
    EXPECT_FALSE(await(manager->scheduleReminder(QStringLiteral("2031-05-01"), QStringLiteral("Keynote"))));
    backend.scriptReply({401, {}, {}, QStringLiteral("/reminders/dismiss-banner"), {}});
    await(manager->dismissBanner());
    EXPECT_EQ(manager->statusResponse(), known);

    const QStringList lines = out.lines();
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], QStringLiteral("[RemindersManager] Fetched status: hasReminder=false"));
    // Only the start is compared, as the rest is the decoder's own wording.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("[RemindersManager] Failed to fetch status: decodingError"))) << lines[1].toStdString();
    EXPECT_EQ(lines[2], QStringLiteral("[RemindersManager] Failed to fetch status: httpError(statusCode: 500, message: \"Overloaded\")"));
    EXPECT_EQ(lines[3], QStringLiteral("[RemindersManager] Scheduled reminder for "));
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("[RemindersManager] Failed to schedule reminder: httpError(statusCode: 503")));
    // A 401 is reported as its own error, without the status code and message that the 500 and 503
    // carry.
    EXPECT_EQ(lines[5], QStringLiteral("[RemindersManager] Failed to dismiss banner: unauthorized"));
}

// The backend accepts the dismissal and it is logged, but with no status to change the manager
// must neither invent one nor signal a change.
TEST_F(RemindersManagerTest, ADismissalWithNoKnownStatusStoresNothing)
{
    CapturedOutput out;
    QSignalSpy changes(manager.get(), &RemindersManager::statusResponseChanged);
    await(manager->dismissBanner());
    EXPECT_EQ(manager->statusResponse(), std::nullopt);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(out.lines(), QStringList{QStringLiteral("[RemindersManager] Dismissed banner")});
}

// A manager let go of while its request travels is not touched by the answer: the call ends
// without a word, whatever the backend said.
TEST_F(RemindersManagerTest, AManagerGoneBeforeTheAnswerHearsNothingOfIt)
{
    const struct {
        const char* call;
        std::function<QCoro::Task<void>(RemindersManager&)> start;
    } cases[] = {
        {"fetchStatus", [](RemindersManager& m) { return m.fetchStatus(); }},
        {"dismissBanner", [](RemindersManager& m) { return m.dismissBanner(); }},
        {"scheduleReminder",
         [](RemindersManager& m) -> QCoro::Task<void> {
             // This wrapper turns the bool task into a void one to fit the table. It touches `m`
             // only before it suspends, since the manager is destroyed during the wait; the result
             // must still arrive.
             auto call = m.scheduleReminder(QStringLiteral("2031-05-01"), QStringLiteral("Keynote"));
             EXPECT_TRUE(co_await std::move(call)) << "the backend accepted it";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        CapturedOutput out;
        // The request list grows from case to case, so each case counts from here. One more
        // request is expected even for scheduling: with the manager gone, the follow-up fetch is
        // not sent.
        const qsizetype sent = backend.requests().size();
        SpoiledAfterUse<RemindersManager> doomed(*client, [this] { return std::optional(token); });
        // Gives the manager a status, so a dismissal would have something to change if it wrongly
        // went on.
        doomed->setStatusResponse(ReminderStatusResponse{});
        // The call is on its way once it returns; the answer comes through the event loop.
        QCoro::Task<void> call = c.start(*doomed);
        // Must stand between starting the call and awaiting it, or the answer would find the
        // manager alive.
        doomed.destroy();
        await(std::move(call));
        EXPECT_EQ(backend.requests().size(), sent + 1);
        EXPECT_EQ(out.lines(), QStringList());
    }
}

TEST(ReminderRecords, StatusReadsOptionalFieldsAndRequiresTheFlags)
{
    // Keys are converted before the record reads them. A key already in camel case, such as
    // "hasReminder" below, passes through unchanged.
    const auto read = [](const QByteArray& text) {
        return ReminderStatusResponse::fromJson(backend::convertKeysFromSnakeCase(json::parse(text)));
    };
    // A null optional field reads the same as an absent one, here "date".
    const ReminderStatusResponse bare = read(R"({"has_reminder":false,"show_banner":false,"days_until":null,"topic":null})");
    EXPECT_EQ(bare, ReminderStatusResponse{});
    const ReminderStatusResponse full = read(R"({"hasReminder":true,"show_banner":true,"days_until":3,"topic":"T","date":"soon"})");
    EXPECT_EQ(full, (ReminderStatusResponse{true, true, 3, QStringLiteral("T"), QStringLiteral("soon")}));
    EXPECT_EQ(backend::convertKeysToSnakeCase(full.toJson()).toObject(),
              QJsonObject({{"has_reminder", true}, {"show_banner", true}, {"days_until", 3}, {"topic", "T"}, {"date", "soon"}}));
    // Unset optionals are left out when written, not written as null.
    EXPECT_EQ(backend::convertKeysToSnakeCase(bare.toJson()).toObject(), QJsonObject({{"has_reminder", false}, {"show_banner", false}}));
    EXPECT_THROW(read(R"({"has_reminder":true})"), json::DecodingError);
    // For a required flag null is no better than a missing key: both throw.
    EXPECT_THROW(read(R"({"has_reminder":true,"show_banner":null})"), json::DecodingError);
    EXPECT_EQ(ReminderMessageResponse::fromJson(QJsonObject{{"message", "ok"}}).message, QStringLiteral("ok"));
    EXPECT_THROW(ReminderMessageResponse::fromJson(QJsonObject{}), json::DecodingError);
}

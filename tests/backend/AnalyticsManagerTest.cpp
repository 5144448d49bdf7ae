#include "BackendTestSupport.h"
#include "support/RawHttpServer.h"

#include "backend/APIClient.h"
#include "backend/APIError.h"
#include "backend/AnalyticsManager.h"
#include "platform/Json.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <coroutine>
#include <functional>
#include <thread>
#include <vector>

using namespace ovrin;
using namespace ovrin::test;

namespace {

// Holds coroutines until the test lets them go (on the GUI thread).
class Latch {
public:
    auto wait()
    {
        struct Awaiter {
            Latch& latch;
            bool await_ready() const { return latch.m_released; }
            void await_suspend(std::coroutine_handle<> handle) { latch.m_waiting.push_back(handle); }
            void await_resume() const {}
        };
        return Awaiter{*this};
    }
    int waiting() const { return int(m_waiting.size()); }
    void release()
    {
        m_released = true;
        const auto waiting = std::move(m_waiting);
        for (auto handle : waiting)
            handle.resume();
    }

private:
    bool m_released = false;
    std::vector<std::coroutine_handle<>> m_waiting;
};

// The real endpoints, recording where they are called from; can hold "editor_opened" reports
// back so that a test acts while one is on its way.
class RecordingAnalyticsAPI : public AnalyticsAPIServiceProtocol {
public:
    explicit RecordingAnalyticsAPI(APIClient& client) : m_real(client) {}

    QCoro::Task<AnalyticsStatsResponse> fetchStats(QString token) override
    {
        threads.append(QThread::currentThread());
        co_return co_await m_real.fetchStats(token);
    }
    QCoro::Task<AnalyticsTrackResponse> track(AnalyticsTrackRequest request, QString token) override
    {
        threads.append(QThread::currentThread());
        ++trackCalls;
        if (holdOpenings && request.eventType == AnalyticsEventType::editorOpened)
            co_await openings.wait();
        co_return co_await m_real.track(request, token);
    }

    QList<QThread*> threads;
    int trackCalls = 0;
    bool holdOpenings = false;
    Latch openings;

private:
    AnalyticsAPIService m_real;
};

enum class SignIn { signedIn, pendingProfile, signedOut };

class AnalyticsManagerTest : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        token = backend.signIn(QStringLiteral("ada@example.com"), QStringLiteral("Ada"));
        makeManager(*client);
    }
    void TearDown() override
    {
        EXPECT_TRUE(waitIdle());
        manager.reset();
    }

    void makeManager(APIClient& through)
    {
        if (manager) {
            ASSERT_TRUE(waitIdle());
        }
        auto recording = std::make_unique<RecordingAnalyticsAPI>(through);
        api = recording.get();
        manager = std::make_unique<AnalyticsManager>(
            std::move(recording), AnalyticsManager::mainThreadTokenProvider([this] {
                stateReadThreads.append(QThread::currentThread());
                switch (signIn.load()) {
                case SignIn::signedIn:
                    return AuthState::authenticated(token, AuthenticatedUser{});
                case SignIn::pendingProfile:
                    return AuthState::pendingProfileSetup(token, QStringLiteral("ada@example.com"));
                case SignIn::signedOut:
                    break;
                }
                return AuthState::unauthenticated();
            }),
            [this](quint64 nanoseconds) -> QCoro::Task<void> {
                sleeps.push_back(nanoseconds);
                sleepThreads.append(QThread::currentThread());
                if (duringSleep)
                    duringSleep();
                co_return;
            });
    }

    static bool waitUntil(const std::function<bool()>& done)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > 20000)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }
    bool waitIdle() { return waitUntil([this] { return !manager || !manager->hasRunningJobs(); }); }

    QList<QJsonObject> reports() const
    {
        QList<QJsonObject> bodies;
        for (const auto& request : backend.requests()) {
            if (request.path == u"/analytics/track")
                bodies.append(request.jsonBody());
        }
        return bodies;
    }

    static QString presentationId() { return json::uuidText(QUuid::createUuid()); }

    std::optional<AnalyticsManager::SessionState> stateOf(const QUuid& document)
    {
        return await(manager->sessionState(document));
    }

    QString token;
    std::atomic<SignIn> signIn{SignIn::signedIn};
    std::unique_ptr<AnalyticsManager> manager;
    RecordingAnalyticsAPI* api = nullptr;
    QList<QThread*> stateReadThreads;
    std::vector<quint64> sleeps;
    QList<QThread*> sleepThreads;
    std::function<void()> duringSleep;
};

QJsonObject opened(const QString& presentationId)
{
    return QJsonObject{{"event_type", "editor_opened"}, {"presentation_id", presentationId}};
}

QJsonObject closed(const QString& sessionId)
{
    return QJsonObject{{"event_type", "editor_closed"}, {"session_id", sessionId}};
}

} // namespace

TEST_F(AnalyticsManagerTest, AnEditorSessionKeepsTheBackendsSessionIdAndReportsItWhenClosed)
{
    const QUuid document = QUuid::createUuid();
    const QString presentation = presentationId();
    await(manager->editorOpened(document, presentation));
    await(manager->editorOpened(document, presentation)); // already tracked: nothing more
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(reports(), QList<QJsonObject>{opened(presentation)});
    EXPECT_EQ(backend.requests().last().header("Authorization"), "Bearer " + token.toUtf8());

    const auto state = stateOf(document);
    ASSERT_TRUE(state);
    ASSERT_EQ(state->kind, AnalyticsManager::SessionState::Kind::open);
    const QString sessionId = state->value;
    EXPECT_FALSE(sessionId.isEmpty());

    await(manager->editorClosed(document));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(reports(), QList<QJsonObject>({opened(presentation), closed(sessionId)}));
    EXPECT_EQ(stateOf(document), std::nullopt);
    await(manager->editorClosed(document)); // no longer tracked
    await(manager->editorClosed(QUuid::createUuid())); // never opened
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(reports().size(), 2);

    // Two open copies of one file are two documents with a session each.
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    await(manager->editorOpened(first, presentation));
    await(manager->editorOpened(second, presentation));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(reports().mid(2), QList<QJsonObject>({opened(presentation), opened(presentation)}));
    const auto firstState = stateOf(first);
    const auto secondState = stateOf(second);
    ASSERT_TRUE(firstState && secondState);
    EXPECT_NE(firstState->value, secondState->value);

    // The backend and the sign-in state are reached on the GUI thread, the waits happen elsewhere.
    QThread* gui = QCoreApplication::instance()->thread();
    EXPECT_NE(manager->executorThread(), gui);
    EXPECT_EQ(api->threads, QList<QThread*>(api->threads.size(), gui));
    EXPECT_EQ(stateReadThreads, QList<QThread*>(stateReadThreads.size(), gui));
}

TEST_F(AnalyticsManagerTest, SingleEventsGoOutWithThePresentationId)
{
    const QString presentation = presentationId();
    await(manager->trackEvent(AnalyticsEventType::presentationCreated, presentation));
    await(manager->trackEvent(AnalyticsEventType::playPressed, presentation));
    await(manager->trackEvent(AnalyticsEventType::exportCompleted, presentation));
    ASSERT_TRUE(waitIdle());
    QStringList events;
    for (const QJsonObject& report : reports()) {
        EXPECT_EQ(report.value("presentation_id").toString(), presentation);
        EXPECT_FALSE(report.contains("session_id"));
        events.append(report.value("event_type").toString());
    }
    events.sort();
    EXPECT_EQ(events, QStringList({"export_completed", "play_pressed", "presentation_created"}));

    // Other parts of the application send a report directly and may look at the reply.
    const auto reply = await(manager->sendTrackRequest({AnalyticsEventType::playPressed, presentation, std::nullopt}));
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->success);
    EXPECT_EQ(reply->sessionId, std::nullopt);

    // A caller that does not wait for the call at all still gets its report out.
    manager->trackEvent(AnalyticsEventType::exportCompleted, presentation);
    manager->sendTrackRequest({AnalyticsEventType::playPressed, presentation, std::nullopt});
    EXPECT_TRUE(waitUntil([this] { return reports().size() == 6; }));
}

TEST_F(AnalyticsManagerTest, AReportIsSentAtMostThreeTimesAndOnlyForPassingFailures)
{
    using Replies = QList<QPair<int, QByteArray>>;
    const QByteArray ok = R"({"success":true,"message":"last"})";
    struct Case {
        Replies replies;
        int sends;
        std::vector<quint64> sleeps;
        bool delivered;
    };
    const std::vector<quint64> both{250'000'000, 500'000'000};
    const Case cases[] = {
        {{{500, {}}, {500, {}}, {200, ok}}, 3, both, true},
        {{{503, {}}, {503, {}}, {503, {}}}, 3, both, false},
        {{{502, {}}, {200, ok}}, 2, {250'000'000}, true},
        {{{401, {}}}, 1, {}, false},
        {{{404, {}}}, 1, {}, false},
        {{{499, {}}}, 1, {}, false},
        {{{200, "not json"}}, 1, {}, false},
        {{{200, R"({"session_id":"S"})"}}, 1, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.replies.first().first);
        backend.clearRequests();
        sleeps.clear();
        for (const auto& [status, body] : c.replies)
            backend.scriptReply({status, body, {}, QStringLiteral("/analytics/track"), {}});
        const auto reply = await(manager->sendTrackRequest({AnalyticsEventType::playPressed, presentationId(), std::nullopt}));
        EXPECT_EQ(reply.has_value(), c.delivered);
        if (reply) {
            EXPECT_EQ(reply->message, QStringLiteral("last"));
        }
        EXPECT_EQ(reports().size(), c.sends);
        EXPECT_EQ(sleeps, c.sleeps);
    }
    EXPECT_EQ(sleepThreads, QList<QThread*>(sleepThreads.size(), manager->executorThread()));
}

TEST_F(AnalyticsManagerTest, ATransferFailureIsRetried)
{
    LocalBackend gone;
    const quint16 port = gone.start();
    gone.stop();
    APIClient nowhere(QStringLiteral("http://127.0.0.1:%1").arg(port));
    makeManager(nowhere);
    const auto reply = await(manager->sendTrackRequest({AnalyticsEventType::exportCompleted, presentationId(), std::nullopt}));
    EXPECT_EQ(reply, std::nullopt);
    EXPECT_EQ(api->trackCalls, 3);
    EXPECT_EQ(sleeps, (std::vector<quint64>{250'000'000, 500'000'000}));
}

TEST_F(AnalyticsManagerTest, WithoutATokenNothingIsSent)
{
    for (SignIn state : {SignIn::signedOut, SignIn::pendingProfile}) {
        signIn = state;
        const QUuid document = QUuid::createUuid();
        await(manager->editorOpened(document, presentationId()));
        await(manager->trackEvent(AnalyticsEventType::playPressed, presentationId()));
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(stateOf(document), std::nullopt); // a dropped opening leaves no session
        try {
            await(manager->fetchStats());
            ADD_FAILURE() << "statistics without a sign-in";
        } catch (const AnalyticsManagerError& error) {
            EXPECT_EQ(error.kind(), AnalyticsManagerError::Kind::missingAuthToken);
            EXPECT_EQ(error.message(), QStringLiteral("Missing auth token"));
        }
    }
    EXPECT_TRUE(backend.requests().isEmpty());

    // Signed out while waiting to send again: the next send does not happen.
    signIn = SignIn::signedIn;
    duringSleep = [this] { signIn = SignIn::signedOut; };
    backend.scriptReply({500, {}, {}, QStringLiteral("/analytics/track"), {}});
    EXPECT_EQ(await(manager->sendTrackRequest({AnalyticsEventType::playPressed, presentationId(), std::nullopt})), std::nullopt);
    EXPECT_EQ(reports().size(), 1);
    EXPECT_EQ(sleeps.size(), 1u);
}

TEST_F(AnalyticsManagerTest, TheOpeningReplyDecidesWhatAnEditorClosedMeanwhileReports)
{
    struct Case {
        int status;
        QByteArray body;
        std::optional<QString> sessionId; // what the opening reply yields
    };
    const Case cases[] = {
        {200, R"({"success":false,"session_id":"S-1"})", QStringLiteral("S-1")},
        {200, R"({"success":true,"session_id":""})", QString()},
        {200, R"({"success":true})", std::nullopt},
        {200, R"({"success":true,"session_id":null})", std::nullopt},
        {400, R"({"message":"no"})", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        makeManager(*client);

        // Left open: the reply alone decides whether there is a session.
        backend.clearRequests();
        backend.scriptReply({c.status, c.body, {}, QStringLiteral("/analytics/track"), {}});
        const QUuid kept = QUuid::createUuid();
        await(manager->editorOpened(kept, presentationId()));
        ASSERT_TRUE(waitIdle());
        const auto keptState = stateOf(kept);
        if (c.sessionId)
            EXPECT_EQ(keptState, AnalyticsManager::SessionState::open(*c.sessionId));
        else
            EXPECT_EQ(keptState, std::nullopt);
        await(manager->closeAllSessions());
        ASSERT_TRUE(waitIdle());

        // Closed while its opening report is on the way.
        api->holdOpenings = true;
        api->trackCalls = 0;
        backend.clearRequests();
        backend.scriptReply({c.status, c.body, {}, QStringLiteral("/analytics/track"), {}});
        const QUuid document = QUuid::createUuid();
        const QString presentation = presentationId();
        await(manager->editorOpened(document, presentation));
        ASSERT_TRUE(waitUntil([this] { return api->openings.waiting() == 1; }));
        await(manager->editorClosed(document));
        await(manager->editorOpened(document, presentation)); // ignored while closing is pending
        await(manager->editorClosed(document));
        EXPECT_EQ(stateOf(document), AnalyticsManager::SessionState::pendingClose(presentation));
        EXPECT_TRUE(backend.requests().isEmpty());

        api->openings.release();
        ASSERT_TRUE(waitIdle());
        QList<QJsonObject> expected{opened(presentation)};
        if (c.sessionId)
            expected.append(closed(*c.sessionId));
        EXPECT_EQ(reports(), expected);
        EXPECT_EQ(stateOf(document), std::nullopt);
        await(manager->editorClosed(document));
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(reports().size(), expected.size());
        EXPECT_EQ(api->trackCalls, expected.size());
    }
}

TEST_F(AnalyticsManagerTest, ClosingAllSessionsEndsOpenAndOpeningOnes)
{
    await(manager->closeAllSessions()); // nothing tracked: nothing happens
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(backend.requests().isEmpty());

    const QUuid open = QUuid::createUuid();
    await(manager->editorOpened(open, presentationId()));
    ASSERT_TRUE(waitIdle());
    const QString openSession = stateOf(open)->value;

    api->holdOpenings = true;
    const QUuid opening = QUuid::createUuid();
    const QString openingPresentation = presentationId();
    await(manager->editorOpened(opening, openingPresentation));
    ASSERT_TRUE(waitUntil([this] { return api->openings.waiting() == 1; }));

    await(manager->closeAllSessions());
    // The open session is reported closed at once; the opening one waits for its reply.
    ASSERT_TRUE(waitUntil([this] { return reports().size() == 2; }));
    EXPECT_EQ(reports().last(), closed(openSession));
    EXPECT_EQ(stateOf(open), std::nullopt);
    EXPECT_EQ(stateOf(opening), AnalyticsManager::SessionState::pendingClose(openingPresentation));

    api->openings.release();
    ASSERT_TRUE(waitIdle());
    const QList<QJsonObject> sent = reports();
    ASSERT_EQ(sent.size(), 4);
    EXPECT_EQ(sent[2], opened(openingPresentation));
    EXPECT_EQ(sent[3].value("event_type"), QStringLiteral("editor_closed"));
    EXPECT_FALSE(sent[3].value("session_id").toString().isEmpty());
    EXPECT_NE(sent[3].value("session_id"), QJsonValue(openSession));
    EXPECT_EQ(stateOf(opening), std::nullopt);
}

TEST_F(AnalyticsManagerTest, StatisticsAreReadOnceAndFailuresPassUnchanged)
{
    EXPECT_EQ(await(manager->fetchStats()), AnalyticsStatsResponse{});
    EXPECT_EQ(backend.requests().last().method, QStringLiteral("GET"));
    EXPECT_EQ(backend.requests().last().path, QStringLiteral("/stats"));

    backend.scriptReply({200, R"({"tokens_in":12,"tokensOut":34,"weekly_limit_reached":true})", {}, QStringLiteral("/stats"), {}});
    EXPECT_EQ(await(manager->fetchStats()), (AnalyticsStatsResponse{12, 34, true}));
    // Counts are read exactly, also past the 53 bits a double holds.
    backend.scriptReply({200, R"({"tokens_in":9007199254740993,"tokens_out":4611686018427387904,"weekly_limit_reached":false})",
                         {}, QStringLiteral("/stats"), {}});
    EXPECT_EQ(await(manager->fetchStats()),
              (AnalyticsStatsResponse{Q_INT64_C(9007199254740993), Q_INT64_C(4611686018427387904), false}));

    backend.clearRequests();
    backend.scriptReply({200, R"({"tokens_in":12,"tokens_out":null,"weekly_limit_reached":true})", {}, QStringLiteral("/stats"), {}});
    const auto unreadable = failureOf(manager->fetchStats());
    ASSERT_TRUE(unreadable);
    EXPECT_EQ(unreadable->kind(), APIError::Kind::decodingError);
    backend.scriptReply({500, R"({"message":"Overloaded"})", {}, QStringLiteral("/stats"), {}});
    const auto failed = failureOf(manager->fetchStats());
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->message(), QStringLiteral("Server error (500): Overloaded"));
    EXPECT_EQ(backend.requests().size(), 2); // no retries
}

TEST(AnalyticsRecords, EventTextsRequestsAndReplies)
{
    for (auto type : {AnalyticsEventType::editorOpened, AnalyticsEventType::editorClosed, AnalyticsEventType::presentationCreated,
                      AnalyticsEventType::playPressed, AnalyticsEventType::exportCompleted})
        EXPECT_EQ(analyticsEventTypeFromText(analyticsEventTypeText(type)), type);
    EXPECT_EQ(analyticsEventTypeText(AnalyticsEventType::presentationCreated), QStringLiteral("presentation_created"));
    EXPECT_EQ(analyticsEventTypeFromText(QStringLiteral("Editor_Opened")), std::nullopt);

    const auto wire = [](const AnalyticsTrackRequest& request) { return backend::convertKeysToSnakeCase(request.toJson()).toObject(); };
    EXPECT_EQ(wire({AnalyticsEventType::playPressed, std::nullopt, std::nullopt}), QJsonObject({{"event_type", "play_pressed"}}));
    EXPECT_EQ(wire({AnalyticsEventType::editorClosed, std::nullopt, QStringLiteral("S")}), closed(QStringLiteral("S")));

    const auto track = [](const QByteArray& text) {
        return AnalyticsTrackResponse::fromJson(backend::convertKeysFromSnakeCase(json::parse(text)));
    };
    EXPECT_EQ(track(R"({"success":true})"), (AnalyticsTrackResponse{true, std::nullopt, std::nullopt}));
    EXPECT_EQ(track(R"({"success":false,"session_id":null,"message":"m"})"), (AnalyticsTrackResponse{false, std::nullopt, QStringLiteral("m")}));
    EXPECT_THROW(track(R"({"session_id":"S"})"), json::DecodingError);
    EXPECT_THROW(track(R"({"success":null})"), json::DecodingError);

    const auto stats = [](const QByteArray& text) {
        return AnalyticsStatsResponse::fromJson(backend::convertKeysFromSnakeCase(json::parse(text)));
    };
    EXPECT_EQ(stats(R"({"tokens_in":9007199254740991,"tokens_out":0,"weeklyLimitReached":false})").tokensIn, 9007199254740991LL);
    EXPECT_THROW(stats(R"({"tokens_in":1,"tokens_out":2})"), json::DecodingError);
    EXPECT_THROW(stats(R"({"tokens_in":1.5,"tokens_out":2,"weekly_limit_reached":true})"), json::DecodingError);
}

TEST(AnalyticsManagerShared, FirstUseOffTheGuiThreadLeavesTheClientOnTheGuiThread)
{
    // The tracker may be first touched from any thread; the backend client it is built on must
    // still live on the GUI thread, where every call is made.
    AnalyticsManager* made = nullptr;
    std::thread([&made] { made = &AnalyticsManager::shared(); }).join();
    ASSERT_EQ(made, &AnalyticsManager::shared());
    EXPECT_EQ(APIClient::shared().thread(), QCoreApplication::instance()->thread());
}

TEST_F(AnalyticsManagerTest, StoppingEndsTheExecutorsThread)
{
    QThread* executor = manager->executorThread();
    EXPECT_TRUE(executor->isRunning());
    manager->stop();
    EXPECT_TRUE(executor->isFinished());
    manager->stop();
}

TEST(AnalyticsManagerDelivery, AReportWhoseConnectionsAllDropIsSentThreeTimes)
{
    test::RawHttpServer server(test::RawHttpServer::Behaviour::closeAfterRequest);
    APIClient client(server.baseURL());
    AnalyticsManager manager(
        std::make_unique<AnalyticsAPIService>(client),
        AnalyticsManager::mainThreadTokenProvider([] { return AuthState::authenticated("tok", AuthenticatedUser{}); }),
        [](quint64) -> QCoro::Task<void> { co_return; });
    const AnalyticsTrackRequest report{AnalyticsEventType::playPressed, json::uuidText(QUuid::createUuid()), std::nullopt};
    EXPECT_EQ(await(manager.sendTrackRequest(report)), std::nullopt);
    EXPECT_EQ(server.requests(), AnalyticsManager::maxAttempts);
}

TEST(AnalyticsManagerDelivery, ARetrysPauseNeverEndsBeforeTheTimeAsked)
{
    // The tracker's own pauses, and times with parts of a millisecond, all at once: a coarse
    // timer ends some of them up to 5 % early, whatever the phase they start in.
    std::vector<quint64> asked{250'000'000, 500'000'000};
    for (quint64 ms = 101; ms < 400; ms += 23)
        asked.push_back(ms * 1'000'000 + 400'000);
    std::vector<qint64> took(asked.size(), -1);
    const auto timed = [](quint64 nanoseconds, qint64* elapsed) -> QCoro::Task<void> {
        QElapsedTimer clock;
        clock.start();
        co_await AnalyticsManager::timerSleep(nanoseconds);
        *elapsed = clock.nsecsElapsed();
    };
    std::vector<QCoro::Task<void>> waits;
    for (size_t i = 0; i < asked.size(); ++i)
        waits.push_back(timed(asked[i], &took[i]));
    for (QCoro::Task<void>& wait : waits)
        await(std::move(wait));
    for (size_t i = 0; i < asked.size(); ++i)
        EXPECT_GE(took[i], qint64(asked[i])) << "asked " << asked[i] << " ns";
}

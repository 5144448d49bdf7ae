#include "backend/APIClient.h"
#include "backend/BackendAddress.h"

#include "BackendTestSupport.h"
#include "support/RawHttpServer.h"
#include "support/ProcessMemory.h"
#include "support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QJsonObject>

#include <iostream>

using namespace ovrin;
using ovrin::test::BackendTest;
using ovrin::test::failureOf;
using namespace std::chrono_literals;

namespace {

// A reply record with a required and an optional field, read by their camelCase names.
struct Probe {
    bool hasReminder = false;
    std::optional<qint64> daysUntil;
    static Probe fromJson(const QJsonValue& value)
    {
        const QJsonObject object = json::toObject(value, "probe");
        return Probe{json::requiredBool(object, "hasReminder"), json::optionalInt(object, "daysUntil")};
    }
};

struct DatedProbe {
    QDateTime when;
    static DatedProbe fromJson(const QJsonValue& value)
    {
        return DatedProbe{backend::requiredDate(json::toObject(value, "probe"), "createDate")};
    }
};

struct Body {
    QString presentationId;
    std::optional<QString> sessionId;
    QJsonObject toJson() const
    {
        QJsonObject object{{"presentationId", presentationId}};
        json::setOptional(object, "sessionId", sessionId, [](const QString& s) { return s; });
        return object;
    }
};

struct UnwritableBody {
    QJsonObject toJson() const { throw json::DecodingError("This body cannot be written."); }
};

} // namespace

TEST_F(BackendTest, StatusesBecomeTheirErrors)
{
    struct Case {
        int status;
        QByteArray body;
        std::optional<APIError::Kind> kind; // none: success
        QString text;
    };
    const QList<Case> cases{
        {200, "{}", {}, {}},
        {299, "{}", {}, {}},
        {300, "{}", APIError::Kind::httpError, "Server error: 300"},
        {401, R"({"message":"Token expired"})", APIError::Kind::unauthorized, "Unauthorized access"},
        {500, R"({"message":"Overloaded"})", APIError::Kind::httpError, "Server error (500): Overloaded"},
        {500, "", APIError::Kind::httpError, "Server error: 500"},
        {503, "<html>busy</html>", APIError::Kind::httpError, "Server error: 503"},
        {404, R"({"error":"missing"})", APIError::Kind::httpError, "Server error: 404"},
        {429, R"({"message":"Slow down","retry":3})", APIError::Kind::httpError, "Server error (429): Slow down"},
        {400, "{}", APIError::Kind::httpError, "Server error: 400"},
        {407, R"({"message":"Who are you"})", APIError::Kind::httpError, "Server error (407): Who are you"},
        {418, "{}", APIError::Kind::httpError, "Server error: 418"},
        {505, "{}", APIError::Kind::httpError, "Server error: 505"},
        {200, "", APIError::Kind::decodingError, {}},
        {204, "", APIError::Kind::decodingError, {}},
        {200, "{\"unterminated\":", APIError::Kind::decodingError, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body.toStdString());
        backend.scriptReply(c.status, c.body);
        const auto error = failureOf(client->request<EmptyResponse>("GET", "/stats", std::nullopt));
        ASSERT_EQ(error.has_value(), c.kind.has_value());
        if (!error)
            continue;
        EXPECT_EQ(error->kind(), *c.kind);
        if (error->kind() == APIError::Kind::decodingError) {
            EXPECT_TRUE(error->message().startsWith("Failed to decode response: ")) << error->message().toStdString();
        } else {
            EXPECT_EQ(error->message(), c.text);
        }
        if (error->kind() == APIError::Kind::httpError) {
            EXPECT_EQ(error->statusCode(), c.status);
        }
    }
}

TEST_F(BackendTest, AnyWellFormedJsonIsAnEmptyResponse)
{
    for (const QByteArray& body : {QByteArray("{}"), QByteArray("[1,2]"), QByteArray("3"), QByteArray("\"text\""),
                                  QByteArray("null"), QByteArray(R"({"message":"ok"})")}) {
        backend.scriptReply(200, body);
        EXPECT_FALSE(failureOf(client->request<EmptyResponse>("POST", "/auth/logout", std::nullopt))) << body.toStdString();
    }
}

TEST_F(BackendTest, RepliesAreReadWithSnakeOrCamelCaseKeys)
{
    for (const QByteArray& body : {QByteArray(R"({"has_reminder":true,"days_until":4})"),
                                  QByteArray(R"({"hasReminder":true,"daysUntil":4})")}) {
        backend.scriptReply(200, body);
        const Probe probe = test::await(client->request<Probe>("GET", "/reminders/status", std::nullopt));
        EXPECT_TRUE(probe.hasReminder);
        EXPECT_EQ(probe.daysUntil, 4);
    }
    backend.scriptReply(200, R"({"has_reminder":false,"days_until":null})");
    EXPECT_EQ(test::await(client->request<Probe>("GET", "/reminders/status", std::nullopt)).daysUntil, std::nullopt);

    backend.scriptReply(200, R"({"days_until":4})");
    const auto missing = failureOf(client->request<Probe>("GET", "/reminders/status", std::nullopt));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->kind(), APIError::Kind::decodingError);

    backend.scriptReply(200, R"({"create_date":"2025-01-02T03:04:05.123Z"})");
    EXPECT_EQ(test::await(client->request<DatedProbe>("GET", "/x", std::nullopt)).when.time().msec(), 123);
    backend.scriptReply(200, R"({"create_date":"yesterday"})");
    const auto badDate = failureOf(client->request<DatedProbe>("GET", "/x", std::nullopt));
    ASSERT_TRUE(badDate);
    EXPECT_EQ(badDate->message(), "Failed to decode response: Cannot decode date: yesterday");
}

TEST_F(BackendTest, SendsMethodHeadersAndSnakeCaseBody)
{
    backend.scriptReply(200, "{}");
    test::await(client->request<EmptyResponse>("GET", "/stats", std::nullopt));
    auto sent = lastRequest();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.path, "/stats");
    EXPECT_EQ(sent.header("Content-Type"), QByteArray("application/json"));
    EXPECT_FALSE(sent.header("Authorization"));
    EXPECT_TRUE(sent.body.isEmpty());

    backend.scriptReply(200, "{}");
    test::await(client->request<EmptyResponse>("POST", "/analytics/track", Body{"P-1", {}}, QString("tok-123")));
    sent = lastRequest();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.header("Content-Type"), QByteArray("application/json"));
    EXPECT_EQ(sent.header("Authorization"), QByteArray("Bearer tok-123"));
    EXPECT_EQ(sent.body, QByteArray(R"({"presentation_id":"P-1"})"));

    // An empty token still sends the header, with nothing after "Bearer".
    backend.scriptReply(200, "{}");
    test::await(client->request<EmptyResponse>("PUT", "/auth/profile", Body{"P", QString("S")}, QString()));
    sent = lastRequest();
    EXPECT_EQ(sent.method, "PUT");
    ASSERT_TRUE(sent.header("Authorization"));
    EXPECT_EQ(sent.header("Authorization")->trimmed(), QByteArray("Bearer"));
    EXPECT_EQ(sent.jsonBody(), (QJsonObject{{"presentation_id", "P"}, {"session_id", "S"}}));
}

TEST_F(BackendTest, RefusesToSendWhatCannotBeWritten)
{
    for (const QString& token : {QString("abc\r\nX-Injected: 1"), QString("abc\ndef")}) {
        const auto error = failureOf(client->request<EmptyResponse>("GET", "/stats", token));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), APIError::Kind::encodingError);
        EXPECT_TRUE(error->message().startsWith("Failed to encode request: "));
    }
    const auto error = failureOf(client->request<EmptyResponse>("POST", "/stats", UnwritableBody{}, std::nullopt));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), "Failed to encode request: This body cannot be written.");
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(BackendTest, AddressesThatDoNotFormAnAcceptableURLSendNothing)
{
    const QList<QPair<QString, QString>> cases{
        {backend.baseURL(), "/auth/request code"},
        {"", "/stats"},
        {"http://example.com", "/stats"},
        {"ftp://127.0.0.1:1", "/stats"},
        {"https://user:pass@example.com", "/stats"},
        {"not a url", "/stats"},
    };
    for (const auto& [base, path] : cases) {
        APIClient other(base);
        const auto error = failureOf(other.request<EmptyResponse>("GET", path, std::nullopt));
        ASSERT_TRUE(error) << base.toStdString() << path.toStdString();
        EXPECT_EQ(error->kind(), APIError::Kind::invalidResponse);
        EXPECT_EQ(error->message(), "Invalid response from server");
    }
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_TRUE(BackendAddress::isAcceptable(QUrl("https://api.example.com")));
    EXPECT_TRUE(BackendAddress::isAcceptable(QUrl("http://[::1]:8787")));
    EXPECT_TRUE(BackendAddress::isAcceptable(QUrl("http://localhost:8787")));
    EXPECT_FALSE(BackendAddress::isAcceptable(QUrl("http://10.0.0.1")));
}

TEST_F(BackendTest, NoReplyIsANetworkError)
{
    const QString address = backend.baseURL();
    backend.stop();
    APIClient other(address);
    const auto error = failureOf(other.request<EmptyResponse>("GET", "/stats", std::nullopt));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), APIError::Kind::networkError);
    EXPECT_TRUE(error->message().startsWith("Network error: ")) << error->message().toStdString();
}

TEST_F(BackendTest, TheWholeRequestIsBoundedInTime)
{
    APIClient::Timeouts shortLimits;
    shortLimits.total = 300ms;
    APIClient impatient(backend.baseURL(), shortLimits);
    backend.scriptReply(200, "{}", 1500ms);
    const auto error = failureOf(impatient.request<EmptyResponse>("GET", "/stats", std::nullopt));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), APIError::Kind::networkError);
    EXPECT_EQ(error->message(), "Network error: The request timed out.");
}

TEST_F(BackendTest, NeitherTimeLimitEndsARequestEarly)
{
    // Many limits at once, idle and whole, against replies that never come in time: a coarse
    // timer ends some of them up to 5 % early, whatever the phase they start in.
    LocalBackend::ScriptedReply late{200, "{}", 5s, QStringLiteral("/stats"), {}, true};
    backend.scriptReply(late);
    struct Timed {
        std::chrono::milliseconds limit;
        bool idle;
        std::unique_ptr<APIClient> client;
        qint64 elapsed = -1;
        std::optional<APIError> error;
    };
    std::vector<Timed> requests;
    for (int ms = 203; ms < 420; ms += 31) {
        for (const bool idle : {true, false}) {
            APIClient::Timeouts limits;
            limits.inactivity = idle ? std::chrono::milliseconds(ms) : 60s;
            limits.total = idle ? std::nullopt : std::optional(std::chrono::milliseconds(ms));
            requests.push_back({std::chrono::milliseconds(ms), idle, std::make_unique<APIClient>(backend.baseURL(), limits), -1, std::nullopt});
        }
    }
    const auto timed = [](Timed& request) -> QCoro::Task<void> {
        QElapsedTimer clock;
        clock.start();
        try {
            auto sent = request.client->request<EmptyResponse>("GET", "/stats", std::nullopt);
            co_await std::move(sent);
        } catch (const APIError& error) {
            request.error = error;
        }
        request.elapsed = clock.nsecsElapsed();
    };
    std::vector<QCoro::Task<void>> waits;
    for (Timed& request : requests)
        waits.push_back(timed(request));
    for (QCoro::Task<void>& wait : waits)
        test::await(std::move(wait));
    for (const Timed& request : requests) {
        SCOPED_TRACE(testing::Message() << (request.idle ? "idle " : "whole ") << request.limit.count() << " ms");
        ASSERT_TRUE(request.error);
        EXPECT_EQ(request.error->message(), "Network error: The request timed out.");
        EXPECT_GE(request.elapsed, std::chrono::nanoseconds(request.limit).count());
    }
}

TEST_F(BackendTest, RedirectsStayWithinTheOrigin)
{
    LocalBackend elsewhere;
    elsewhere.setPrintsAccessCodes(false);
    ASSERT_NE(elsewhere.start(), 0);

    LocalBackend::ScriptedReply away;
    away.status = 307;
    away.path = "/stats";
    away.headers = {{"Location", (elsewhere.baseURL() + "/stats").toUtf8()}};
    away.repeats = true;
    backend.scriptReply(away);
    const auto error = failureOf(client->request<EmptyResponse>("GET", "/stats", QString("tok-redirect")));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), APIError::Kind::networkError);
    EXPECT_TRUE(elsewhere.requests().isEmpty());

    // Qt may send a read again by itself (on a connection it finds closed), so the scripted
    // replies answer every request for their paths, not only the first.
    LocalBackend::ScriptedReply moved;
    moved.status = 307;
    moved.path = "/reminders/status";
    moved.headers = {{"Location", (backend.baseURL() + "/reminders/moved").toUtf8()}};
    moved.repeats = true;
    backend.scriptReply(moved);
    LocalBackend::ScriptedReply arrived;
    arrived.body = "{}";
    arrived.path = "/reminders/moved";
    arrived.repeats = true;
    backend.scriptReply(arrived);
    const auto followed = failureOf(client->request<EmptyResponse>("GET", "/reminders/status", QString("tok-redirect")));
    EXPECT_FALSE(followed) << followed->textualForm().toStdString();
    EXPECT_EQ(lastRequest().path, "/reminders/moved");
    EXPECT_EQ(lastRequest().header("Authorization"), QByteArray("Bearer tok-redirect"));
}

TEST(APIClientReplies, AReplyPastTheLimitIsStoppedAndFailsWithBoundedMemory)
{
    using test::RawHttpServer;
    constexpr qint64 huge = 200 * 1024 * 1024;
    struct Case {
        const char* name;
        RawHttpServer::Reply reply;
        APIError::Kind kind;
    };
    const Case cases[] = {
        // Nothing announced: the body is counted as it comes.
        {"streamed 200", {200, huge, false}, APIError::Kind::decodingError},
        // Announced: refused before the body is read. An error body too large to read only
        // loses its message.
        {"announced 200", {200, huge, true}, APIError::Kind::decodingError},
        {"announced 500", {500, huge, true}, APIError::Kind::httpError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawHttpServer server(RawHttpServer::Behaviour::streamReply, c.reply);
        APIClient client(server.baseURL());
        const qint64 before = test::ProcessMemory::resident();
        ASSERT_TRUE(test::ProcessMemory::resetPeak());
        const auto error = failureOf(client.request<EmptyResponse>("GET", "/stats", std::nullopt));
        const qint64 grown = test::ProcessMemory::peak() - before;
        std::cout << "[ reply cap ] " << c.name << ": peak grew by " << grown / 1024 << " KiB for a "
                  << huge / (1024 * 1024) << " MiB reply; the server wrote " << server.bytesWritten() / 1024
                  << " KiB before the transfer stopped\n";
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), c.kind);
        if (c.kind == APIError::Kind::httpError) {
            EXPECT_EQ(error->message(), "Server error: 500");
        } else {
            EXPECT_EQ(error->message(), "The answer was too large.");
        }
        EXPECT_LT(grown, test::ProcessMemory::allowing(48 * 1024 * 1024));
        EXPECT_LT(server.bytesWritten(), huge / 4);
    }

    // A reply just under the limit is still read.
    RawHttpServer server(RawHttpServer::Behaviour::streamReply, {200, 8 * 1024 * 1024, true});
    APIClient client(server.baseURL());
    const auto spaces = failureOf(client.request<EmptyResponse>("GET", "/stats", std::nullopt));
    ASSERT_TRUE(spaces);
    EXPECT_EQ(spaces->kind(), APIError::Kind::decodingError);
    EXPECT_TRUE(spaces->message().contains("format")) << spaces->message().toStdString();
}

TEST(APIClientRequests, ARequestOtherThanAReadGoesOutOnceWhenTheConnectionDrops)
{
    using test::RawHttpServer;
    struct Case {
        QString method;
        bool withBody;
    };
    const Case cases[] = {{"POST", true}, {"PUT", true}, {"POST", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method.toStdString() + (c.withBody ? " with body" : " without body"));
        RawHttpServer server(RawHttpServer::Behaviour::closeAfterRequest);
        APIClient client(server.baseURL());
        const auto error = c.withBody
            ? failureOf(client.request<EmptyResponse>(c.method, "/auth/verify", Body{"P-1", {}}, std::nullopt))
            : failureOf(client.request<EmptyResponse>(c.method, "/auth/logout", QString("tok")));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), APIError::Kind::networkError) << error->textualForm().toStdString();
        EXPECT_TRUE(error->message().startsWith("Network error: ")) << error->message().toStdString();
        EXPECT_EQ(server.requests(), 1);
    }
}

TEST_F(BackendTest, ARequestWithABodyIsNotSentAgainToARedirectsTarget)
{
    LocalBackend::ScriptedReply moved;
    moved.status = 307;
    moved.path = "/auth/verify";
    moved.headers = {{"Location", (backend.baseURL() + "/auth/verify-again").toUtf8()}};
    backend.scriptReply(moved);
    const auto error = failureOf(client->request<EmptyResponse>("POST", "/auth/verify", Body{"P-1", {}}, std::nullopt));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), APIError::Kind::httpError) << error->textualForm().toStdString();
    EXPECT_EQ(error->statusCode(), 307);
    ASSERT_EQ(backend.requests().size(), 1);
    EXPECT_EQ(lastRequest().body, QByteArray(R"({"presentation_id":"P-1"})"));
}

TEST(BackendAddress, TheEnvironmentComesBeforeTheSetting)
{
    test::ScopedDefaults defaults;
    const QByteArray saved = qgetenv("OVRIN_BACKEND_URL");
    const bool wasSet = qEnvironmentVariableIsSet("OVRIN_BACKEND_URL");

    qunsetenv("OVRIN_BACKEND_URL");
    EXPECT_EQ(BackendAddress::configured(), "");
    defaults.store().setString("app.ovrin.backendURL", "https://api.example.com/");
    EXPECT_EQ(BackendAddress::configured(), "https://api.example.com");
    qputenv("OVRIN_BACKEND_URL", "http://127.0.0.1:8787");
    EXPECT_EQ(BackendAddress::configured(), "http://127.0.0.1:8787");

    if (wasSet)
        qputenv("OVRIN_BACKEND_URL", saved);
    else
        qunsetenv("OVRIN_BACKEND_URL");
}

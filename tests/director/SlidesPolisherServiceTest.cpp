/*
 * Runs SlidesPolisherService against real local servers and checks what it sends, how it reads a
 * reply, and which PolisherError each failure becomes. The well-behaved exchanges use the
 * fixture's backend, with replies scripted per case. Stalled, endless or oversized answers come
 * from a RawHttpServer, which misbehaves at the HTTP level. Failures are compared by kind and by
 * message text, so rewording a message means changing these tests too.
 */
#include "PolisherTestSupport.h"

#include "director/PolisherError.h"

#include "support/ProcessMemory.h"
#include "support/RawHttpServer.h"

#include <QElapsedTimer>
#include <QJsonArray>

#include <iostream>

using namespace ovrin;
using namespace ovrin::test;
using namespace std::chrono_literals;

namespace {

// Has both keys a reply must have, so it would be read without error under status 200. Paired with
// 503, it shows that the status decides before the body is looked at.
const char* finalReply = R"({"conversationId":"c-1","requiresAction":false})";

} // namespace

class SlidesPolisherServiceTest : public PolisherTest {
protected:
    // Fills in every optional part, so that the body has all its keys. It builds from the
    // fixture's talk, so two calls within one test give the same ids and the same body.
    PolisherRequest request() const
    {
        return PolisherRequest::make(QStringLiteral("Sharper"), talk.presentation, talk.first(), 0, talk.blockOfFour(0),
                                     QStringLiteral("c-0"),
                                     QList<ToolOutputDTO>{{QStringLiteral("call-1"), QStringLiteral(R"({"slides":[]})")}});
    }
};

TEST_F(SlidesPolisherServiceTest, PostsThePrettyBodyWithTheTokenAndReadsTheReply)
{
    const SlidesPolisherService polisher = service();
    EXPECT_EQ(polisher.apiURL(), backend.baseURL() + "/polisher");
    // No reply is scripted here, so the backend answers by itself and returns the conversation id
    // of the request, c-0.
    const PolisherResponse response = await(polisher.send(request()));
    EXPECT_EQ(response.conversationId, "c-0");
    EXPECT_FALSE(response.requiresAction);
    ASSERT_TRUE(response.message);

    const auto sent = polisherRequests();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].header("Content-Type"), QByteArray("application/json"));
    EXPECT_EQ(sent[0].header("Authorization"), "Bearer " + token.toUtf8());
    // A second request() stands in for the one sent, which works because both have the same
    // content. The comparison is byte for byte, so the layout counts as well as the values.
    EXPECT_EQ(sent[0].body, json::pretty(request().toJson()));
    // One member per line, the field names as keys.
    for (const char* key : {"\"navigation\": {", "\"presentationMeta\": {", "\"storyBlockContext\": {",
                            "\"slidesWindow\": [", "\"selectedBlockId\": ", "\"call_id\": \"call-1\"",
                            "\"conversationId\": \"c-0\"", "\"interventionLevel\": \"balanced\""})
        EXPECT_TRUE(sent[0].body.contains(key)) << key;
    EXPECT_GT(sent[0].body.count('\n'), 40);
}

TEST_F(SlidesPolisherServiceTest, NothingIsSentUnlessSignedIn)
{
    // The pending profile setup carries a token and is refused all the same: having a token is not
    // enough, the state must be authenticated.
    const QList<AuthState> states{
        AuthState::unauthenticated(),
        AuthState::pendingProfileSetup(token, QStringLiteral("ada@example.com")),
        AuthState::notYetKnown(),
    };
    for (const AuthState& signedOut : states) {
        state = signedOut;
        const auto error = failureOf<PolisherError>(service().send(request()));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), PolisherError::Kind::unauthorized);
        EXPECT_EQ(error->message(), "Please sign in to use the polisher");
    }
    // The error alone would not show whether it was raised before or after sending; the empty
    // request list does.
    EXPECT_TRUE(polisherRequests().isEmpty());
}

TEST_F(SlidesPolisherServiceTest, StatusesAndBodiesBecomeTheirErrors)
{
    struct Case {
        int status;
        QByteArray body;
        PolisherError::Kind kind;
        QString text; // a prefix for decoding errors
    };
    // Status 401 has its own kind, and the other statuses here that are not 200 become httpError
    // with their code, including 302, which is reported and not followed. With 200, the body must
    // be an object with a text conversationId and a boolean requiresAction. Nested parts are held
    // to the same strictness: one bad action, such as a targetIndex of 1.5, fails the whole reply
    // and is not skipped.
    const QList<Case> cases{
        {401, R"({"message":"expired"})", PolisherError::Kind::unauthorized, "Please sign in to use the polisher"},
        {503, finalReply, PolisherError::Kind::httpError, "Server error (code 503)"},
        {404, "", PolisherError::Kind::httpError, "Server error (code 404)"},
        {302, "", PolisherError::Kind::httpError, "Server error (code 302)"},
        {200, "", PolisherError::Kind::decodingError, "Failed to parse response: "},
        {200, "[]", PolisherError::Kind::decodingError, "Failed to parse response: "},
        {200, R"({"conversationId":"c"})", PolisherError::Kind::decodingError, "Failed to parse response: "},
        {200, R"({"requiresAction":false})", PolisherError::Kind::decodingError, "Failed to parse response: "},
        {200, R"({"conversationId":"c","requiresAction":"no"})", PolisherError::Kind::decodingError,
         "Failed to parse response: "},
        {200, R"({"conversationId":7,"requiresAction":false})", PolisherError::Kind::decodingError,
         "Failed to parse response: "},
        {200, R"({"conversationId":"c","requiresAction":true,"toolCalls":[{"callId":"a","name":"n"}]})",
         PolisherError::Kind::decodingError, "Failed to parse response: "},
        {200, R"({"conversationId":"c","requiresAction":false,"actionGroups":[{"actions":[]}]})",
         PolisherError::Kind::decodingError, "Failed to parse response: "},
        {200, R"({"conversationId":"c","requiresAction":false,"actionGroups":[{"autoApply":true,"actions":[{"slideId":"x"}]}]})",
         PolisherError::Kind::decodingError, "Failed to parse response: "},
        {200, R"({"conversationId":"c","requiresAction":false,"actionGroups":[{"autoApply":true,"actions":[
            {"type":"addSlide","slide":{"blocks":[{"type":"h1","contentAlignment":"leading","content":"x"}]}}]}]})",
         PolisherError::Kind::decodingError, "Failed to parse response: "},
        {200, R"({"conversationId":"c","requiresAction":false,"actionGroups":[{"autoApply":true,"actions":[
            {"type":"moveSlide","targetIndex":1.5}]}]})",
         PolisherError::Kind::decodingError, "Failed to parse response: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body.toStdString());
        backend.scriptReply(c.status, c.body);
        const auto error = failureOf<PolisherError>(service().send(request()));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), c.kind);
        EXPECT_TRUE(error->message().startsWith(c.text)) << error->message().toStdString();
        // The prefix alone would pass with nothing after it, so this asks for some detail on what
        // could not be read.
        if (c.kind == PolisherError::Kind::decodingError) {
            EXPECT_GT(error->message().size(), c.text.size());
        }
    }
}

TEST_F(SlidesPolisherServiceTest, OptionalReplyKeysMayBeNullAndUnknownKeysAreIgnored)
{
    // Null counts as absent for the message, the tool calls and a slideId inside an action.
    // Unknown keys are ignored both at the top and within an action, and an unknown action type is
    // kept as its text, so a newer backend does not break the reading of a reply.
    backend.scriptReply(200, R"({"conversationId":"c","requiresAction":true,"message":null,"toolCalls":null,
                                 "actionGroups":[{"autoApply":false,"actions":[{"type":"x","slideId":null,"extra":1}]}],
                                 "future":{"a":1}})");
    const PolisherResponse response = await(service().send(request()));
    EXPECT_FALSE(response.message);
    EXPECT_FALSE(response.toolCalls);
    ASSERT_TRUE(response.actionGroups);
    EXPECT_EQ(response.actionGroups->at(0).actions.at(0).type, "x");
    EXPECT_FALSE(response.actionGroups->at(0).actions.at(0).slideId);
}

TEST_F(SlidesPolisherServiceTest, TransportFailuresAreNetworkErrorsAndRefusedAddressesSendNothing)
{
    // Nothing arrives within the inactivity limit: a server that never answers.
    RawHttpServer silent(RawHttpServer::Behaviour::silent);
    // The three limits are the longest silence, the whole call, and the time for the header. Only
    // the silence is short here at 100 ms; the whole call has no limit and the header has 60 s, so
    // the silence is what ends the call.
    const auto timedOut = failureOf<PolisherError>(
        SlidesPolisherService(silent.baseURL(), [this] { return state; }, {100ms, std::nullopt, 60s}).send(request()));
    ASSERT_TRUE(timedOut);
    EXPECT_EQ(timedOut->kind(), PolisherError::Kind::networkError);
    EXPECT_TRUE(timedOut->message().startsWith("Network error: ")) << timedOut->message().toStdString();

    // A plain http address of an outside host, another scheme, an empty address and one with user
    // details in it. They give the text of invalidResponse, not a network error, since the address
    // is turned down before any connection.
    const QList<QString> refused{"http://example.com", "ftp://127.0.0.1", "", "https://user:pw@example.com"};
    for (const QString& address : refused) {
        SCOPED_TRACE(address.toStdString());
        const auto error = failureOf<PolisherError>(SlidesPolisherService(address, [this] { return state; }).send(request()));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->message(), "Invalid response from server");
    }

    // A line break inside the token would end the Authorization header and begin another one. The
    // call must fail instead, and the empty request list below shows that nothing went out in a
    // changed form.
    state = AuthState::authenticated("a\r\nX-Injected: 1", *state.user());
    const auto badToken = failureOf<PolisherError>(service().send(request()));
    ASSERT_TRUE(badToken);
    EXPECT_EQ(badToken->kind(), PolisherError::Kind::networkError);
    EXPECT_TRUE(polisherRequests().isEmpty());

    backend.stop();
    const auto down = failureOf<PolisherError>(service().send(request()));
    ASSERT_TRUE(down);
    EXPECT_EQ(down->kind(), PolisherError::Kind::networkError);
}

TEST_F(SlidesPolisherServiceTest, EveryCallEndsWithinItsDeadlinesAndItsAnswerWithinItsSize)
{
    using Behaviour = RawHttpServer::Behaviour;
    // Eight times the 8 MiB limit, so a client that read on to the end would show clearly in the
    // memory figure.
    constexpr qint64 huge = 64 * 1024 * 1024;
    // Each case leaves one limit short and the others far off, so that only the limit it is
    // about can end the call, however long the machine stalls it.
    struct Case {
        const char* name;
        Behaviour behaviour;
        RawHttpServer::Reply reply;
        Deadlines deadlines;
        PolisherError::Kind kind;
        const char* message;
    };
    // The two trickling cases send a byte every 50 or 20 ms, which keeps resetting the silence
    // limit, so only the whole deadline of 1500 ms or the header limit of 700 ms can stop them.
    // The endless header is stopped by its size, with all three limits at 120 s. The oversized
    // answer comes both without and with its length announced, because the second can be refused
    // from the header while the first has to be counted as it arrives.
    const Case cases[] = {
        // Each byte comes well within the idle limit: only the whole deadline ends it.
        {"one byte every 50 ms", Behaviour::trickleBody, {200, 0, false, 50ms}, {120s, 1500ms, 120s},
         PolisherError::Kind::networkError, "Network error: The request timed out."},
        {"a header that never ends", Behaviour::endlessHeader, {}, {120s, 120s, 120s}, PolisherError::Kind::networkError,
         "Network error: The answer's header was too large."},
        {"a header that trickles", Behaviour::trickleHeader, {200, 0, false, 20ms}, {120s, 120s, 700ms},
         PolisherError::Kind::networkError, "Network error: The answer's header did not end in time."},
        {"an answer past 8 MiB", Behaviour::streamReply, {200, huge, false}, {120s, 120s, 120s},
         PolisherError::Kind::replyTooLarge, "The answer was too large."},
        {"an announced answer past 8 MiB", Behaviour::streamReply, {200, huge, true}, {120s, 120s, 120s},
         PolisherError::Kind::replyTooLarge, "The answer was too large."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawHttpServer server(c.behaviour, c.reply);
        const SlidesPolisherService polisher(server.baseURL(), [this] { return state; }, c.deadlines);
        // Server and service exist before this reading, so their own setup is not counted.
        // Resetting the peak makes the growth that of this call; otherwise the peak of an earlier
        // case would carry over.
        const qint64 before = ProcessMemory::resident();
        ASSERT_TRUE(ProcessMemory::resetPeak());
        QElapsedTimer clock;
        clock.start();
        const auto error = failureOf<PolisherError>(polisher.send(request()));
        const qint64 elapsed = clock.elapsed();
        const qint64 grown = ProcessMemory::peak() - before;
        // Printed ahead of the assertions, so the figures are there even when one of them stops
        // the test.
        std::cout << "[ director limits ] " << c.name << ": ended after " << elapsed << " ms, peak grew by "
                  << grown / 1024 << " KiB, the server wrote " << server.bytesWritten() / 1024 << " KiB for " << server.requests() << " requests\n";
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), c.kind);
        EXPECT_EQ(error->message(), c.message);
        // The base figure of 48 MiB lies below the 64 MiB on offer, leaving room for buffers on
        // both sides but not for holding the entire answer.
        EXPECT_LT(grown, ProcessMemory::allowing(48 * 1024 * 1024));
    }
}

TEST(PolisherError, EveryCaseHasItsText)
{
    // Network and decoding errors append the detail they are given, while an HTTP error works its
    // code into the text and also keeps it as a number for callers. The remaining kinds have a
    // fixed text.
    EXPECT_EQ(PolisherError::networkError("offline").message(), "Network error: offline");
    EXPECT_EQ(PolisherError::httpError(500).message(), "Server error (code 500)");
    EXPECT_EQ(PolisherError::httpError(500).statusCode(), 500);
    EXPECT_EQ(PolisherError::decodingError("bad").message(), "Failed to parse response: bad");
    EXPECT_EQ(PolisherError::unauthorized().message(), "Please sign in to use the polisher");
    EXPECT_EQ(PolisherError::invalidResponse().message(), "Invalid response from server");
    EXPECT_EQ(PolisherError::missingContext().message(), "Missing presentation context");
}

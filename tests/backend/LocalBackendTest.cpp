#include "localbackend/LocalBackend.h"
#include "localbackend/SessionStore.h"

#include "backend/AuthAPIService.h"
#include "platform/Json.h"

#include "BackendTestSupport.h"
#include "support/CapturedOutput.h"
#include "support/ProcessMemory.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>

using namespace ovrin;
using namespace std::chrono_literals;

namespace {

const QStringList predefinedKinds{
    "Pattern Break", "Human Moment", "Big Promise", "Hard Question", "Shock Stat", "Quiet Beat",
    "False Choice", "Hidden Enemy", "Shared Pain", "Real Cost", "Time Pressure", "Moral Cost",
    "First Truth", "Proof Point", "Clear Path", "Deep Dive", "Fair Objection", "Reveal Moment",
    "Case Study", "Failure Lesson", "Framing Metaphor", "New Lens", "Key Insight", "Bold Leap",
    "Unexpected Ally", "Comic Beat", "Direct Mirror", "Inner Truth", "Direct Challenge", "Join In",
    "Pulse Check", "Full Circle", "Future View", "Next Step", "Final Line", "Open Loop", "Call Back",
};

// A status of 0 means that no HTTP status was set. The body is an empty object when the reply is
// not a JSON object, so reading a key from it gives no value instead of failing.
struct WireReply {
    int status = 0;
    QJsonObject body;
};

// Talks to the stand-in on the wire, without the client's key conversion: the Director
// endpoints use camelCase keys.
WireReply exchange(BackendTransport& transport, const QString& baseURL, const QByteArray& method, const QString& path,
                   const QJsonObject& body = {}, const std::optional<QString>& token = std::nullopt)
{
    // An empty object is sent as no body at all, not as "{}". A POST with {} therefore also
    // exercises how an endpoint treats a request without content.
    auto sent = transport.send(transport.prepare(baseURL, path, token), method,
                               body.isEmpty() ? std::nullopt : std::optional(json::compact(body)));
    const TransportReply reply = test::await(std::move(sent));
    return WireReply{reply.status, QJsonDocument::fromJson(reply.body).object()};
}

class LocalBackendTest : public test::BackendTest {
protected:
    // An absent token and an empty one are different calls: std::nullopt passes no token on, while
    // QString() passes on a token that is null. The bearer token test uses both.
    WireReply send(const QByteArray& method, const QString& path, const QJsonObject& body = {},
                   const std::optional<QString>& token = std::nullopt)
    {
        return exchange(transport, backend.baseURL(), method, path, body, token);
    }

    WireReply post(const QString& path, const QJsonObject& body, const std::optional<QString>& token = std::nullopt)
    {
        return send("POST", path, body, token);
    }

    BackendTransport transport;
};

QJsonObject audience()
{
    return QJsonObject{{"groupSize", "Medium (11-50)"}, {"mainRole", "Learners"}, {"ageGroup", "25-34"},
                       {"knowledgeLevel", "Basic"}, {"mainMotivation", "Get Inspired"}};
}

// Holds only what the modes have in common. Each test inserts the fields its mode needs, such as
// userMessage, and leaving them out is how the refusal of an incomplete draft is tested.
QJsonObject ideaDump(const QString& mode)
{
    return QJsonObject{{"mode", mode}, {"presentationTitle", "Tides"}, {"audience", audience()},
                       {"purpose", QJsonArray{"Educate"}}, {"duration", "15min"}};
}

// Builds a request that stays on slide 0. Only totalSlides follows the window, so an empty window
// describes a talk without slides, and callers add conversationId and toolOutputs themselves when
// they continue a conversation.
QJsonObject polisherRequest(const QString& prompt, const QJsonArray& window)
{
    return QJsonObject{
        {"navigation", QJsonObject{{"currentSlideIndex", 0}, {"totalSlides", window.size()}, {"windowStart", 0},
                                   {"windowEnd", 0}}},
        {"presentationMeta", QJsonObject{{"title", "Tides"}, {"purpose", QJsonArray{}}, {"duration", "5min"}}},
        {"audience", audience()},
        {"storyBlockContext", QJsonObject{{"id", "B"}, {"name", "Hook"}, {"sectionType", "hook"}, {"mainIdea", "x"}}},
        {"slidesWindow", window},
        {"settings", QJsonObject{{"personality", "coach"}, {"interventionLevel", "minimal"}}},
        {"prompt", prompt},
    };
}

} // namespace

TEST_F(LocalBackendTest, TheBearerTokenIsCheckedWhereTheBackendChecksIt)
{
    const QString token = backend.signIn("ada@example.com", "Ada");
    struct Endpoint {
        QByteArray method;
        QString path;
        QJsonObject body;
    };
    // The order matters: the first six succeed with a valid token and the body given here, and the
    // loop further down picks them by position. The content endpoints would need a full body, and
    // signing out would end the token for the requests after it, so these three stay last. A new
    // endpoint that should answer 200 goes before them, and the count in mid(0, 6) grows with it.
    const QList<Endpoint> guarded{
        {"PUT", "/auth/profile", {{"name", "Ada"}}},
        {"POST", "/reminders/schedule", {{"date", "2030-01-01"}, {"topic", "Tides"}}},
        {"GET", "/reminders/status", {}},
        {"POST", "/reminders/dismiss-banner", {}},
        {"GET", "/stats", {}},
        {"POST", "/analytics/track", {{"event_type", "play_pressed"}, {"presentation_id", "P"}}},
        {"POST", "/contentmaster", {}},
        {"POST", "/polisher", {}},
        {"POST", "/auth/logout", {}},
    };
    // No token, an unknown one and a null one must all give 401. The empty bodies for
    // /contentmaster and /polisher show that the token is checked before the content, as an empty
    // body would otherwise bring a 400.
    for (const Endpoint& e : guarded) {
        SCOPED_TRACE(e.path.toStdString());
        EXPECT_EQ(send(e.method, e.path, e.body).status, 401);
        EXPECT_EQ(send(e.method, e.path, e.body, QString("not-a-token")).status, 401);
        EXPECT_EQ(send(e.method, e.path, e.body, QString()).status, 401);
    }
    for (const Endpoint& e : guarded.mid(0, 6)) {
        SCOPED_TRACE(e.path.toStdString());
        EXPECT_EQ(send(e.method, e.path, e.body, token).status, 200);
    }

    // The idea dump also serves signed-out users, but refuses a token it does not know.
    QJsonObject confirm = ideaDump("confirm");
    confirm.insert("userMessage", "Tides move the sea.");
    EXPECT_EQ(post("/ideadump", confirm).status, 200);
    EXPECT_EQ(post("/ideadump", confirm, token).status, 200);
    EXPECT_EQ(post("/ideadump", confirm, QString("not-a-token")).status, 401);

    // A known path with the wrong method gives 405 even without a token, so the method is checked
    // before the token. The unknown path is asked with a valid token, so that a 401 cannot hide
    // the 404.
    EXPECT_EQ(send("GET", "/auth/verify").status, 405);
    EXPECT_EQ(send("GET", "/nowhere", {}, token).status, 404);

    // After sign-out the token is refused.
    EXPECT_EQ(post("/auth/logout", {}, token).status, 200);
    EXPECT_EQ(send("GET", "/stats", {}, token).status, 401);
}

TEST_F(LocalBackendTest, RemindersStatisticsAndAnalyticsRecords)
{
    const QString token = backend.signIn("bo@example.com", "Bo");
    const QJsonObject none = send("GET", "/reminders/status", {}, token).body;
    // The whole object is compared, so a leftover topic, date or days_until would fail the test as
    // well as a wrong flag.
    EXPECT_EQ(none, (QJsonObject{{"has_reminder", false}, {"show_banner", false}}));

    // The date is counted from today, because the reply gives the distance in days: today plus 3
    // must come back as days_until 3, with the date text unchanged.
    const QString day = QDate::currentDate().addDays(3).toString("yyyy-MM-dd");
    const WireReply scheduled = post("/reminders/schedule", {{"date", day}, {"topic", "Tides"}}, token);
    EXPECT_EQ(scheduled.status, 200);
    EXPECT_TRUE(scheduled.body["message"].isString());
    EXPECT_EQ(send("GET", "/reminders/status", {}, token).body,
              (QJsonObject{{"has_reminder", true}, {"show_banner", true}, {"days_until", 3}, {"topic", "Tides"},
                           {"date", day}}));

    EXPECT_TRUE(post("/reminders/dismiss-banner", {}, token).body["message"].isString());
    // Dismissing hides only the banner, and it needs the reminder scheduled above to have
    // something to hide.
    EXPECT_EQ(send("GET", "/reminders/status", {}, token).body["show_banner"], false);

    // A day the user does not know yet is an empty text; there is no count of days then.
    post("/reminders/schedule", {{"date", ""}, {"topic", "Tides"}}, token);
    EXPECT_FALSE(send("GET", "/reminders/status", {}, token).body.contains("days_until"));
    // Leaving the date out is not the same as sending it empty: the empty text above is accepted,
    // the missing key is refused with 400.
    EXPECT_EQ(post("/reminders/schedule", {{"topic", "Tides"}}, token).status, 400);

    const QJsonObject before = send("GET", "/stats", {}, token).body;
    // QJsonObject returns its keys sorted, so the expected list has to be in alphabetical order.
    // Comparing the full list also catches a key that was added.
    EXPECT_EQ(QStringList(before.keys()), (QStringList{"tokens_in", "tokens_out", "weekly_limit_reached"}));
    // Nothing has been generated for this user yet, so the count starts at 0; the reminder calls
    // above do not add to it. The polisher request that follows is what makes tokens_out rise
    // above 0.
    EXPECT_EQ(before["tokens_in"], 0);
    EXPECT_EQ(post("/polisher", polisherRequest("Shorter, please", {}), token).status, 200);
    EXPECT_GT(send("GET", "/stats", {}, token).body["tokens_out"].toInt(), 0);

    const QJsonObject opened =
        post("/analytics/track", {{"event_type", "editor_opened"}, {"presentation_id", "P-1"}}, token).body;
    EXPECT_EQ(opened["success"], true);
    const QString session = opened["session_id"].toString();
    EXPECT_FALSE(session.isEmpty());
    // Closing refers to the session id that opening returned, not to the presentation. The first
    // close ends the session; the second finds none open and answers success false, with the reply
    // still a normal JSON body.
    const QJsonObject closeBody{{"event_type", "editor_closed"}, {"session_id", session}};
    EXPECT_EQ(post("/analytics/track", closeBody, token).body["success"], true);
    EXPECT_EQ(post("/analytics/track", closeBody, token).body["success"], false);
    // These events open no session, so the reply must be success alone: an added session_id would
    // break the comparison.
    for (const char* event : {"presentation_created", "play_pressed", "export_completed"}) {
        const QJsonObject reply = post("/analytics/track", {{"event_type", event}, {"presentation_id", "P-1"}}, token).body;
        EXPECT_EQ(reply, (QJsonObject{{"success", true}})) << event;
    }
    // Event names are matched with their case, so "Editor_Opened" is unknown and gives 400. The
    // next request has a known event but lacks its presentation_id, which is refused in the same
    // way.
    EXPECT_EQ(post("/analytics/track", {{"event_type", "Editor_Opened"}, {"presentation_id", "P"}}, token).status, 400);
    EXPECT_EQ(post("/analytics/track", {{"event_type", "play_pressed"}}, token).status, 400);
}

TEST_F(LocalBackendTest, IdeaDumpDraftsAnArcFromTheRequest)
{
    QJsonObject confirm = ideaDump("confirm");
    confirm.insert("userMessage", "Tides move the sea. The moon pulls. Harbours plan around it.");
    const WireReply confirmed = post("/ideadump", confirm);
    EXPECT_EQ(confirmed.body["mode"], "confirm");
    EXPECT_TRUE(confirmed.body["gist"].toString().contains("Tides"));
    EXPECT_FALSE(confirmed.body["flow"].toString().isEmpty());

    // Drafting is the second step of the dialogue: it repeats the user's message and hands back
    // the gist and flow that the confirm reply produced.
    QJsonObject draft = ideaDump("draft");
    draft.insert("userMessage", confirm["userMessage"]);
    draft.insert("confirmedGist", confirmed.body["gist"]);
    draft.insert("confirmedFlow", confirmed.body["flow"]);
    const QJsonObject drafted = post("/ideadump", draft).body;
    EXPECT_EQ(drafted["mode"], "draft");
    const QJsonArray sections = drafted["sections"].toArray();
    QStringList sectionTypes;
    QSet<QString> idForms;
    // Reduces an id to its form: the two placeholder words stay as they are, a parsable UUID
    // becomes "uuid" and anything else "bad". One malformed id is then enough to make the set
    // comparison below fail.
    const auto idForm = [](const QJsonValue& id) {
        const QString text = id.toString();
        return text == "new" || text == "newID" ? text : QUuid::fromString(text).isNull() ? "bad" : "uuid";
    };
    for (const QJsonValue& value : sections) {
        const QJsonObject section = value.toObject();
        sectionTypes.append(section["type"].toString());
        // Section ids and block ids go into the same set, so the three forms have to appear
        // somewhere in the arc, not at each level.
        idForms.insert(idForm(section["id"]));
        for (const QJsonValue& block : section["blocks"].toArray()) {
            idForms.insert(idForm(block["id"]));
            EXPECT_TRUE(predefinedKinds.contains(block["type"].toString())) << block["type"].toString().toStdString();
            EXPECT_FALSE(block["mainIdea"].toString().isEmpty());
        }
    }
    // Fresh ids in all three forms, and an older section name.
    EXPECT_EQ(idForms, (QSet<QString>{"new", "newID", "uuid"}));
    // This is a list, not a set: the order of the sections and the capital letter in "Tension" are
    // part of what is checked.
    EXPECT_EQ(sectionTypes, (QStringList{"hook", "Tension", "core", "turn", "audience", "close"}));
    const QJsonArray questions = drafted["questions"].toArray();
    ASSERT_FALSE(questions.isEmpty());
    EXPECT_TRUE(questions[0]["question"].isString());
    EXPECT_TRUE(questions[0]["options"].isArray());
    // The word "noquestions" in the message switches the questions off. The reply must still hold
    // an empty array, as a missing key does not compare equal to one.
    draft.insert("userMessage", "Harbours flood. noquestions, please.");
    EXPECT_EQ(post("/ideadump", draft).body["questions"], QJsonArray());

    // Polishing keeps the identities it is sent and works the answers in.
    const QString sectionId = "0D6C3E8E-2F41-4C5B-9E0A-7A1B2C3D4E5F";
    const QString blockId = "1A2B3C4D-5E6F-4A1B-8C2D-3E4F5A6B7C8D";
    QJsonObject polish = ideaDump("polish");
    // One section with one block, both with fixed ids, is enough to tell whether the ids come back
    // unchanged. The answer "Visit a harbour" is worded unlike the block's idea "Plan", so finding
    // it in mainIdea proves that it was worked in.
    polish.insert("existingArc",
                  QJsonObject{{"sections", QJsonArray{QJsonObject{
                                               {"id", sectionId},
                                               {"type", "close"},
                                               {"blocks", QJsonArray{QJsonObject{
                                                              {"id", blockId}, {"type", "Next Step"}, {"mainIdea", "Plan"}}}},
                                           }}}});
    polish.insert("questionAnswers", QJsonArray{QJsonObject{{"q", "What next?"}, {"a", "Visit a harbour"}}});
    const QJsonObject polished = post("/ideadump", polish).body;
    EXPECT_EQ(polished["mode"], "polish");
    const QJsonObject section = polished["sections"][0].toObject();
    EXPECT_EQ(section["id"], sectionId);
    EXPECT_EQ(section["blocks"][0]["id"], blockId);
    EXPECT_TRUE(section["blocks"][0]["mainIdea"].toString().contains("Visit a harbour"));

    // Two refusals: a mode that does not exist, and a draft that lacks the message and the
    // confirmed gist and flow.
    EXPECT_EQ(post("/ideadump", ideaDump("summarise")).status, 400);
    EXPECT_EQ(post("/ideadump", ideaDump("draft")).status, 400);
}

TEST_F(LocalBackendTest, ContentMasterAndPolisherAnswerWithSlidesAndActions)
{
    const QString token = backend.signIn("cy@example.com", "Cy");
    const QJsonObject storyBlock{{"id", "B-1"}, {"type", "Shock Stat"}, {"sectionType", "hook"},
                                 {"narrativeRole", "Open with a number"}, {"mainIdea", "Nine in ten harbours flood."}};
    const QJsonObject master{{"storyBlock", storyBlock}, {"theme", QJsonObject{}}, {"settings", QJsonObject{{"personality", "coach"}}}};
    const QJsonObject generated = post("/contentmaster", master, token).body;
    EXPECT_EQ(generated["storyBlockId"], "B-1");
    const QJsonArray slides = generated["slides"].toArray();
    // The slides are indexed further down, so an empty list has to end the test here. It would
    // also let the loops pass without checking anything.
    ASSERT_FALSE(slides.isEmpty());
    for (const QJsonValue& slide : slides) {
        EXPECT_TRUE(slide["id"].isString());
        EXPECT_TRUE(QStringList({"top", "center", "bottom"}).contains(slide["contentArrangement"].toString()));
        for (const QJsonValue& block : slide["blocks"].toArray()) {
            EXPECT_TRUE(QStringList({"h1", "h2", "h3", "body", "quote", "presenterNotes"}).contains(block["type"].toString()));
            EXPECT_TRUE(block["id"].isString());
            EXPECT_TRUE(block["contentAlignment"].isString());
            EXPECT_TRUE(block["content"].isString());
        }
    }
    // The full stop is left out of the expected start, so the heading may keep the sentence's
    // punctuation or drop it.
    EXPECT_TRUE(slides[0]["blocks"][0]["content"].toString().startsWith("Nine in ten harbours flood"));
    // Every style, alignment and arrangement; colours with and without "#"; the scheme flag
    // set both ways and left out.
    QSet<QString> types, alignments, arrangements, colours, schemes;
    for (const QJsonValue& slide : slides) {
        arrangements.insert(slide["contentArrangement"].toString());
        // The presence of the key is tested first, because toBool() on a missing value gives false
        // and "left out" would be counted as "off".
        schemes.insert(slide.toObject().contains("usesAltScheme") ? (slide["usesAltScheme"].toBool() ? "on" : "off") : "unsaid");
        for (const QJsonValue& block : slide["blocks"].toArray()) {
            types.insert(block["type"].toString());
            alignments.insert(block["contentAlignment"].toString());
            if (block.toObject().contains("overrideColor"))
                colours.insert(block["overrideColor"].toString().startsWith('#') ? "hash" : "bare");
        }
    }
    EXPECT_EQ(types, (QSet<QString>{"h1", "h2", "h3", "body", "quote", "presenterNotes"}));
    EXPECT_EQ(alignments, (QSet<QString>{"leading", "center", "trailing"}));
    EXPECT_EQ(arrangements, (QSet<QString>{"top", "center", "bottom"}));
    EXPECT_EQ(colours, (QSet<QString>{"hash", "bare"}));
    EXPECT_EQ(schemes, (QSet<QString>{"on", "off", "unsaid"}));

    // The two blocks are chosen for the edits expected below: a text with a small first letter and
    // a closing full stop, and an image, which has no content to rewrite.
    const QJsonArray window{QJsonObject{
        {"slideId", "S-1"},
        {"index", 0},
        {"blocks", QJsonArray{QJsonObject{{"blockId", "H-1"}, {"type", "h1"}, {"contentAlignment", "leading"},
                                          {"content", "tides are strong."}},
                              QJsonObject{{"blockId", "I-1"}, {"type", "image"}, {"contentAlignment", "center"}}}},
    }};
    // Asking about the wider talk first brings two rounds of requests for slide context, the
    // first naming slides, the second not.
    const QJsonObject asking = post("/polisher", polisherRequest("Give me context on the talk", window), token).body;
    EXPECT_EQ(asking["requiresAction"], true);
    const QString conversation = asking["conversationId"].toString();
    EXPECT_FALSE(conversation.isEmpty());
    // Plays the client's part in one round: it takes the first tool call and sends its output back
    // under the same call id and conversation, with an empty prompt. It returns the call's
    // arguments and the next reply. The arguments are a string that holds JSON, so they are parsed
    // separately. The id is read as callId but sent as call_id.
    const auto answer = [&](const QJsonObject& reply) {
        const QJsonObject call = reply["toolCalls"][0].toObject();
        EXPECT_EQ(call["name"], "requestPresentationContext");
        QJsonObject followUp = polisherRequest("", window);
        followUp.insert("conversationId", conversation);
        followUp.insert("toolOutputs", QJsonArray{QJsonObject{{"call_id", call["callId"]}, {"output", R"({"slides":[]})"}}});
        return std::pair(QJsonDocument::fromJson(call["arguments"].toString().toUtf8()).object(),
                         post("/polisher", followUp, token).body);
    };
    const auto [firstArguments, second] = answer(asking);
    EXPECT_TRUE(firstArguments.contains("slideIndices"));
    EXPECT_EQ(second["requiresAction"], true);
    const auto [secondArguments, final] = answer(second);
    EXPECT_FALSE(secondArguments.contains("slideIndices"));
    // The second output completes the exchange: the reply asks for nothing more, keeps the
    // conversation's id and now carries the message and the edits.
    EXPECT_EQ(final["requiresAction"], false);
    EXPECT_EQ(final["conversationId"], conversation);
    EXPECT_TRUE(final["message"].isString());
    const QJsonArray actions = final["actionGroups"][0]["actions"].toArray();
    // The entries are read by position below, so the count has to be right before going on.
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]["type"], "updateTextBlock");
    EXPECT_EQ(actions[0]["blockId"], "H-1");
    // "tides are strong." becomes "Tides are strong": the first letter is raised and the closing
    // full stop goes. The new block of the second action is placed after I-1, the last block of
    // the slide.
    EXPECT_EQ(actions[0]["newContent"], "Tides are strong");
    EXPECT_EQ(actions[1]["type"], "createTextBlock");
    EXPECT_EQ(actions[1]["insertAfterBlockId"], "I-1");
    EXPECT_EQ(final["actionGroups"][0]["autoApply"], false);

    // Without slides there is nothing to edit: a message alone.
    const QJsonObject empty = post("/polisher", polisherRequest("Better?", {}), token).body;
    EXPECT_TRUE(empty["message"].isString());
    EXPECT_FALSE(empty.contains("actionGroups"));

    // An empty story block is refused with 400. The valid token makes sure that the refusal
    // concerns the content.
    EXPECT_EQ(post("/contentmaster", {{"storyBlock", QJsonObject{}}}, token).status, 400);
}

TEST_F(LocalBackendTest, AnAddressesCodeRequestsStayLimitedWhateverHappensToTheCode)
{
    const QString email = "rate@example.com";
    // Returns only the status and takes the address as a parameter, so another address can show
    // that the limit is counted per address.
    const auto requestCode = [&](const QString& address) { return post("/auth/request-code", {{"email", address}}).status; };
    const auto verify = [&](const QString& code) {
        const QJsonObject device{{"platform", "macOS"}, {"form_factor", "desktop"}, {"os_version", "x"}, {"app_version", "1"}};
        return post("/auth/verify", {{"email", email}, {"code", code}, {"device_config", device}}).status;
    };

    // Used,
    EXPECT_EQ(requestCode(email), 200);
    EXPECT_EQ(verify(*backend.pendingAccessCode(email)), 200);
    // expired,
    EXPECT_EQ(requestCode(email), 200);
    backend.ageAccessCode(email, 11min);
    // An aged code can still be looked up, and using it gives 410, which sets it apart from the
    // 400 for a wrong code.
    EXPECT_EQ(verify(*backend.pendingAccessCode(email)), 410);
    // or dropped after five wrong guesses: the window of the address goes on counting.
    EXPECT_EQ(requestCode(email), 200);
    // The guess must differ from the real code: "000000" is taken unless that happens to be the
    // code, and "111111" then.
    const QString wrong = *backend.pendingAccessCode(email) == "000000" ? "111111" : "000000";
    for (int guess = 0; guess < 5; ++guess)
        EXPECT_EQ(verify(wrong), 400);
    EXPECT_FALSE(backend.pendingAccessCode(email));
    EXPECT_EQ(requestCode(email), 200);
    EXPECT_EQ(requestCode(email), 200);
    EXPECT_EQ(requestCode(email), 429);
    EXPECT_EQ(requestCode("other@example.com"), 200);

    // Once its ten minutes are over, the address may ask again.
    backend.ageCodeRequests(email, 10min);
    // Exactly ten minutes already count as over, so the limit of the window is inclusive.
    EXPECT_EQ(requestCode(email), 200);
}

TEST_F(LocalBackendTest, TheAccessCodeLineShowsACappedPrintableAddress)
{
    // The capture has to be in place before the requests, since the lines are printed while they
    // are handled.
    test::CapturedOutput out;
    backend.setPrintsAccessCodes(true);
    // The two addresses test one rule each. The first is far too long and must be cut after 254
    // characters and marked with "...". The second contains an escape character that begins a
    // terminal's clear-screen sequence; that character becomes "?" and the printable rest stays.
    ASSERT_EQ(post("/auth/request-code", {{"email", QString(5000, u'a') + "@example.com"}}).status, 200);
    ASSERT_EQ(post("/auth/request-code", {{"email", "ab\x1b[2J@example.com"}}).status, 200);
    const QStringList lines = out.lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("[LocalBackend] Access code for " + QString(254, u'a') + "...: ")) << lines[0].size();
    EXPECT_TRUE(lines[1].startsWith("[LocalBackend] Access code for ab?[2J@example.com: ")) << lines[1].toStdString();
}

TEST_F(LocalBackendTest, MemoryStaysFlatOverManyLargeRequestsAndTheLogKeepsTheRecentOnes)
{
    // With bodies kept, the log alone would hold all 100 messages of 2 MiB, some 200 MiB. The
    // unknown mode makes each request end in a 400, so no draft is built and the memory measured
    // is that of receiving and refusing.
    backend.setKeepsRequestBodies(false);
    QJsonObject large = ideaDump("unknown");
    large.insert("userMessage", QString(2 * 1024 * 1024, u'x'));
    qint64 warmedUp = 0;
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(post("/ideadump", large).status, 400);
        // The reading after ten requests is the baseline, so that buffers and caches set up by the
        // first ones do not count as growth.
        if (i == 9)
            warmedUp = test::ProcessMemory::resident();
    }
    const qint64 after = test::ProcessMemory::resident();
    std::cout << "[ stand-in memory ] resident after 10 requests of 2 MiB: " << warmedUp / 1024 << " KiB, after 100: "
              << after / 1024 << " KiB\n";
    // The 90 requests after the baseline carry 180 MiB of text. Keeping even a fifth of that, 36
    // MiB, would exceed the 32 MiB allowed.
    EXPECT_LT(after - warmedUp, 32 * 1024 * 1024);

    QList<LocalBackend::RecordedRequest> logged = backend.requests();
    ASSERT_EQ(logged.size(), 100);
    // The requests are still logged, only without their bodies.
    EXPECT_TRUE(std::all_of(logged.begin(), logged.end(), [](const auto& r) { return r.body.isEmpty(); }));

    // Sending exactly as many requests as the log can hold pushes out the 100 from before, so the
    // oldest entry must be number 0 and the newest the maximum minus 1. Numbered paths make a
    // shift by one visible.
    for (int i = 0; i < LocalBackend::maxLoggedRequests; ++i)
        send("GET", QStringLiteral("/nowhere/%1").arg(i));
    logged = backend.requests();
    ASSERT_EQ(logged.size(), LocalBackend::maxLoggedRequests);
    EXPECT_EQ(logged.first().path, "/nowhere/0");
    EXPECT_EQ(logged.last().path, QStringLiteral("/nowhere/%1").arg(LocalBackend::maxLoggedRequests - 1));
}

TEST(LocalBackendConnections, ARequestLeftHalfSentIsDroppedAfterTheTimeLimit)
{
    LocalBackend backend;
    backend.setPrintsAccessCodes(false);
    // The limit is set before start and kept short, so the test does not wait long. The waits of
    // 10 seconds on the socket are only upper bounds.
    backend.setRequestTimeLimit(200ms);
    ASSERT_NE(backend.start(), 0);

    QTcpSocket slow;
    slow.connectToHost(QHostAddress::LocalHost, backend.port());
    ASSERT_TRUE(slow.waitForConnected(10000));
    slow.write("POST /auth/verify HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100\r\n\r\n{\"email\":");
    ASSERT_TRUE(slow.waitForBytesWritten(10000));
    // The connection may already be closed by now, and waitForDisconnected() returns false on a
    // socket that is not connected, so the state is looked at first.
    EXPECT_TRUE(slow.state() == QAbstractSocket::UnconnectedState || slow.waitForDisconnected(10000));
    // A request counts for the log only once it is complete.
    EXPECT_TRUE(backend.requests().isEmpty());

    // A whole request, sent at once, is answered as before.
    APIClient client(backend.baseURL());
    EXPECT_FALSE(test::failureOf(client.request<EmptyResponse>("POST", "/auth/request-code",
                                                               RequestCodeRequest{"ed@example.com"}, std::nullopt)));
}

// Given a data folder, the stand-in keeps the sessions it issued (and their accounts) across
// runs, private to the user and without the tokens themselves; a session signed out, or kept by
// another folder, is not known. A store added to before it starts (as the launch fixture does)
// counts too, and one it cannot read is kept aside, not lost.
TEST(LocalBackendStore, ALaterRunKnowsTheSessionsItIssued)
{
    QTemporaryDir data;
    // The folder does not exist yet: the backend has to create it, and the permissions it gives it
    // are checked below.
    const QString folder = data.filePath("backend");
    BackendTransport transport;
    const auto status = [&](const LocalBackend& backend, const QString& token) {
        return exchange(transport, backend.baseURL(), "GET", "/reminders/status", {}, token).status;
    };

    QString kept;
    QString signedOut;
    {
        // The inner block ends the first run. The backend is destroyed before the store is written
        // to from outside and before a second backend opens the folder, so whatever that one knows
        // comes from the disk.
        LocalBackend first;
        first.setPrintsAccessCodes(false);
        first.setDataFolder(folder);
        ASSERT_NE(first.start(), 0);
        kept = first.signIn("ada@example.com", "Ada");
        signedOut = first.signIn("bo@example.com", "Bo");
        const QString day = QDate::currentDate().addDays(3).toString("yyyy-MM-dd");
        exchange(transport, first.baseURL(), "POST", "/reminders/schedule", {{"date", day}, {"topic", "Tides"}}, kept);
        EXPECT_EQ(exchange(transport, first.baseURL(), "POST", "/auth/logout", {}, signedOut).status, 200);
    }
    SessionStore(folder).addSession("prepared-token", "cy@example.com", "Cy", "cy-id");

    const QFileInfo store(folder + "/sessions.json");
    // Owner, group and others: the owner's alone.
    const auto mode = [](const QFileInfo& info) { return int(info.permissions()) & 0x7077; };
    EXPECT_EQ(mode(QFileInfo(folder)), int(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    EXPECT_EQ(mode(store), int(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QFile file(store.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    // Searches the raw bytes, so a token would be found in whatever field it was stored, including
    // that of the session signed out.
    for (const QString& token : {kept, signedOut, QString("prepared-token")})
        EXPECT_FALSE(bytes.contains(token.toUtf8()));

    LocalBackend later;
    later.setPrintsAccessCodes(false);
    later.setDataFolder(folder);
    ASSERT_NE(later.start(), 0);
    EXPECT_EQ(status(later, kept), 200);
    // The reminder was scheduled in the first run, so the account's data has come back along with
    // its session.
    EXPECT_EQ(exchange(transport, later.baseURL(), "GET", "/reminders/status", {}, kept).body["topic"], "Tides");
    EXPECT_EQ(status(later, "prepared-token"), 200);
    EXPECT_EQ(status(later, signedOut), 401);
    // Stopped before the file it works on is overwritten further down.
    later.stop();

    LocalBackend elsewhere;
    elsewhere.setPrintsAccessCodes(false);
    elsewhere.setDataFolder(data.filePath("other"));
    ASSERT_NE(elsewhere.start(), 0);
    EXPECT_EQ(status(elsewhere, kept), 401);
    elsewhere.stop();

    // Replaces the store with JSON that breaks off in the middle, as a write cut short would leave
    // it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("{\"sessions\": [");
    file.close();
    test::CapturedOutput output;
    LocalBackend unreadable;
    unreadable.setDataFolder(folder);
    ASSERT_NE(unreadable.start(), 0);
    // The start succeeds all the same, but with no sessions: a token that was valid a moment ago
    // is now unknown.
    EXPECT_EQ(status(unreadable, kept), 401);
    EXPECT_TRUE(output.text().contains("The kept sessions cannot be read")) << output.text().toStdString();
    QFile aside(store.filePath() + ".unreadable");
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    // The bytes must be the broken ones exactly, which shows that the file was set aside as it was
    // and not rewritten.
    EXPECT_EQ(aside.readAll(), "{\"sessions\": [");
}

// scripts/run never points Ovrin at a port something else holds: the stand-in says why it cannot
// listen there, and the script starts it on a free port and points Ovrin there. Seen with the
// script in a tree of its own whose setup and build do nothing and whose "ovrin" asks the address
// it was given.
TEST(LocalBackendProgram, TheRunScriptTakesAFreePortWhenItsPortIsTaken)
{
    // Listening without a port number takes a free one. The holder lives until the end of the
    // test, so the port stays occupied while the script runs.
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost));
    const QString held = QString::number(holder.serverPort());

    QTemporaryDir tree;
    // Creates the folders on the way and makes the file executable, because the script runs these
    // files as programs.
    const auto write = [&](const QString& path, const QByteArray& text) {
        QDir().mkpath(QFileInfo(tree.filePath(path)).path());
        QFile file(tree.filePath(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    };
    QFile script(OVRIN_RUN_SCRIPT);
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    write("scripts/run", script.readAll());
    write("scripts/setup", "#!/bin/sh\n");
    write("scripts/build", "#!/bin/sh\n");
    // Stands in for the application: it prints the address it was given and the HTTP status curl
    // gets from there. The body is thrown away and curl gives up after 5 seconds, so a dead
    // address cannot hang the test.
    write("build/default/bin/ovrin",
          "#!/bin/sh\necho \"ovrin was given $OVRIN_BACKEND_URL, which answers \"$(curl -s -o /dev/null -m 5 "
          "-w '%{http_code}' \"$OVRIN_BACKEND_URL/reminders/status\")\n");
    // The backend is the real program, linked in where the script looks for it.
    ASSERT_TRUE(QFile::link(OVRIN_LOCALBACKEND_PROGRAM, tree.filePath("build/default/bin/ovrin-localbackend")));

    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A backend address set in the developer's own environment would influence the script, so it
    // is removed. The data folder is moved into the temporary tree, which keeps the user's own
    // sessions out of the test.
    environment.remove("OVRIN_BACKEND_URL");
    environment.insert("OVRIN_LOCAL_PORT", held);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_DATA_HOME", tree.filePath("data"));
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(tree.filePath("scripts/run"), {});
    // No keyring password on standard input, where the script would ask for one.
    run.closeWriteChannel();
    ASSERT_TRUE(run.waitForFinished(60000));
    const QString printed = QString::fromUtf8(run.readAll());
    EXPECT_EQ(run.exitCode(), 0) << printed.toStdString();
    EXPECT_TRUE(printed.contains("cannot listen on 127.0.0.1:" + held)) << printed.toStdString();
    static const QRegularExpression given(R"(ovrin was given http://127\.0\.0\.1:(\d+), which answers (\d+))");
    const QRegularExpressionMatch match = given.match(printed);
    ASSERT_TRUE(match.hasMatch()) << printed.toStdString();
    EXPECT_NE(match.captured(1).toStdString(), held.toStdString());
    // The stand-in, asked without a sign-in.
    EXPECT_EQ(match.captured(2).toStdString(), "401");
    EXPECT_TRUE(printed.contains("run: local backend at http://127.0.0.1:" + match.captured(1))) << printed.toStdString();
}

TEST(LocalBackendProgram, ListensOnTheGivenPortAndPrintsTheCodeItIssues)
{
    // Finds a free port by listening on it for a moment. It has to be closed again before the
    // program starts, or the program could not listen there.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();

    // Its sessions are kept in a folder of the test's own.
    QTemporaryDir data;
    QProcess program;
    program.start(OVRIN_LOCALBACKEND_PROGRAM, {"--port", QString::number(port), "--data", data.path()});
    ASSERT_TRUE(program.waitForStarted(10000));
    QString printed;
    // Output can arrive in pieces, so it is collected until the line shows up. The loop also ends
    // when 10 seconds pass without anything new.
    while (!printed.contains("Listening on") && program.waitForReadyRead(10000))
        printed += QString::fromUtf8(program.readAllStandardOutput());
    EXPECT_TRUE(printed.contains(QString("[LocalBackend] Listening on http://127.0.0.1:%1").arg(port))) << printed.toStdString();

    APIClient client(QString("http://127.0.0.1:%1").arg(port));
    AuthAPIService service(client);
    test::await(service.requestCode("ed@example.com"));
    static const QRegularExpression codeLine(R"(\[LocalBackend\] Access code for ed@example\.com: (\d{6}))");
    // The client's event loop may already have taken the line into the process's buffer.
    QRegularExpressionMatch match;
    // Reads what is already buffered before it waits, up to ten rounds of at most a second each.
    // Waiting first could use up a round on a line that has already arrived.
    for (int wait = 0; wait < 10; ++wait) {
        printed += QString::fromUtf8(program.readAllStandardOutput());
        if ((match = codeLine.match(printed)).hasMatch())
            break;
        program.waitForReadyRead(1000);
    }
    ASSERT_TRUE(match.hasMatch()) << printed.toStdString();
    // Signs in with the code taken from the output, which shows that the printed code is the one
    // that counts.
    const VerifyResponse verified = test::await(service.verifyCode("ed@example.com", match.captured(1)));
    EXPECT_EQ(verified.user.email, "ed@example.com");

    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000));
    // On Unix terminate() sends SIGTERM, which would end an unprepared program as a crash in Qt's
    // terms. A normal exit with code 0 means the program handles the signal and shuts down by
    // itself.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    printed += QString::fromUtf8(program.readAllStandardOutput());
    // Checked after the last output has been collected, so it covers the whole run including the
    // shutdown.
    EXPECT_FALSE(printed.contains(verified.token));

    // Port 0 takes a free one and names it.
    QProcess anyPort;
    anyPort.start(OVRIN_LOCALBACKEND_PROGRAM, {"--port", "0", "--quiet", "--data", data.path()});
    // The first digit may not be 0, so echoing the requested port does not pass. The line break at
    // the end makes sure the number is complete when output arrives in pieces. The line is
    // expected even with --quiet.
    static const QRegularExpression listening(R"(\[LocalBackend\] Listening on http://127\.0\.0\.1:([1-9]\d*)\n)");
    QString announced;
    for (int wait = 0; wait < 10 && !listening.match(announced).hasMatch(); ++wait) {
        anyPort.waitForReadyRead(1000);
        announced += QString::fromUtf8(anyPort.readAllStandardOutput());
    }
    EXPECT_TRUE(listening.match(announced).hasMatch()) << announced.toStdString();
    anyPort.terminate();
    ASSERT_TRUE(anyPort.waitForFinished(10000));

    // One value below the range of ports, one above 65535 and one that is no number. Each must end
    // the program by itself with exit code 2.
    for (const QString& bad : {QString("-1"), QString("70000"), QString("http")}) {
        QProcess refused;
        refused.start(OVRIN_LOCALBACKEND_PROGRAM, {"--port", bad});
        ASSERT_TRUE(refused.waitForFinished(10000));
        EXPECT_EQ(refused.exitCode(), 2) << bad.toStdString();
    }
}

/*
 * Follows a rough text through its three steps, confirm, draft and polish, and checks how replies
 * become story sections. The conversion tests work on payloads alone: a bad section fails the
 * whole arc, whereas a bad block merely drops out. The service tests send requests to a local
 * backend, each step feeding the next with the gist and flow, then the drafted sections and the
 * answers. Scripted replies pin down which keys are required, and the last test covers blank text,
 * missing sign-in and failed requests.
 */
#include "PolisherTestSupport.h"

#include "director/IdeaDumpService.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace ovrin;
using namespace ovrin::test;
using namespace std::chrono_literals;

namespace {

IdeaDumpSectionPayload section(const QString& id, const QString& type, QList<IdeaDumpBlockPayload> blocks = {})
{
    return IdeaDumpSectionPayload{id, type, std::move(blocks)};
}

const QString someId = QStringLiteral("0d6c3e8e-2f41-4c5b-9e0a-7a1b2c3d4e5f");

} // namespace

TEST(IdeaDumpConversion, SectionsReadOlderNamesAndCheckTheKindBeforeTheId)
{
    struct Case {
        const char* type;
        std::optional<StorySectionType> kind;
    };
    // Matching ignores case and anything that is not a letter, so " Stakes\n" and "co-re!" are
    // both read. "Tension", "TURNING" and "closing" are other accepted names. The list is closed
    // all the same: "ending" resembles close but is refused, and so is empty text.
    const Case cases[] = {
        {"hook", StorySectionType::hook},       {" Stakes\n", StorySectionType::stakes},
        {"Tension", StorySectionType::stakes},  {"co-re!", StorySectionType::core},
        {"TURNING", StorySectionType::turn},    {"Audience", StorySectionType::audience},
        {"closing", StorySectionType::close},   {"ending", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        try {
            const StorySection made = section("new", QString::fromUtf8(c.type)).makeStorySection();
            // Reached only when nothing was thrown, so a case that should have failed stops here.
            // The catch branch checks the reverse, and together they cover both ways of being
            // wrong.
            ASSERT_TRUE(c.kind);
            EXPECT_EQ(made.type, *c.kind);
            EXPECT_FALSE(made.id.isNull());
        } catch (const IdeaDumpError& error) {
            EXPECT_FALSE(c.kind);
            EXPECT_EQ(error.kind(), IdeaDumpError::Kind::decodingError);
            // The message stays general, while the exact cause, with the offending text, is kept
            // in underlying().
            EXPECT_EQ(error.message(), "Failed to parse server response");
            EXPECT_EQ(error.underlying(), QStringLiteral("Invalid section type: ") + c.type);
            EXPECT_EQ(error.underlyingCode(), 0);
        }
    }
    // Exact placeholders only; the kind is reported before a bad id.
    const auto failure = [](const IdeaDumpSectionPayload& payload) -> QString {
        try {
            payload.makeStorySection();
        } catch (const IdeaDumpError& error) {
            return error.underlying();
        }
        return QString();
    };
    // "NEW" is not the placeholder "new", so it is parsed as a UUID and fails. The next line has
    // two faults and reports the kind, which fixes the order of the checks.
    EXPECT_EQ(failure(section("NEW", "hook")), "Invalid section UUID: NEW");
    EXPECT_EQ(failure(section("NEW", "prologue")), "Invalid section type: prologue");
    // An empty text from the helper means that nothing was thrown, so "newID" is a second valid
    // placeholder.
    EXPECT_EQ(failure(section("newID", "hook")), "");
    EXPECT_EQ(section(someId, "hook").makeStorySection().id, QUuid::fromString(someId));
    // Each placeholder draws a new id, so two new sections in one arc cannot collide.
    EXPECT_NE(section("new", "hook").makeStorySection().id, section("new", "hook").makeStorySection().id);
}

TEST(IdeaDumpConversion, BlocksComeFromTheirKindAndBadOnesAreDroppedSilently)
{
    // Three of the six blocks survive. The display name, the case name and the lower-case form all
    // lead to the same kind. The capital placeholder, the custom name and the bad id are dropped
    // without an error, so the later blocks move up.
    const IdeaDumpSectionPayload payload = section("new", "core", {
        {"new", "Pattern Break", "  spaced idea \n"},
        {someId, "patternBreak", "case name"},
        {"newID", "pattern break", "lower case"},
        {"NEWID", "Pattern Break", "capital placeholder"},
        {"new", "My own beat", "custom name"},
        {"not-a-uuid", "Pattern Break", "bad id"},
    });
    const StorySection made = payload.makeStorySection();
    ASSERT_EQ(made.blocks.size(), 3);
    const StoryBlock& first = made.blocks[0];
    const PredefinedBlockType kind = *PredefinedBlockType::fromDisplayName("Pattern Break");
    EXPECT_EQ(first.name, "Pattern Break");
    // The reply brings just an id, a type and an idea; the description, rhetoric and category are
    // filled in from the predefined kind.
    EXPECT_EQ(first.description, kind.summary());
    EXPECT_EQ(first.rhetoric, kind.rhetoric());
    EXPECT_EQ(first.category, kind.category());
    // The idea is kept exactly as received, outer spaces and line break included.
    EXPECT_EQ(first.mainIdea, "  spaced idea \n");
    EXPECT_TRUE(first.slides.isEmpty());
    EXPECT_EQ(first.blockType, StoryBlockType::predefined(kind));
    EXPECT_EQ(made.blocks[1].id, QUuid::fromString(someId));
    EXPECT_EQ(made.blocks[2].mainIdea, "lower case");

    // Every section must convert; an empty list stays empty.
    EXPECT_TRUE(IdeaDumpService::makeSections({}).isEmpty());
    EXPECT_EQ(IdeaDumpService::makeSections({section("new", "hook"), section(someId, "close")}).size(), 2);
    // The first section is valid, but the result is all or nothing: one bad section id throws and
    // no partial list is returned.
    EXPECT_THROW(IdeaDumpService::makeSections({section("new", "hook"), section("x", "close")}), IdeaDumpError);
}

TEST(IdeaDumpConversion, TheArcGoesOutWithLowerCaseKindsAndDisplayOrCustomNames)
{
    StoryBlock predefined = StoryBlock::fromPredefined(PredefinedBlockType::allCases()[5], " idea ");
    predefined.id = QUuid::createUuid();
    // The renaming must not reach the request. A predefined block goes out under the display name
    // of its kind, whereas the custom block below has no kind and goes out under its own name.
    predefined.name = QStringLiteral("Renamed");
    StoryBlock custom;
    custom.id = QUuid::createUuid();
    custom.name = QStringLiteral("My own beat");
    const StorySection stakes{QUuid::createUuid(), StorySectionType::stakes, {predefined, custom}};
    const StorySection close{QUuid::createUuid(), StorySectionType::close, {}};
    // Order is kept, ids are written as UUID text, and a section without blocks still writes an
    // empty array. The idea " idea " is not trimmed on the way out.
    EXPECT_EQ(IdeaDumpArcPayload::make({stakes, close}).toJson(),
              QJsonObject({{"sections", QJsonArray{
                   QJsonObject{{"id", json::uuidText(stakes.id)}, {"type", "stakes"},
                               {"blocks", QJsonArray{
                                    QJsonObject{{"id", json::uuidText(predefined.id)},
                                                {"type", PredefinedBlockType::allCases()[5].displayName()},
                                                {"mainIdea", " idea "}},
                                    QJsonObject{{"id", json::uuidText(custom.id)}, {"type", "My own beat"},
                                                {"mainIdea", ""}}}}},
                   QJsonObject{{"id", json::uuidText(close.id)}, {"type", "close"}, {"blocks", QJsonArray()}}}}}));
}

// Adds a client on the shared fixture's backend and a list of the requests it received at this
// service's path. As the sign-in state is read through the lambda for each request, changing the
// fixture's state takes effect without building a new client.
class IdeaDumpServiceTest : public PolisherTest {
protected:
    IdeaDumpService service(Deadlines deadlines = IdeaDumpService::defaultDeadlines)
    {
        return IdeaDumpService(backend.baseURL(), [this] { return state; }, deadlines);
    }
    QList<LocalBackend::RecordedRequest> sent() const { return requestsTo(QStringLiteral("/ideadump")); }
};

TEST_F(IdeaDumpServiceTest, DraftsAnArcThroughConfirmDraftAndPolish)
{
    const IdeaDumpService client = service();
    EXPECT_EQ(client.apiURL(), backend.baseURL() + "/ideadump");
    // The padding is there to be removed: the recorded request must hold the text without its
    // outer whitespace.
    const IdeaDumpConfirmation confirmed =
        await(client.confirm(talk.presentation, "\n  Harbours flood. Walls fail.  \n"));
    EXPECT_FALSE(confirmed.gist.isEmpty());
    // The gist is padded with spaces for the same reason, and the recorded request must equal the
    // plain gist again.
    const IdeaDumpDraft drafted = await(client.draft(talk.presentation, "Harbours flood. Walls fail.",
                                                     " " + confirmed.gist + " ", confirmed.flow));
    ASSERT_EQ(drafted.sections.size(), 6);
    EXPECT_EQ(drafted.sections[1].type, StorySectionType::stakes); // sent as "Tension"
    ASSERT_FALSE(drafted.questions.isEmpty());
    // value(0) gives an empty string if the question has no options, where an index would assert.
    const QList<IdeaDumpQuestionAnswer> answers{{drafted.questions[0].question, drafted.questions[0].options.value(0)}};
    // The drafted sections go back with the ids they were given on conversion, which lets the loop
    // below match each polished section to its draft.
    const QList<StorySection> polished = await(client.polish(talk.presentation, drafted.sections, answers));
    ASSERT_EQ(polished.size(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(polished[i].id, drafted.sections[i].id);
        EXPECT_EQ(polished[i].blocks.size(), drafted.sections[i].blocks.size());
    }

    const auto requests = sent();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].jsonBody()["userMessage"], "Harbours flood. Walls fail.");
    EXPECT_EQ(requests[1].jsonBody()["confirmedGist"], confirmed.gist);
    for (const auto& request : requests) {
        EXPECT_EQ(request.header("Authorization"), "Bearer " + token.toUtf8());
        EXPECT_FALSE(request.body.contains('\n'));
        // Parsing and writing the body again must give identical bytes, so it was sent in compact
        // form. The slide generation service sends indented JSON instead.
        EXPECT_EQ(request.body, json::compact(request.jsonBody()));
    }

    // The word "noquestions" in the text makes the backend reply without questions. Empty gist and
    // flow are accepted, unlike an empty text.
    const IdeaDumpDraft plain = await(client.draft(talk.presentation, "Harbours noquestions", "", ""));
    EXPECT_TRUE(plain.questions.isEmpty());
}

TEST_F(IdeaDumpServiceTest, EveryKeyIsWrittenAndRepliesAreReadStrictly)
{
    Presentation presentation = talk.presentation;
    // The same purpose twice: duplicates are sent as they are, so "Educate" appears two times in
    // the body.
    presentation.purpose = {PresentationPurpose::allCases()[1], PresentationPurpose::allCases()[1]};
    presentation.audience.shortDescription = QStringLiteral("not sent");
    // The mode of a reply has to be present but its value is not checked, so "x" passes. Gist and
    // flow are trimmed on reading.
    backend.scriptReply(200, R"({"mode":"x","gist":"  g \n","flow":"\tf "})");
    const IdeaDumpConfirmation confirmed = await(service().confirm(presentation, " text "));
    EXPECT_EQ(confirmed.gist, "g");
    EXPECT_EQ(confirmed.flow, "f");
    const QJsonObject confirmBody = sent().last().jsonBody();
    EXPECT_EQ(confirmBody, QJsonObject({{"mode", "confirm"}, {"presentationTitle", "Small talk"},
                                        {"audience", DirectorBrief::of(presentation).audienceJson()},
                                        {"purpose", QJsonArray{"Educate", "Educate"}}, {"duration", "30s"},
                                        {"userMessage", "text"}}));
    // Guards against an additional audience key, such as the short description set above, slipping
    // into both sides of the previous comparison.
    EXPECT_EQ(confirmBody["audience"].toObject().size(), 5);

    backend.scriptReply(200, R"({"mode":"polish","sections":[]})");
    // Questions and answers keep their spaces, in contrast to the user's text. An empty arc still
    // writes its sections key.
    await(service().polish(presentation, {}, {{" q ", " a "}}));
    const QJsonObject polishBody = sent().last().jsonBody();
    EXPECT_EQ(polishBody["existingArc"], QJsonObject({{"sections", QJsonArray()}}));
    EXPECT_EQ(polishBody["questionAnswers"], QJsonArray({QJsonObject{{"q", " q "}, {"a", " a "}}}));
    EXPECT_FALSE(polishBody.contains("userMessage"));
    backend.scriptReply(200, R"({"mode":"polish","sections":[]})");
    await(service().polish(presentation, {}, {}));
    // Without answers the key is written with an empty array and not left out.
    EXPECT_EQ(sent().last().jsonBody()["questionAnswers"], QJsonArray());

    // Required reply keys, nulls included.
    const QList<QByteArray> badDrafts{
        R"({"sections":[],"questions":[]})",
        R"({"mode":"draft","sections":[]})",
        R"({"mode":"draft","sections":[],"questions":null})",
        R"({"mode":"draft","sections":[{"id":"new","type":"hook"}],"questions":[]})",
        R"({"mode":"draft","sections":[],"questions":[{"question":"q"}]})",
        R"({"mode":"draft","sections":[{"id":"new","type":"hook","blocks":[]},{"id":"bad","type":"hook","blocks":[]}],"questions":[{"question":"q","options":[]}]})",
        "",
    };
    // Each body breaks one rule: missing mode, missing or null questions, a section without
    // blocks, a question without options, a bad section id beside a valid one, and an empty body.
    // They all end in the same error kind, even though the status is 200.
    for (const QByteArray& body : badDrafts) {
        SCOPED_TRACE(body.toStdString());
        backend.scriptReply(200, body);
        const auto error = failureOf<IdeaDumpError>(service().draft(presentation, "text", "", ""));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), IdeaDumpError::Kind::decodingError);
        EXPECT_EQ(error->message(), "Failed to parse server response");
    }

    // The same reply twice gives new question ids.
    const QByteArray withQuestion = R"({"mode":"draft","sections":[],"questions":[{"question":"q","options":["a"]}]})";
    // Queued twice because each request uses up one scripted reply.
    backend.scriptReply(200, withQuestion);
    backend.scriptReply(200, withQuestion);
    const IdeaDumpDraft once = await(service().draft(presentation, "text", "", ""));
    const IdeaDumpDraft twice = await(service().draft(presentation, "text", "", ""));
    // The reply carries no id for a question, so one is made on reading and differs each time.
    EXPECT_NE(once.questions[0].id, twice.questions[0].id);
    EXPECT_EQ(once.questions[0].options, QStringList{"a"});
}

TEST_F(IdeaDumpServiceTest, BlankTextSendsNothingAndSignedOutRequestsGoWithoutAToken)
{
    // Whitespace counts as blank. A draft is refused even when gist and flow are filled, since the
    // text itself is what must not be empty.
    for (const char* blank : {"", "  \n\t "}) {
        EXPECT_EQ(failureOf<IdeaDumpError>(service().confirm(talk.presentation, blank))->message(),
                  "Please enter some text before processing");
        EXPECT_EQ(failureOf<IdeaDumpError>(service().draft(talk.presentation, blank, "gist", "flow"))->kind(),
                  IdeaDumpError::Kind::emptyMessage);
    }
    // Checked after all four calls: blank text is caught before anything goes out.
    EXPECT_TRUE(sent().isEmpty());

    for (const AuthState& signedOut : {AuthState::unauthenticated(), AuthState::pendingProfileSetup(token, "a@b.c")}) {
        // The state stays signed out for the rest of the test, so the error cases below also run
        // without a token.
        state = signedOut;
        await(service().confirm(talk.presentation, "text"));
        // Unlike slide generation, this service does not refuse a signed-out user; it just omits
        // the header. The token of an unfinished profile is not sent either.
        EXPECT_FALSE(sent().last().header("Authorization"));
    }
    backend.scriptReply(401, R"({"message":"no"})");
    const auto unauthorized = failureOf<IdeaDumpError>(service().confirm(talk.presentation, "text"));
    ASSERT_TRUE(unauthorized);
    // A 401 has no kind of its own here and is reported like other HTTP failures, by its code and
    // without the server's message.
    EXPECT_EQ(unauthorized->kind(), IdeaDumpError::Kind::httpError);
    EXPECT_EQ(unauthorized->message(), "Server error (code 401)");
    backend.scriptReply(500, R"({"message":"busy"})");
    EXPECT_EQ(failureOf<IdeaDumpError>(service().confirm(talk.presentation, "text"))->message(), "Server error (code 500)");

    // The 1 s delay outlasts the 100 ms deadline, so even a valid reply comes too late and the
    // call ends as a network error.
    backend.scriptReply(200, R"({"mode":"confirm","gist":"g","flow":"f"})", 1s);
    const auto timedOut = failureOf<IdeaDumpError>(service({100ms, std::nullopt, 60s}).confirm(talk.presentation, "text"));
    ASSERT_TRUE(timedOut);
    EXPECT_TRUE(timedOut->message().startsWith("Network error: "));
    // An ftp address gives the text for an invalid response rather than a network error.
    EXPECT_EQ(failureOf<IdeaDumpError>(IdeaDumpService("ftp://127.0.0.1", [] { return AuthState(); }).confirm(talk.presentation, "x"))
                  ->message(),
              "Invalid response from server");
}

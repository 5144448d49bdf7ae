/*
 * Runs a PolisherConversation against scripted backend replies and a fake editor, and checks what
 * it sends, records and changes. A typical test queues replies with script(), in the order the
 * turn will consume them, and plays a whole turn with send(). It then reads the requests that went
 * out, the chat session and the editor's presentation. The small builders below write the reply
 * JSON, so a test states only the part it is about. The conversion tests skip the backend and hand
 * single actions straight to makeAgentAction(). Expected ids and values come from the shared
 * sample talk, whose three slides are four, mixed and lone.
 */
#include "PolisherTestSupport.h"

#include "director/ContentMasterService.h"
#include "director/IdeaDumpRecords.h"
#include "support/CapturedOutput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

using namespace ovrin;
using namespace ovrin::test;
using namespace std::chrono_literals;
using Outcome = PolisherTurnResult::Outcome;

namespace {

// The arguments travel as a string that holds JSON, not as a nested object, so a reply can carry
// text that does not parse. makeContextJSON() takes the same string.
QJsonObject toolCall(const QString& id, const QString& name, const QString& arguments)
{
    return QJsonObject{{"callId", id}, {"name", name}, {"arguments", arguments}};
}

// The toolCalls key is written even when the list is empty. That matters, because a reply that
// requires action but lacks the key ends the turn, while one with an empty list gets a follow-up
// request.
QJsonObject asking(const QString& conversation, const QJsonArray& calls)
{
    return QJsonObject{{"conversationId", conversation}, {"requiresAction", true}, {"toolCalls", calls}};
}

// The name is legal because final is special to the compiler only in certain positions of a class
// or function declaration.
QJsonObject final(const QString& message, const QJsonArray& groups = {})
{
    // The fixed id differs from the ids used in asking(), so a test can tell whether the id of a
    // reply late in the turn was taken over or ignored.
    QJsonObject reply{{"conversationId", "c-final"}, {"requiresAction", false}, {"message", message}};
    // Without groups the key is left out altogether, so plain text replies are tested in their
    // shortest form.
    if (!groups.isEmpty())
        reply.insert("actionGroups", groups);
    return reply;
}

QJsonObject group(bool autoApply, const QJsonArray& actions)
{
    return QJsonObject{{"autoApply", autoApply}, {"actions", actions}};
}

// Going through fromJson() lets the tests state actions in the form the reply carries, with keys
// missing or labels misspelt.
ActionDTO dto(const QJsonObject& object)
{
    return ActionDTO::fromJson(object);
}

// Gives null both when the conversion failed and when it made another kind of action, so one
// ASSERT_TRUE covers both. The pointer looks into the optional passed in, so callers keep the
// action in a named variable for as long as they use the payload.
template <typename T>
const T* payloadOf(const std::optional<AgentAction>& action)
{
    return action ? std::get_if<T>(&action->payload()) : nullptr;
}

} // namespace

class PolisherConversationTest : public PolisherTest {
protected:
    void SetUp() override
    {
        // The base fixture has to be ready first, because the conversation is built from the
        // editor's address and the service.
        PolisherTest::SetUp();
        conversation = std::make_unique<PolisherConversation>(&editor, service());
    }

    // Blocks until the turn has ended, so a test may inspect requests and session right after it.
    // Tests that need to act during a turn call sendMessage() themselves and keep the task.
    PolisherTurnResult send(const QString& text) { return await(conversation->sendMessage(text)); }

    // Held by pointer so that a test can destroy it in the middle of a turn. As a member of the
    // derived fixture it also goes before anything the base fixture owns.
    std::unique_ptr<PolisherConversation> conversation;
    QString id(const QUuid& uuid) const { return json::uuidText(uuid); }
};

TEST_F(PolisherConversationTest, ToolRoundsAnswerWithTheTurnsContextAndKeepTheFirstConversationId)
{
    // The focused block is reported only with the user's own message; the follow-ups checked below
    // must not carry selectedBlockId.
    editor.focused = talk.blockOfFour(2);
    // Index 9 lies past the three slides, so the call also covers an answer that has to leave out
    // a requested slide.
    script(asking("c-1", {toolCall("call-a", "requestPresentationContext", R"({"slideIndices":[2,0,9]})")}));
    script(asking("c-2", {toolCall("call-b", "requestPresentationContext", R"({"reason":"more"})")}));
    script(final("Done."));
    // While context is fetched the user selects another slide and edits the talk.
    QObject::connect(conversation.get(), &PolisherConversation::contextFetchingStarted, conversation.get(), [this] {
        // These are fixed values rather than steps, so the result is the same however often the
        // signal fires during the turn.
        editor.selected = 2;
        editor.current.title = QStringLiteral("Renamed");
    });

    const PolisherTurnResult result = send("Look around ");
    EXPECT_EQ(result.outcome, Outcome::completed);
    const auto sent = polisherRequests();
    ASSERT_EQ(sent.size(), 3);
    const QJsonObject first = sent[0].jsonBody();
    // The trailing blank is still there: the prompt goes out as typed, not trimmed.
    EXPECT_EQ(first["prompt"], "Look around ");
    EXPECT_EQ(first["selectedBlockId"], id(talk.blockOfFour(2)));
    EXPECT_FALSE(first.contains("conversationId"));
    EXPECT_FALSE(first.contains("toolOutputs"));

    // The second call gives only a reason, which narrows nothing, so its answer must equal the one
    // for an empty object: all the slides.
    const QString all = PolisherConversation::makeContextJSON("{}", talk.presentation);
    const QList<QPair<QString, QString>> answers{
        {"call-a", PolisherConversation::makeContextJSON(R"({"slideIndices":[2,0,9]})", talk.presentation)},
        {"call-b", all},
    };
    // Request 0 is the user's message, so round 1 reads sent[1] with answers[0], and round 2 reads
    // sent[2] with answers[1].
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const QJsonObject followUp = sent[round].jsonBody();
        EXPECT_EQ(followUp["prompt"], "");
        // The second reply named c-2, yet both follow-ups use c-1: within a turn the id of the
        // first reply holds.
        EXPECT_EQ(followUp["conversationId"], "c-1");
        EXPECT_FALSE(followUp.contains("selectedBlockId"));
        // The id arrives as callId but goes back as call_id. Comparing the whole array also proves
        // that nothing else is sent along.
        EXPECT_EQ(followUp["toolOutputs"],
                  QJsonArray({QJsonObject{{"call_id", answers[round - 1].first}, {"output", answers[round - 1].second}}}));
        // The turn's copy of the talk and its story block; the selection read anew.
        EXPECT_EQ(followUp["presentationMeta"]["title"], "Small talk");
        EXPECT_EQ(followUp["storyBlockContext"]["id"], id(talk.first().id));
        EXPECT_EQ(followUp["navigation"]["currentSlideIndex"], 2);
    }
    EXPECT_EQ(conversation->session().conversationId, "c-1");
    // Tool rounds leave no trace in the chat: only the user's text and the closing message are
    // stored.
    ASSERT_EQ(conversation->session().messages.size(), 2);
    EXPECT_EQ(conversation->session().messages[1].content, "Done.");
}

TEST_F(PolisherConversationTest, ContextAnswersFollowTheRequestedIndices)
{
    const Presentation& p = talk.presentation; // slides: four, mixed, lone
    const QString slide0 = PolisherConversation::makeContextJSON(R"({"slideIndices":[0]})", p);
    const QString slide1 = PolisherConversation::makeContextJSON(R"({"slideIndices":[1]})", p);
    const QString image = id(talk.imageId());
    const QString caption = id(talk.mixed().blocks[0].id());
    // The exact text is compared, which pins the key order too; QJsonObject writes its keys
    // sorted. The image block has an alignment but no content key, and index is the slide's
    // position in the whole presentation.
    EXPECT_EQ(slide1, QStringLiteral(R"({"slides":[{"blocks":[{"blockId":"%1","content":"Caption","contentAlignment":)"
                                     R"("leading","type":"body"},{"blockId":"%2","contentAlignment":"center","type":)"
                                     R"("image"}],"index":1,"slideId":"%3"}]})")
                          .arg(caption, image, id(talk.mixed().id)));
    const QString empty = QStringLiteral(R"({"slides":[]})");
    // Counting the characters pins the compact form, with no blanks or line breaks.
    EXPECT_EQ(empty.size(), 13);

    const auto slidesOf = [](const QString& answer) {
        return QJsonDocument::fromJson(answer.toUtf8())["slides"].toArray();
    };
    struct Case {
        const char* arguments;
        QList<int> indices;
    };
    // A missing or null slideIndices means every slide, while an empty list means none. Indices
    // outside 0 to 2 are skipped and repeats are kept, so [7,-1,0] gives slide 0 and [1,1] gives
    // slide 1 twice. Anything of the wrong type gives no slides at all rather than all of them,
    // even a numeric reason that would not affect the choice.
    const Case cases[] = {
        {"{}", {0, 1, 2}},
        {R"({"reason":"why"})", {0, 1, 2}},
        {R"({"slideIndices":null})", {0, 1, 2}},
        {R"({"slideIndices":[7,-1,0]})", {0}},
        {R"({"slideIndices":[1,1]})", {1, 1}},
        {R"({"slideIndices":[]})", {}},
        {"not json", {}},
        {"[0]", {}},
        {R"({"slideIndices":"0"})", {}},
        {R"({"slideIndices":[0.5]})", {}},
        {R"({"reason":5})", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const QString answer = PolisherConversation::makeContextJSON(QString::fromUtf8(c.arguments), p);
        const QJsonArray slides = slidesOf(answer);
        // This has to stop the test on a mismatch, because the loop below indexes the array by the
        // expected count.
        ASSERT_EQ(slides.size(), c.indices.size());
        for (int i = 0; i < c.indices.size(); ++i)
            EXPECT_EQ(slides[i]["index"], c.indices[i]);
        // Bad input must still produce a well-formed answer, so the whole text is compared and not
        // just the number of slides.
        if (c.indices.isEmpty()) {
            EXPECT_EQ(answer, empty);
        }
    }
    EXPECT_EQ(slidesOf(slide0)[0].toObject()["blocks"].toArray().size(), 4);

    Presentation two = p;
    // Works on a copy, so the shared talk stays whole. Emptying the story block that holds lone
    // leaves four and mixed, hence two slides.
    two.arc.sections[1].blocks[0].slides.clear();
    EXPECT_EQ(slidesOf(PolisherConversation::makeContextJSON("{}", two)).size(), 2);
    EXPECT_EQ(PolisherConversation::makeContextJSON("{}", Presentation{}), empty);
}

TEST_F(PolisherConversationTest, UnknownToolsGetNoAnswerAndEmptyCallListsStillFollowUp)
{
    // Created before the turn runs, so that the line logged while the unknown call is handled is
    // caught.
    CapturedOutput output;
    script(asking("c-1", {toolCall("call-x", "lookUpWeather", "{}")}));
    script(asking("c-1", {}));
    script(final("Fine."));
    EXPECT_EQ(send("Go").outcome, Outcome::completed);
    const auto sent = polisherRequests();
    ASSERT_EQ(sent.size(), 3);
    // Request 1 follows the unknown tool and request 2 the empty list. Both must carry toolOutputs
    // as an empty array; a missing key would read as undefined and fail the comparison.
    for (int i : {1, 2}) {
        EXPECT_EQ(sent[i].jsonBody()["toolOutputs"], QJsonArray());
        EXPECT_EQ(sent[i].jsonBody()["prompt"], "");
    }
    EXPECT_TRUE(output.lines().contains("POLISHER: Unknown tool call: lookUpWeather"));
}

TEST_F(PolisherConversationTest, RepliesWithoutToolCallsOrMessageAreFinal)
{
    // requiresAction without a toolCalls key is final; toolCalls without requiresAction are ignored.
    script(QJsonObject{{"conversationId", "c-1"}, {"requiresAction", true}, {"message", "One."}});
    // The tool call here is well formed and would be answered if requiresAction were true, so the
    // flag alone decides.
    script(QJsonObject{{"conversationId", "c-2"}, {"requiresAction", false}, {"message", "Two."},
                       {"toolCalls", QJsonArray{toolCall("x", "requestPresentationContext", "{}")}}});
    script(QJsonObject{{"conversationId", "c-3"}, {"requiresAction", false}});
    EXPECT_EQ(send("a").outcome, Outcome::completed);
    EXPECT_EQ(send("b").outcome, Outcome::completed);
    // Attached only now, so the count below covers the third turn and not the two before it.
    QSignalSpy changes(conversation.get(), &PolisherConversation::sessionChanged);
    EXPECT_EQ(send("c").outcome, Outcome::completed);
    EXPECT_EQ(polisherRequests().size(), 3);
    // Between turns the id does move on: the second request carries the id from the first reply,
    // and after three turns the session holds c-3. Only replies to tool answers within one turn
    // leave it alone.
    EXPECT_EQ(polisherRequests()[1].jsonBody()["conversationId"], "c-1");
    EXPECT_EQ(conversation->session().conversationId, "c-3");
    QStringList contents;
    for (const ChatMessage& message : conversation->session().messages)
        contents << message.content;
    // The third reply had no message, so the chat ends with the user's text and no blank assistant
    // entry is added.
    EXPECT_EQ(contents, QStringList({"a", "One.", "b", "Two.", "c"}));
    EXPECT_EQ(changes.count(), 2); // the user's message, the conversation id
}

TEST_F(PolisherConversationTest, ReplyActionsConvertByTheirRules)
{
    CapturedOutput output;
    const QString four = id(talk.four().id);
    const QString mixed = id(talk.mixed().id);
    const QString b = id(talk.blockOfFour(1));
    const QString image = id(talk.imageId());
    const QString block = id(talk.first().id);
    struct Case {
        const char* name;
        QJsonObject action;
        bool converts;
    };
    // The failing rows are near misses. The one without an index, for instance, names a slide and
    // image that the next test moves successfully once toIndex is given. Labels are matched
    // exactly, capitals included, and what a bad label does depends on the action: an update drops
    // it and goes ahead, while a new block needs both type and alignment and is refused. The id
    // "new" stands for a freshly made id, so no existing block can be found under it.
    const QList<Case> cases{
        {"update, unknown labels kept as none", {{"type", "updateTextBlock"}, {"slideId", four}, {"blockId", b},
                                                 {"newType", "Heading"}, {"newAlignment", "Center"}}, true},
        {"update of an image block", {{"type", "updateTextBlock"}, {"slideId", mixed}, {"blockId", image}}, false},
        {"update of a fresh slide id", {{"type", "updateTextBlock"}, {"slideId", "new"}, {"blockId", b}}, false},
        {"update without block", {{"type", "updateTextBlock"}, {"slideId", four}}, false},
        {"update of a block on another slide", {{"type", "updateTextBlock"}, {"slideId", mixed}, {"blockId", b}}, false},
        {"remove of an image block", {{"type", "removeTextBlock"}, {"slideId", mixed}, {"blockId", image}}, false},
        {"remove with an unparsable id", {{"type", "removeTextBlock"}, {"slideId", four}, {"blockId", "B"}}, false},
        {"create of an unknown type", {{"type", "createTextBlock"}, {"slideId", four}, {"content", "x"},
                                       {"blockType", "Heading"}, {"alignment", "leading"}}, false},
        {"create of an image text", {{"type", "createTextBlock"}, {"slideId", four}, {"content", "x"},
                                     {"blockType", "image"}, {"alignment", "leading"}}, false},
        {"create without alignment", {{"type", "createTextBlock"}, {"slideId", four}, {"content", "x"},
                                      {"blockType", "h2"}}, false},
        {"create without content", {{"type", "createTextBlock"}, {"slideId", four}, {"blockType", "h2"},
                                    {"alignment", "leading"}}, false},
        {"move without index", {{"type", "moveTextBlock"}, {"slideId", mixed}, {"blockId", image}}, false},
        {"move of a missing block", {{"type", "moveTextBlock"}, {"slideId", four}, {"blockId", image}, {"toIndex", 0}}, false},
        {"add without slide", {{"type", "addSlide"}, {"storyBlockId", block}}, false},
        {"add into an unparsable block", {{"type", "addSlide"}, {"storyBlockId", "x"}, {"slide", QJsonObject{{"blocks", QJsonArray{}}}}}, false},
        {"remove slide without id", {{"type", "removeSlide"}}, false},
        {"move slide without target", {{"type", "moveSlide"}, {"slideId", four}}, false},
        {"unknown type", {{"type", "explodeSlide"}, {"slideId", four}}, false},
        {"type in another case", {{"type", "RemoveSlide"}, {"slideId", four}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(conversation->makeAgentAction(dto(c.action)).has_value(), c.converts);
    }
    const QStringList lines = output.lines();
    EXPECT_TRUE(lines.contains("POLISHER: Unknown action type: explodeSlide"));
    EXPECT_TRUE(lines.contains("POLISHER: Unknown action type: RemoveSlide"));
    // Refusals for bad fields or missing blocks do not log this line; exactly the two unrecognised
    // type names do.
    EXPECT_EQ(lines.filter("POLISHER: Unknown action type").size(), 2);
}

TEST_F(PolisherConversationTest, ConvertedActionsCarryTheLookedUpValues)
{
    const QString four = id(talk.four().id);
    // The slide id is lower-cased to show that ids are compared by value, not by their spelling.
    const auto update = conversation->makeAgentAction(dto({{"type", "updateTextBlock"}, {"slideId", four.toLower()},
                                                          {"blockId", id(talk.blockOfFour(0))}, {"newContent", "New"},
                                                          {"newType", "image"}, {"newAlignment", "trailing"}}));
    ASSERT_TRUE(payloadOf<UpdateTextBlock>(update));
    const UpdateTextBlock& u = *payloadOf<UpdateTextBlock>(update);
    EXPECT_EQ(u.slideId, talk.four().id);
    EXPECT_EQ(u.blockId, talk.blockOfFour(0));
    // The reply did not send the old content and type; the conversion looks them up in the current
    // talk, as it does the old index of a removal and the starting index of a move.
    EXPECT_EQ(u.oldContent, "A");
    EXPECT_EQ(u.oldType, BlockType::h1);
    EXPECT_EQ(u.newContent, "New");
    EXPECT_FALSE(u.newType); // no text block takes the image type
    EXPECT_EQ(u.newAlignment, ContentAlignment::trailing);

    const auto onlyContent = conversation->makeAgentAction(
        dto({{"type", "updateTextBlock"}, {"slideId", four}, {"blockId", id(talk.blockOfFour(1))}, {"newContent", "x"}}));
    ASSERT_TRUE(payloadOf<UpdateTextBlock>(onlyContent));
    // Fields left out of the update stay unset, so they can be told apart from a request to change
    // them.
    EXPECT_FALSE(payloadOf<UpdateTextBlock>(onlyContent)->newType);
    EXPECT_FALSE(payloadOf<UpdateTextBlock>(onlyContent)->newAlignment);

    const auto remove = conversation->makeAgentAction(
        dto({{"type", "removeTextBlock"}, {"slideId", four}, {"blockId", id(talk.blockOfFour(2))}}));
    ASSERT_TRUE(payloadOf<RemoveTextBlock>(remove));
    EXPECT_EQ(payloadOf<RemoveTextBlock>(remove)->oldIndex, 2);
    EXPECT_EQ(payloadOf<RemoveTextBlock>(remove)->oldContent, "C");

    // "B-1" is not a readable id, but the anchor is optional: the block is still created, just
    // without a position to follow.
    const auto create = conversation->makeAgentAction(dto({{"type", "createTextBlock"}, {"slideId", four},
                                                          {"content", "Note"}, {"blockType", "presenterNotes"},
                                                          {"alignment", "center"}, {"insertAfterBlockId", "B-1"}}));
    ASSERT_TRUE(payloadOf<CreateTextBlock>(create));
    EXPECT_FALSE(payloadOf<CreateTextBlock>(create)->insertAfterBlockId);
    EXPECT_EQ(payloadOf<CreateTextBlock>(create)->blockType, BlockType::presenterNotes);

    // A negative target index passes through unchanged. The conversion does not clamp it to the
    // slide's range.
    const auto move = conversation->makeAgentAction(dto({{"type", "moveTextBlock"}, {"slideId", id(talk.mixed().id)},
                                                        {"blockId", id(talk.imageId())}, {"toIndex", -4}}));
    ASSERT_TRUE(payloadOf<MoveTextBlock>(move));
    EXPECT_EQ(payloadOf<MoveTextBlock>(move)->fromIndex, 1);
    EXPECT_EQ(payloadOf<MoveTextBlock>(move)->toIndex, -4);

    // Converting does not check that the slide exists. The made-up id matches no slide, and it is
    // validation at apply time that turns such an action down.
    const auto removeFresh = conversation->makeAgentAction(dto({{"type", "removeSlide"}, {"slideId", "new"}}));
    ASSERT_TRUE(payloadOf<RemoveSlide>(removeFresh));
    EXPECT_FALSE(talk.presentation.slide(payloadOf<RemoveSlide>(removeFresh)->slideId));

    // "newID" is accepted as a placeholder just like "new", and a missing target index stays unset
    // instead of becoming 0.
    const auto moveSlide = conversation->makeAgentAction(
        dto({{"type", "moveSlide"}, {"slideId", four}, {"targetStoryBlockId", "newID"}}));
    ASSERT_TRUE(payloadOf<MoveSlide>(moveSlide));
    EXPECT_FALSE(payloadOf<MoveSlide>(moveSlide)->targetIndex);
    EXPECT_FALSE(payloadOf<MoveSlide>(moveSlide)->targetStoryBlockId.isNull());

    // Every conversion makes fresh payload ids.
    EXPECT_NE(conversation->makeAgentAction(dto({{"type", "removeSlide"}, {"slideId", four}}))->id(),
              conversation->makeAgentAction(dto({{"type", "removeSlide"}, {"slideId", four}}))->id());
}

// A text the Director sends for a slide or a story block holds no more than a presentation's text
// once it is an edit or a block: a file read back would cut it, losing its end on reopening.
TEST_F(PolisherConversationTest, EveryTextTheDirectorSendsIsCutToWhatAPresentationHolds)
{
    // The word with its blank is 5 characters, so this exceeds the limit by 496 to 500 characters,
    // whatever the limit's remainder by 5. If the limit were 1000, there would be 300 words, 1500
    // characters, cut back to 1000.
    const QString tooLong = QStringLiteral("word ").repeated(Presentation::maxTextLength / 5 + 100);
    const QString cut = tooLong.left(Presentation::maxTextLength);
    const QString four = id(talk.four().id);
    const auto action = [&](QJsonObject object) { return conversation->makeAgentAction(dto(object)); };
    // Each maker returns an optional, so an action of the wrong kind shows up as a failed
    // comparison with the case's name instead of a null dereference. The makers capture locals by
    // reference and run before the test returns.
    const struct {
        const char* text;
        std::function<std::optional<QString>()> made;
    } cases[] = {
        {"an update of a block",
         [&] {
             const auto made = action({{"type", "updateTextBlock"}, {"slideId", four},
                                       {"blockId", id(talk.blockOfFour(0))}, {"newContent", tooLong}});
             return payloadOf<UpdateTextBlock>(made) ? payloadOf<UpdateTextBlock>(made)->newContent : std::nullopt;
         }},
        {"a new block",
         [&] {
             const auto made = action({{"type", "createTextBlock"}, {"slideId", four}, {"content", tooLong},
                                       {"blockType", "body"}, {"alignment", "leading"}});
             // Here content is a plain string, while the update's newContent is already optional,
             // hence the wrapping.
             return payloadOf<CreateTextBlock>(made) ? std::optional(payloadOf<CreateTextBlock>(made)->content) : std::nullopt;
         }},
        {"a block of an added slide",
         [&] {
             const QJsonObject block{{"id", "B"}, {"type", "body"}, {"contentAlignment", "leading"}, {"content", tooLong}};
             const auto made = action({{"type", "addSlide"}, {"storyBlockId", id(talk.first().id)},
                                       {"slide", QJsonObject{{"blocks", QJsonArray{block}}, {"contentArrangement", "top"}}}});
             return payloadOf<AddSlide>(made) ? std::optional(payloadOf<AddSlide>(made)->slide.blocks[0].textBlock()->content)
                                              : std::nullopt;
         }},
        {"a block of a generated slide",
         [&] {
             // Generated slides and drafted story blocks do not pass through the conversation, so
             // their own conversions have to apply the same limit.
             const SlideCM slide{"s", "top", std::nullopt, std::nullopt, {BlockCM{"b", "body", "leading", tooLong, std::nullopt}}};
             return std::optional(ContentMasterService::makeSlide(slide).blocks[0].textBlock()->content);
         }},
        {"the main idea of a drafted story block",
         [&] {
             const IdeaDumpBlockPayload payload{QStringLiteral("new"), QStringLiteral("Pattern Break"), tooLong};
             const std::optional<StoryBlock> made = payload.makeStoryBlock();
             return made ? std::optional(made->mainIdea) : std::nullopt;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.made(), cut);
    }
}

TEST_F(PolisherConversationTest, AddedSlidesKeepOnlyTextBlocksOfKnownLabels)
{
    const auto blockJson = [](const char* type, const char* alignment, const char* content) {
        return QJsonObject{{"id", "B"}, {"type", type}, {"contentAlignment", alignment}, {"content", content}};
    };
    // Returns a copy of the payload, because the action it came from ends with the call. It uses
    // EXPECT and falls back to an empty AddSlide, since ASSERT macros cannot be used in a function
    // that returns a value.
    const auto added = [&](const QJsonArray& blocks) {
        const auto action = conversation->makeAgentAction(
            dto({{"type", "addSlide"}, {"storyBlockId", id(talk.first().id)}, {"insertAfterSlideId", "new"},
                 {"slide", QJsonObject{{"blocks", blocks}, {"contentArrangement", "center"}}}}));
        EXPECT_TRUE(payloadOf<AddSlide>(action));
        return payloadOf<AddSlide>(action) ? *payloadOf<AddSlide>(action) : AddSlide();
    };
    // Four of the five blocks must go: one has an unknown type, one an unknown alignment, and
    // image and table are not text. A bad block costs only itself, not the slide.
    const AddSlide mixed = added({blockJson("h2", "center", "Kept"), blockJson("Heading", "leading", "unknown type"),
                                  blockJson("body", "middle", "unknown alignment"), blockJson("image", "leading", "i"),
                                  blockJson("table", "leading", "t")});
    ASSERT_EQ(mixed.slide.blocks.size(), 1);
    const TextBlock* kept = mixed.slide.blocks[0].textBlock();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->type, BlockType::h2);
    EXPECT_EQ(kept->contentAlignment, ContentAlignment::center);
    EXPECT_EQ(kept->content, "Kept");
    // The reply's id "B" is no UUID, yet the block must end up with a usable one.
    EXPECT_FALSE(kept->id.isNull());
    // The reply asked for center, but the slide comes out with top.
    EXPECT_EQ(mixed.slide.contentArrangement, ContentArrangement::top);
    EXPECT_FALSE(mixed.slide.overrideColor);
    EXPECT_FALSE(mixed.slide.usesAltScheme);
    ASSERT_TRUE(mixed.insertAfterSlideId);
    EXPECT_FALSE(talk.presentation.slide(*mixed.insertAfterSlideId));

    // A slide is never added empty: with no blocks sent, or none left after filtering, it gets two
    // starter texts.
    for (const QJsonArray& blocks : {QJsonArray{}, QJsonArray{blockJson("image", "leading", "i")}}) {
        const AddSlide fallback = added(blocks);
        ASSERT_EQ(fallback.slide.blocks.size(), 2);
        EXPECT_EQ(fallback.slide.blocks[0].textBlock()->content, "Everything starts here");
        EXPECT_EQ(fallback.slide.blocks[1].textBlock()->content, "On an empty page, ready for your ideas.");
    }
}

TEST_F(PolisherConversationTest, EmptyGroupsAreDroppedAndOlderPendingGroupsDiscarded)
{
    const QJsonObject removeFour{{"type", "removeSlide"}, {"slideId", id(talk.four().id)}};
    const QJsonObject unknown{{"type", "explodeSlide"}};
    script(final("First.", {group(false, {removeFour}), group(false, {removeFour})}));
    EXPECT_EQ(send("one").outcome, Outcome::completed);
    // A copy, so its ids stay usable after later turns have changed the session.
    const ChatMessage first = conversation->session().messages[1];
    ASSERT_EQ(first.actionGroups.size(), 2);
    conversation->rejectActionGroup(first.id, first.actionGroups[1].id);

    // The first group loses its only action and is dropped, so the second becomes actionGroups[0].
    // There the unknown action falls out and one of two remains.
    script(final("Second.", {group(false, {unknown}), group(false, {unknown, removeFour})}));
    EXPECT_EQ(send("two").outcome, Outcome::completed);
    const auto& messages = conversation->session().messages;
    ASSERT_EQ(messages.size(), 4);
    // Starting fresh with a new reply closes the group still waiting for a decision, but a group
    // the user already rejected keeps that result.
    EXPECT_EQ(messages[1].actionGroups[0].result, ActionResult::autoDiscarded());
    EXPECT_EQ(messages[1].actionGroups[1].result, ActionResult::rejected());
    ASSERT_EQ(messages[3].actionGroups.size(), 1);
    EXPECT_EQ(messages[3].actionGroups[0].actions.size(), 1);
    EXPECT_FALSE(messages[3].actionGroups[0].result);

    // A reply whose every group empties still brings its message.
    script(final("Third.", {group(true, {unknown})}));
    EXPECT_EQ(send("three").outcome, Outcome::completed);
    EXPECT_EQ(messages.size(), 6);
    EXPECT_TRUE(messages[5].actionGroups.isEmpty());
    // The third reply brought no usable group, and the older pending one is discarded all the
    // same.
    EXPECT_EQ(messages[3].actionGroups[0].result, ActionResult::autoDiscarded());
}

TEST_F(PolisherConversationTest, AutoApplyRecordsEachGroupAndLogsIt)
{
    CapturedOutput output;
    const QString four = id(talk.four().id);
    const QString c = id(talk.blockOfFour(2));
    const QJsonObject addSlide{{"type", "addSlide"}, {"storyBlockId", id(talk.second().id)},
                               {"slide", QJsonObject{{"blocks", QJsonArray{}}}}};
    // Both actions validate against the start; the move then misses the removed block.
    const QJsonArray removeThenMove{QJsonObject{{"type", "removeTextBlock"}, {"slideId", four}, {"blockId", c}},
                                    QJsonObject{{"type", "moveTextBlock"}, {"slideId", four}, {"blockId", c}, {"toIndex", 0}}};
    // The groups cover every way through: applied, refused by validation, failed halfway, left for
    // the user, and applied after earlier failures. The last shows that a failed group does not
    // stop those after it.
    script(final("Applied some.", {
        group(true, {addSlide}),
        group(true, {QJsonObject{{"type", "removeSlide"}, {"slideId", "new"}}}),
        group(true, removeThenMove),
        group(false, {QJsonObject{{"type", "removeSlide"}, {"slideId", four}}}),
        group(true, {QJsonObject{{"type", "updateTextBlock"}, {"slideId", four}, {"blockId", id(talk.blockOfFour(0))},
                                 {"newContent", "After the new slide"}}}),
    }));
    // The turn counts as completed even though two groups fail; their failures live in the group
    // results.
    EXPECT_EQ(send("apply").outcome, Outcome::completed);

    const ChatMessage reply = conversation->session().messages.last();
    ASSERT_EQ(reply.actionGroups.size(), 5);
    const QList<ActionGroup>& groups = reply.actionGroups;
    EXPECT_EQ(groups[0].result, ActionResult::applied());
    EXPECT_EQ(groups[1].result, ActionResult::failed("Validation failed"));
    const QString missing = QStringLiteral("Content block not found: ") + c;
    EXPECT_EQ(groups[2].result, ActionResult::failed(missing));
    // No result means the group still waits for approval, as autoApply was false.
    EXPECT_FALSE(groups[3].result);
    EXPECT_EQ(groups[4].result, ActionResult::applied());

    // Only groups 0 and 4 are written to the editor. Group 2 had removed a block before its move
    // failed, but that half-done state is thrown away, which is why the slide still has 4 blocks
    // below.
    EXPECT_EQ(editor.writeBacks, 2);
    EXPECT_EQ(editor.current.arc.sections[1].blocks[0].slides.size(), 2);
    EXPECT_EQ(editor.current.slide(talk.four().id)->blocks.size(), 4);
    EXPECT_EQ(editor.current.slide(talk.four().id)->blocks[0].textBlock()->content, "After the new slide");

    const QStringList lines = output.lines();
    // Groups 0, 1, 2 and 4 log one line apiece and the waiting group none. Only a failure while
    // applying is logged as an error; a validation refusal is not.
    EXPECT_EQ(lines.filter("SLIDES POLISHER").size(), 4);
    EXPECT_TRUE(lines.contains("SLIDES POLISHER: Auto-applied group " + id(groups[0].id)));
    EXPECT_TRUE(lines.contains("SLIDES POLISHER: Cannot auto-apply group " + id(groups[1].id) + ": validation failed"));
    EXPECT_TRUE(lines.contains("SLIDES POLISHER ERROR: Failed to auto-apply group " + id(groups[2].id) + ": " + missing));
    EXPECT_TRUE(lines.contains("SLIDES POLISHER: Auto-applied group " + id(groups[4].id)));
}

TEST_F(PolisherConversationTest, ApprovalAppliesOrRecordsTheFailureForTheChatToWord)
{
    const QString lone = id(talk.lone().id);
    // The first group is valid. In the second both actions point at made-up ids, one as the slide
    // to remove and one as the target story block.
    script(final("Choose.", {
        group(false, {QJsonObject{{"type", "removeTextBlock"}, {"slideId", id(talk.four().id)},
                                  {"blockId", id(talk.blockOfFour(3))}}}),
        group(false, {QJsonObject{{"type", "removeSlide"}, {"slideId", "new"}},
                      QJsonObject{{"type", "moveSlide"}, {"slideId", lone}, {"targetStoryBlockId", "new"}}}),
    }));
    ASSERT_EQ(send("edit").outcome, Outcome::completed);
    const ChatMessage reply = conversation->session().messages.last();
    QSignalSpy changes(conversation.get(), &PolisherConversation::sessionChanged);

    const auto applied = conversation->approveActionGroup(reply.id, reply.actionGroups[0].id);
    ASSERT_TRUE(applied);
    EXPECT_TRUE(applied->succeeded());
    EXPECT_EQ(editor.writeBacks, 1);
    EXPECT_EQ(editor.current.slide(talk.four().id)->blocks.size(), 3);

    const auto refused = conversation->approveActionGroup(reply.id, reply.actionGroups[1].id);
    ASSERT_TRUE(refused);
    // Validation collects the errors of all actions instead of stopping at the first, so the chat
    // can name both.
    ASSERT_EQ(refused->validationErrors.size(), 2);
    EXPECT_EQ(refused->validationErrors[0].kind(), ActionValidationError::Kind::slideNotFound);
    EXPECT_EQ(refused->validationErrors[1].kind(), ActionValidationError::Kind::storyBlockNotFound);
    // A refused group leaves the editor untouched.
    EXPECT_EQ(editor.writeBacks, 1);

    // Read afresh: every change replaces the session.
    const auto groups = [this] { return conversation->session().messages.last().actionGroups; };
    EXPECT_EQ(groups()[0].result, ActionResult::applied());
    EXPECT_EQ(groups()[1].result, ActionResult::failed("Validation failed"));
    // One change per approval: a refusal is recorded in the session too.
    EXPECT_EQ(changes.count(), 2);

    // A group that already has a result can still be rejected; the record goes from applied to
    // rejected.
    conversation->rejectActionGroup(reply.id, reply.actionGroups[0].id);
    conversation->rejectActionGroup(reply.id, reply.actionGroups[0].id);
    EXPECT_EQ(groups()[0].result, ActionResult::rejected());
    EXPECT_EQ(changes.count(), 3); // the second rejection changed nothing

    // Unknown message or group ids are ignored: approval returns nothing, and no change is
    // signalled.
    EXPECT_FALSE(conversation->approveActionGroup(reply.id, QUuid::createUuid()));
    EXPECT_FALSE(conversation->approveActionGroup(QUuid::createUuid(), reply.actionGroups[0].id));
    conversation->rejectActionGroup(QUuid::createUuid(), reply.actionGroups[0].id);
    EXPECT_EQ(changes.count(), 3);
}

TEST_F(PolisherConversationTest, FailuresEndTheTurnWithTheirTexts)
{
    CapturedOutput output;
    // Kept so that the later parts of the test can sign in again.
    const AuthState signedIn = state;
    state = AuthState::unauthenticated();
    const PolisherTurnResult signedOut = send("Hello");
    EXPECT_EQ(signedOut.outcome, Outcome::failed);
    EXPECT_EQ(signedOut.errorText, "Failed to get response: Please sign in to use the polisher");
    EXPECT_TRUE(signedOut.retryable);
    EXPECT_TRUE(output.lines().contains("SLIDES POLISHER ERROR: Please sign in to use the polisher"));
    // The text stays in the chat although no request left, so it is there for a retry.
    ASSERT_EQ(conversation->session().messages.size(), 1);
    EXPECT_EQ(conversation->session().messages[0].content, "Hello");
    EXPECT_TRUE(polisherRequests().isEmpty());

    state = signedIn;
    script(asking("c-1", {toolCall("call-a", "requestPresentationContext", "{}")}));
    // The first request succeeds and the one carrying the tool answer gets the 503. Such a failure
    // has its own wording and is not marked retryable.
    script(QJsonObject{{"message", "busy"}}, 503);
    const PolisherTurnResult followUpFailed = send("More");
    EXPECT_EQ(followUpFailed.outcome, Outcome::failed);
    EXPECT_EQ(followUpFailed.errorText, "Failed to provide context: Server error (code 503)");
    EXPECT_FALSE(followUpFailed.retryable);
    // Still only the line from the signed-out turn: the failed follow-up does not add one with
    // this prefix.
    EXPECT_EQ(output.lines().filter("SLIDES POLISHER ERROR").size(), 1);

    // The retry takes the failed text back out of the chat.
    EXPECT_EQ(conversation->takeLastUserMessage(), "More");
    EXPECT_EQ(conversation->session().messages.size(), 1);

    editor.selected = 3; // past the last slide
    const PolisherTurnResult noBlock = send("Where?");
    EXPECT_EQ(noBlock.outcome, Outcome::failed);
    EXPECT_EQ(noBlock.errorText, "Could not determine current story block");
    // The missing story block is noticed before the user's text is stored or sent, so the chat
    // keeps its one message. The two requests are those of the previous turn, which also shows
    // that the 503 was not repeated.
    EXPECT_EQ(conversation->session().messages.size(), 1);
    EXPECT_EQ(polisherRequests().size(), 2);

    // A text of nothing but whitespace does not start a turn.
    EXPECT_EQ(send(" \n\t ").outcome, Outcome::notStarted);
}

TEST_F(PolisherConversationTest, OneTurnAtATimeAndNothingWithoutAnEditor)
{
    // The 300 ms delay keeps the first turn open while the second message is tried.
    backend.scriptReply(LocalBackend::ScriptedReply{200, json::compact(final("Slow.")), 300ms, "/polisher", {}});
    QCoro::Task<PolisherTurnResult> first = conversation->sendMessage("First");
    // The task runs up to its first wait as soon as it is called, so the turn counts as running
    // before anyone awaits it.
    EXPECT_TRUE(conversation->isTurnRunning());
    EXPECT_EQ(send("Second").outcome, Outcome::notStarted);
    EXPECT_EQ(await(std::move(first)).outcome, Outcome::completed);
    EXPECT_FALSE(conversation->isTurnRunning());

    // Closing the chat while a request travels ends the turn quietly.
    backend.scriptReply(LocalBackend::ScriptedReply{200, json::compact(final("Late.")), 200ms, "/polisher", {}});
    QCoro::Task<PolisherTurnResult> closed = conversation->sendMessage("Third");
    // The task outlives the conversation it belongs to, so when the late reply arrives it must
    // finish without touching the destroyed object.
    conversation.reset();
    EXPECT_EQ(await(std::move(closed)).outcome, Outcome::abandoned);

    // A separate editor is used because the fixture's own must outlive the test. Once it is gone,
    // the conversation has to notice rather than use the old pointer.
    auto gone = std::make_unique<FakeEditor>();
    gone->current = talk.presentation;
    PolisherConversation orphan(gone.get(), service());
    gone.reset();
    EXPECT_EQ(await(orphan.sendMessage("Hello")).outcome, Outcome::notStarted);
    // With an editor this same action converts, as shown above, so it is the missing editor that
    // refuses it.
    EXPECT_FALSE(orphan.makeAgentAction(dto({{"type", "removeSlide"}, {"slideId", "new"}})));
    EXPECT_TRUE(orphan.session().messages.isEmpty());
}

TEST_F(PolisherConversationTest, UnscriptedStandInTurnsApplyEverySevenKinds)
{
    QSet<QString> applied;
    // The stored form names the action's kind as its one key.
    const auto kindOf = [](const AgentAction& action) { return action.toJson().keys().first(); };
    // Nothing is scripted, so the replies come from the test backend itself. The edits add up in
    // one editor from prompt to prompt.
    const QStringList prompts{"Polish this", "context mystery remove", "reorder", "expand", "shuffle auto", "delete"};
    for (const QString& prompt : prompts) {
        SCOPED_TRACE(prompt.toStdString());
        ASSERT_EQ(send(prompt).outcome, Outcome::completed);
        const ChatMessage reply = conversation->session().messages.last();
        ASSERT_EQ(reply.role, ChatMessage::Role::assistant);
        ASSERT_EQ(reply.actionGroups.size(), 1);
        const ActionGroup& group = reply.actionGroups[0];
        // Groups marked autoApply were already applied during send(); the others need approval
        // here.
        if (!group.autoApply) {
            const auto outcome = conversation->approveActionGroup(reply.id, group.id);
            ASSERT_TRUE(outcome && outcome->succeeded());
        }
        // Read from the session again, since reply is a copy taken before the approval and its
        // result would be out of date.
        EXPECT_EQ(conversation->session().messages.last().actionGroups[0].result, ActionResult::applied());
        for (const AgentAction& action : group.actions)
            applied.insert(kindOf(action));
    }
    // Six groups yield seven kinds, so at least one group holds several actions. The write-back
    // count of six then shows that a group is written once as a whole, not once per action.
    EXPECT_EQ(applied.size(), 7);
    EXPECT_EQ(editor.writeBacks, prompts.size());
}

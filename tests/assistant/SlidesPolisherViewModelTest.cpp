/*
 * Drives the polisher chat against scripted replies and checks what each exchange leaves in the
 * chat, the editor's presentation, its undo stack and the document. Small builders make the JSON
 * of a reply, and the fixture joins document, editor model and chat into one window. Replies are
 * queued with script() first; then a text is sent, its task awaited and the outcome read. Action
 * groups come with the final reply: a test approves or rejects them by id, while those marked
 * autoApply are already dealt with when the send ends.
 */
#include "AssistantTestSupport.h"
#include "director/PolisherTestSupport.h"

#include "assistant/SlidesPolisherViewModel.h"
#include "document/PresentationDocument.h"
#include "support/CapturedOutput.h"
#include "support/RawHttpServer.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using namespace ovrin;
using namespace ovrin::test;
using namespace std::chrono_literals;

namespace {

// The arguments travel as a string that holds JSON, so a call without arguments carries the text
// "{}" and not an empty object.
QJsonObject toolCall(const QString& id)
{
    return QJsonObject{{"callId", id}, {"name", "requestPresentationContext"}, {"arguments", "{}"}};
}

// A reply that asks for context instead of answering. The call id is made from the conversation
// id: asking("c-1") holds the call "call-c-1", so successive rounds stay distinct.
QJsonObject asking(const QString& conversation)
{
    return QJsonObject{{"conversationId", conversation}, {"requiresAction", true},
                       {"toolCalls", QJsonArray{toolCall("call-" + conversation)}}};
}

// A reply that ends the exchange. Without a message the key is left out altogether, which is not
// the same as an empty text; an empty list likewise leaves out actionGroups.
QJsonObject final(const std::optional<QString>& message, const QJsonArray& groups = {})
{
    QJsonObject reply{{"conversationId", "c-final"}, {"requiresAction", false}};
    if (message)
        reply.insert("message", *message);
    if (!groups.isEmpty())
        reply.insert("actionGroups", groups);
    return reply;
}

// The JSON gives the group no id, so tests read the id from the message in the session before they
// approve or reject it.
QJsonObject group(const QJsonArray& actions, bool autoApply = false)
{
    return QJsonObject{{"autoApply", autoApply}, {"actions", actions}};
}

} // namespace

// One editor window per test, opened in SetUp() on the talk of the base class. Tests that need a
// fresh chat midway call openWindow() again.
class SlidesPolisherViewModelTest : public PolisherTest {
protected:
    void SetUp() override
    {
        PolisherTest::SetUp();
        // This must come before openWindow(), so that the documents created there find the
        // interval already in the defaults.
        defaults.store().setInt(QString::fromLatin1(PresentationDocument::autosaveIntervalKey), -1);
        openWindow();
    }

    // A fresh editor window with its chat.
    void openWindow()
    {
        // The chat was given a raw pointer to the editor model, and that one a raw pointer to the
        // document. Both go first, because assigning the new document deletes the old one.
        chat.reset();
        editorModel.reset();
        // Document and editor model start from the same presentation, so ids taken from talk name
        // the same slides and blocks in both.
        document = std::make_unique<PresentationDocument>(talk.presentation);
        editorModel = std::make_unique<PresentationViewModel>(talk.presentation, document.get());
        chat = std::make_unique<SlidesPolisherViewModel>(editorModel.get(), service(),
                                                         new StreamingController(5ms, 5ms, 50ms, 5ms));
    }

    // Waits for the whole exchange, with its tool rounds and auto-applied groups. Tests that look
    // at the state in between call sendMessage() themselves and hold on to the task.
    void send(const QString& text)
    {
        chat->setUserInput(text);
        await(chat->sendMessage());
    }

    // The newest message, after a reply with these groups.
    const ChatMessage& replyWith(const QJsonArray& groups)
    {
        // The returned reference points into the chat's message list. Read the ids from it before
        // the next send, which adds messages there.
        script(final(QStringLiteral("Here you go."), groups));
        send("Please");
        return chat->session().messages.last();
    }

    // The same text form serves the JSON and the expected error and log texts, which are compared
    // letter for letter.
    QString id(const QUuid& uuid) const { return json::uuidText(uuid); }
    // Complete for removeSlide as it stands; updateTextBlock also needs blockId and newContent,
    // which the caller inserts.
    QJsonObject action(const char* type, const QUuid& slideId) const
    {
        return QJsonObject{{"type", type}, {"slideId", id(slideId)}};
    }
    // Block 0 of the slide with four blocks, which is the first slide of the talk; the change
    // therefore shows at allSlides()[0].blocks[0].
    QJsonObject updateFirstOfFour(const QString& text) const
    {
        QJsonObject update = action("updateTextBlock", talk.four().id);
        update.insert("blockId", id(talk.blockOfFour(0)));
        update.insert("newContent", text);
        return update;
    }

    // The order matters: members are destroyed last to first, so the chat goes before the editor
    // model and the editor model before its document.
    std::unique_ptr<PresentationDocument> document;
    std::unique_ptr<PresentationViewModel> editorModel;
    std::unique_ptr<SlidesPolisherViewModel> chat;
};

// Outer white space does not count when deciding whether there is something to send, yet it is not
// trimmed either: prompt and chat message both keep the two leading spaces and the newline.
TEST_F(SlidesPolisherViewModelTest, SendsTheTextAsTypedOnlyWhenItHoldsMoreThanWhiteSpace)
{
    QSignalSpy canSend(chat.get(), &SlidesPolisherViewModel::canSendChanged);
    chat->setUserInput(" \n\t ");
    EXPECT_FALSE(chat->canSend());
    // canSend was false before and is false after, so setting blank text gives no signal.
    EXPECT_EQ(canSend.size(), 0);
    await(chat->sendMessage());
    EXPECT_TRUE(polisherRequests().isEmpty());

    script(final(QStringLiteral("Sure.")));
    chat->setUserInput("  Tighten slide two \n");
    EXPECT_TRUE(chat->canSend());
    chat->setUserInput("  Tighten slide two \n"); // the same text again signals nothing
    EXPECT_EQ(canSend.size(), 1);
    await(chat->sendMessage());

    ASSERT_EQ(polisherRequests().size(), 1);
    EXPECT_EQ(polisherRequests()[0].jsonBody()["prompt"], "  Tighten slide two \n");
    ASSERT_EQ(chat->session().messages.size(), 2);
    EXPECT_EQ(chat->session().messages[0].content, "  Tighten slide two \n");
    EXPECT_EQ(chat->userInput(), "");
    EXPECT_FALSE(chat->isProcessing());
    EXPECT_EQ(chat->errorMessage(), std::nullopt);
}

// The editor window makes its chat before its view model exists and links the two later;
// a message sent then, and an approval, reach that view model. Linking another moves both.
TEST_F(SlidesPolisherViewModelTest, AViewModelLinkedLaterIsTheOneTheChatReadsAndChanges)
{
    chat = std::make_unique<SlidesPolisherViewModel>(nullptr, service(), new StreamingController(5ms, 5ms, 50ms, 5ms));
    chat->setPresentationViewModel(editorModel.get());
    const ChatMessage& reply = replyWith({group({updateFirstOfFour("Sharper")})});
    ASSERT_EQ(polisherRequests().size(), 1);
    chat->approveActionGroup(reply.id, reply.actionGroups[0].id);
    EXPECT_EQ(editorModel->presentation().allSlides()[0].blocks[0].textBlock()->content, "Sharper");

    // Starts from the unchanged talk, so its first block can read "Other" only through the second
    // approval. That the first editor still reads "Sharper" shows the approval no longer reached
    // it.
    PresentationViewModel other(talk.presentation, nullptr);
    chat->setPresentationViewModel(&other);
    const ChatMessage& second = replyWith({group({updateFirstOfFour("Other")})});
    EXPECT_EQ(polisherRequests().size(), 2);
    chat->approveActionGroup(second.id, second.actionGroups[0].id);
    EXPECT_EQ(other.presentation().allSlides()[0].blocks[0].textBlock()->content, "Other");
    EXPECT_EQ(editorModel->presentation().allSlides()[0].blocks[0].textBlock()->content, "Sharper");
}

TEST_F(SlidesPolisherViewModelTest, ASelectionPastTheSlidesFindsNoStoryBlockAndKeepsTheInput)
{
    // The talk has three slides, at 0 to 2, so 3 is the first index past the end. The send gives
    // up before it adds a message or makes a request, which is why the text stays in the input.
    editorModel->setSelectedSlideIndex(3);
    chat->setUserInput("Hello");
    await(chat->sendMessage());
    EXPECT_EQ(chat->errorMessage(), "Could not determine current story block");
    EXPECT_EQ(chat->userInput(), "Hello");
    EXPECT_TRUE(chat->session().messages.isEmpty());
    EXPECT_FALSE(chat->isProcessing());
    EXPECT_TRUE(polisherRequests().isEmpty());
}

TEST_F(SlidesPolisherViewModelTest, StaysBusyAcrossToolRoundsAndFetchesContextOnlyWhileAnswering)
{
    // Two rounds that ask for context and one answer: the single send makes three requests.
    script(asking("c-1"));
    script(asking("c-2"));
    script(final(QStringLiteral("All four words here.")));
    StreamingController& controller = chat->streamingController();
    QList<bool> fetching;
    QStringList loadingTexts;
    QList<bool> processingWhileFetching;
    // The flags and the loading text are sampled inside the signal, since after the await only the
    // final state could be seen.
    QObject::connect(chat.get(), &SlidesPolisherViewModel::isFetchingContextChanged, chat.get(), [&](bool value) {
        fetching.append(value);
        processingWhileFetching.append(chat->isProcessing() && !chat->canSend());
        loadingTexts.append(controller.loadingText());
    });
    QSignalSpy processing(chat.get(), &SlidesPolisherViewModel::isProcessingChanged);

    chat->setUserInput("Look at my context");
    auto sent = chat->sendMessage();
    // sendMessage() has already set the busy flag and the loading line when it returns, before the
    // task is awaited.
    EXPECT_TRUE(chat->isProcessing());
    EXPECT_TRUE(controller.isLoading());
    EXPECT_EQ(controller.loadingText(), "Refining slides...");
    await(std::move(sent));

    // Each round turns fetching on and off again, which gives four samples. The chat is busy in
    // all of them, and the context text still stands when fetching goes off.
    EXPECT_EQ(fetching, (QList<bool>{true, false, true, false}));
    EXPECT_EQ(processingWhileFetching, (QList<bool>{true, true, true, true}));
    EXPECT_EQ(loadingTexts, QStringList(4, "Reading context..."));
    EXPECT_EQ(polisherRequests().size(), 3);
    // One signal for busy and one for idle. A chat that went idle between the rounds would give
    // more.
    ASSERT_EQ(processing.size(), 2);
    EXPECT_FALSE(chat->isProcessing());
    EXPECT_FALSE(chat->isFetchingContext());
    EXPECT_FALSE(controller.isLoading());
    // The four words of the reply show at once, so only the finish delay still keeps the message
    // streaming here.
    EXPECT_TRUE(controller.isStreaming(chat->session().messages.last().id));
}

TEST_F(SlidesPolisherViewModelTest, FailuresSetTheirTextsFlagsAndLines)
{
    // The replies are pairs of status and body in the order they are queued. The start of the
    // error tells which step failed: "Failed to get response" for the first request, "Failed to
    // provide context" for one that answers a tool call. The log line holds the bare reason.
    struct Case {
        const char* name;
        QList<QPair<int, QJsonObject>> replies;
        bool signedIn;
        QString error;
        QStringList lines;
    };
    const QJsonObject none;
    const Case cases[] = {
        {"first request", {{500, none}}, true, "Failed to get response: Server error (code 500)",
         {"SLIDES POLISHER ERROR: Server error (code 500)"}},
        {"signed out", {}, false, "Failed to get response: Please sign in to use the polisher",
         {"SLIDES POLISHER ERROR: Please sign in to use the polisher"}},
        {"second tool round", {{200, asking("c-1")}, {200, asking("c-2")}, {502, none}}, true,
         "Failed to provide context: Server error (code 502)", {"SLIDES POLISHER ERROR: Server error (code 502)"}},
    };
    const AuthState signedIn = state;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new chat for each case; otherwise messages of the case before would spoil the count of
        // one below.
        openWindow();
        state = signedIn;
        for (const auto& [status, reply] : c.replies)
            script(reply, status);
        if (!c.signedIn)
            state = AuthState::unauthenticated();
        CapturedOutput output;
        send("Hello");
        EXPECT_EQ(chat->errorMessage(), c.error);
        EXPECT_TRUE(chat->lastRequestFailed());
        EXPECT_EQ(output.lines(), c.lines);
        EXPECT_FALSE(chat->streamingController().isLoading());
        EXPECT_FALSE(chat->streamingController().hasRunningTimer());
        EXPECT_FALSE(chat->isProcessing());
        // A failed request leaves the user's text in the chat, where a retry can find it.
        ASSERT_EQ(chat->session().messages.size(), 1);
        EXPECT_EQ(chat->session().messages[0].content, "Hello");

        // The next send clears the failure.
        script(final(QStringLiteral("Fine.")));
        // Without this the signed-out case would fail a second time instead of clearing its error.
        state = signedIn;
        send("Again");
        EXPECT_EQ(chat->errorMessage(), std::nullopt);
        EXPECT_FALSE(chat->lastRequestFailed());
    }
}

// With text, the start of the reveal ends the loading line. Without text there is nothing to
// reveal and no assistant message is added, so loading has to end in another way. The one message
// left is the user's.
TEST_F(SlidesPolisherViewModelTest, AReplyWithoutTextEndsTheLoadingLine)
{
    script(final(std::nullopt, {group({action("removeSlide", talk.lone().id)})}));
    send("Hello");
    EXPECT_EQ(chat->session().messages.size(), 1);
    EXPECT_FALSE(chat->streamingController().isLoading());
    EXPECT_FALSE(chat->streamingController().hasRunningTimer());
    EXPECT_EQ(chat->errorMessage(), std::nullopt);
}

TEST_F(SlidesPolisherViewModelTest, RetrySendsTheLastUserTextAgainAsANewMessage)
{
    // With no user text in the chat yet, a retry does nothing and makes no request.
    await(chat->retryLastMessage());
    EXPECT_TRUE(polisherRequests().isEmpty());

    script(QJsonObject{}, 500);
    send("  Shorter please");
    // Copied, because the retry drops the failed message and adds the same text under a new id.
    // That leaves two messages, the new one and its answer, and not three.
    const QUuid failedId = chat->session().messages[0].id;
    script(final(QStringLiteral("Done.")));
    await(chat->retryLastMessage());

    ASSERT_EQ(chat->session().messages.size(), 2);
    EXPECT_NE(chat->session().messages[0].id, failedId);
    EXPECT_EQ(chat->session().messages[0].content, "  Shorter please");
    EXPECT_EQ(polisherRequests().last().jsonBody()["prompt"], "  Shorter please");
    EXPECT_FALSE(chat->lastRequestFailed());
}

TEST_F(SlidesPolisherViewModelTest, ApprovalFailingValidationChangesNothing)
{
    const QUuid missing = QUuid::createUuid();
    // The second action would pass alone. It must still leave no trace, since the group is
    // validated as a whole before anything changes.
    const ChatMessage& reply = replyWith({group({action("removeSlide", missing), updateFirstOfFour("X")})});
    const QUuid messageId = reply.id;
    const QUuid groupId = reply.actionGroups[0].id;
    const Presentation before = editorModel->presentation();

    chat->approveActionGroup(messageId, groupId);
    EXPECT_EQ(chat->errorMessage(), "Cannot apply actions: Slide not found: " + id(missing));
    EXPECT_EQ(chat->session().messages.last().actionGroups[0].result, ActionResult::failed("Validation failed"));
    EXPECT_EQ(editorModel->presentation().toJson(), before.toJson());
    // Validation comes before the undo point is taken, so a group it refuses adds no step to undo.
    EXPECT_TRUE(editorModel->undoManager().undoStack().isEmpty());
    EXPECT_FALSE(document->isDirty());
}

TEST_F(SlidesPolisherViewModelTest, ApprovalFailingWhileApplyingKeepsOneUndoPoint)
{
    // Each action passes on its own; the update fails once the removal took its slide.
    QJsonObject update = action("updateTextBlock", talk.lone().id);
    update.insert("blockId", id(talk.lone().blocks[0].id()));
    update.insert("newContent", "Gone");
    const ChatMessage& reply = replyWith({group({action("removeSlide", talk.lone().id), update})});
    const Presentation before = editorModel->presentation();

    chat->approveActionGroup(reply.id, reply.actionGroups[0].id);
    const QString why = "Slide not found: " + id(talk.lone().id);
    EXPECT_EQ(chat->errorMessage(), "Failed to apply actions: " + why);
    EXPECT_EQ(chat->session().messages.last().actionGroups[0].result, ActionResult::failed(why));
    // The removal came first and would have worked, yet the slide is still there: a group that
    // fails halfway leaves none of its changes behind.
    EXPECT_EQ(editorModel->presentation().toJson(), before.toJson());
    ASSERT_EQ(editorModel->undoManager().undoStack().size(), 1);
    // The undo point was taken before the failure and stays, although it equals the current state.
    EXPECT_EQ(editorModel->undoManager().undoStack()[0].toJson(), before.toJson());
}

TEST_F(SlidesPolisherViewModelTest, ApprovalAppliesDatesSyncsAndUndoesInOneStep)
{
    const ChatMessage& reply = replyWith({group({updateFirstOfFour("Sharper")})});
    const Presentation before = editorModel->presentation();
    // The bound lies a second back, so a modifiedAt stored without fractions of a second still
    // passes.
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-1);

    chat->approveActionGroup(reply.id, reply.actionGroups[0].id);
    EXPECT_EQ(chat->errorMessage(), std::nullopt);
    EXPECT_EQ(chat->session().messages.last().actionGroups[0].result, ActionResult::applied());
    EXPECT_EQ(editorModel->presentation().allSlides()[0].blocks[0].textBlock()->content, "Sharper");
    EXPECT_GE(editorModel->presentation().modifiedAt, start);
    EXPECT_TRUE(document->isDirty());
    EXPECT_EQ(document->presentation().allSlides()[0].blocks[0].textBlock()->content, "Sharper");

    editorModel->undo();
    // One undo takes back the whole approval; comparing the JSON covers all that is written out,
    // not just the text.
    EXPECT_EQ(editorModel->presentation().toJson(), before.toJson());

    // A later rejection overwrites the result.
    chat->rejectActionGroup(chat->session().messages.last().id, chat->session().messages.last().actionGroups[0].id);
    EXPECT_EQ(chat->session().messages.last().actionGroups[0].result, ActionResult::rejected());
}

TEST_F(SlidesPolisherViewModelTest, RemovingTheSelectedLastSlideMovesTheSelectionBack)
{
    // The lone slide is the last, at index 2. With two slides left that index would point past the
    // end, so the selection has to move to 1.
    editorModel->setSelectedSlideIndex(2);
    // The focused block disappears with its slide, so the focus has to be cleared and not just
    // kept.
    editorModel->setFocusedContentBlockId(talk.lone().blocks[0].id());
    const ChatMessage& reply = replyWith({group({action("removeSlide", talk.lone().id)})});

    chat->approveActionGroup(reply.id, reply.actionGroups[0].id);
    EXPECT_EQ(editorModel->presentation().allSlides().size(), 2);
    EXPECT_EQ(editorModel->selectedSlideIndex(), 1);
    EXPECT_EQ(editorModel->focusedContentBlockId(), std::nullopt);

    // The chat goes on working from the new selection.
    script(final(QStringLiteral("Still here.")));
    // A send needs the story block of the selected slide. Had the selection stayed at 2, it would
    // end in "Could not determine current story block".
    send("Next");
    EXPECT_EQ(chat->errorMessage(), std::nullopt);
    EXPECT_EQ(chat->session().messages.last().content, "Still here.");
}

TEST_F(SlidesPolisherViewModelTest, AnUnaffectedSelectionAndFocusStay)
{
    editorModel->setSelectedSlideIndex(1);
    // The update changes block 0 of the same slide, so the focus must survive even when its own
    // slide is touched.
    editorModel->setFocusedContentBlockId(talk.blockOfFour(3));
    // Attached after the selection is set, so that the test's own change is not counted.
    QSignalSpy selection(editorModel.get(), &PresentationViewModel::selectedSlideIndexChanged);
    const ChatMessage& reply = replyWith({group({updateFirstOfFour("Kept")})});
    chat->approveActionGroup(reply.id, reply.actionGroups[0].id);
    EXPECT_EQ(selection.size(), 0);
    EXPECT_EQ(editorModel->focusedContentBlockId(), talk.blockOfFour(3));
}

TEST_F(SlidesPolisherViewModelTest, TwoAutoApplyGroupsBothLand)
{
    QJsonObject add{{"type", "addSlide"},
                    {"storyBlockId", id(talk.second().id)},
                    {"slide", QJsonObject{{"blocks", QJsonArray{QJsonObject{
                                                         {"id", "new"}, {"type", "h2"}, {"contentAlignment", "center"},
                                                         {"content", "Fresh"}}}}}}};
    // The second group has to build on the result of the first. If it started from the
    // presentation as it was when the reply came, the added slide would be lost again.
    script(final(QStringLiteral("Applied two."), {group({add}, true), group({updateFirstOfFour("Auto")}, true)}));
    CapturedOutput output;
    send("Do it");

    const ChatMessage& reply = chat->session().messages.last();
    ASSERT_EQ(reply.actionGroups.size(), 2);
    EXPECT_EQ(reply.actionGroups[0].result, ActionResult::applied());
    EXPECT_EQ(reply.actionGroups[1].result, ActionResult::applied());
    const QList<Slide> slides = editorModel->presentation().allSlides();
    ASSERT_EQ(slides.size(), 4);
    // addSlide names a story block and no position; the new slide ends up behind the three that
    // were there, at index 3.
    EXPECT_EQ(slides[3].blocks[0].textBlock()->content, "Fresh");
    EXPECT_EQ(slides[0].blocks[0].textBlock()->content, "Auto");
    EXPECT_EQ(output.lines(), (QStringList{"SLIDES POLISHER: Auto-applied group " + id(reply.actionGroups[0].id),
                                           "SLIDES POLISHER: Auto-applied group " + id(reply.actionGroups[1].id)}));
    // Each group takes its own undo point, so the two can be undone one at a time.
    EXPECT_EQ(editorModel->undoManager().undoStack().size(), 2);
    EXPECT_TRUE(document->isDirty());
    EXPECT_EQ(chat->errorMessage(), std::nullopt);
}

TEST_F(SlidesPolisherViewModelTest, AGoneEditorWindowStopsTheChatQuietly)
{
    script(final(QStringLiteral("Late reply.")));
    chat->setUserInput("Hello");
    auto sent = chat->sendMessage();
    // The editor goes while the reply is still awaited. The chat outlives it and must notice that
    // before it touches the presentation again.
    editorModel.reset();
    await(std::move(sent));
    EXPECT_FALSE(chat->isProcessing());
    chat->setUserInput("Again");
    await(chat->sendMessage());
    // The one request is the first send's; without an editor the second never reaches the backend.
    EXPECT_EQ(polisherRequests().size(), 1);
}

TEST_F(SlidesPolisherViewModelTest, CancellingOrClosingTheWindowEndsTheWaitingRequestAndItsConnection)
{
    for (const bool closing : {false, true}) {
        SCOPED_TRACE(closing ? "closing the window" : "cancelling");
        RawHttpServer server(RawHttpServer::Behaviour::silent);
        // The fixture's chat talks to the scripted backend, so this test needs its own, with a
        // service on the raw server.
        chat = std::make_unique<SlidesPolisherViewModel>(
            editorModel.get(), SlidesPolisherService(server.baseURL(), [this] { return state; }),
            new StreamingController(5ms, 5ms, 50ms, 5ms));
        CapturedOutput output;
        chat->setUserInput("Make it shorter");
        auto sent = chat->sendMessage();
        // The request must have arrived first, or there would be no connection whose closing could
        // be seen.
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests() == 1; }, 10000));
        EXPECT_TRUE(chat->isProcessing());
        EXPECT_FALSE(chat->canSend());
        if (closing)
            chat.reset();
        else
            chat->cancel();
        // The task has to finish even when the chat that started it has been destroyed; otherwise
        // this wait would not end.
        await(std::move(sent));
        // The server sees the connection close: nothing is left open.
        EXPECT_TRUE(QTest::qWaitFor([&] { return server.closedByClient() == 1; }, 5000));
        EXPECT_FALSE(document->isDirty());
        // The chat is null after closing, so the checks below apply to cancelling only.
        if (closing)
            continue;
        EXPECT_FALSE(chat->isProcessing());
        EXPECT_FALSE(chat->streamingController().isLoading());
        EXPECT_TRUE(chat->canSend());
        // A cancelled text is back in the input and gone from the chat, which is also why canSend
        // is true. A failed request, by contrast, leaves the text in the chat.
        EXPECT_EQ(chat->userInput(), "Make it shorter");
        EXPECT_TRUE(chat->session().messages.isEmpty());
        EXPECT_EQ(chat->errorMessage(), std::nullopt);
        EXPECT_FALSE(chat->lastRequestFailed());
        EXPECT_TRUE(output.lines().contains("SLIDES POLISHER: Request cancelled")) << output.text().toStdString();
    }
}

TEST_F(SlidesPolisherViewModelTest, FailedAutoApplyGroupsAreLoggedButLeaveTheErrorAlone)
{
    const QUuid missing = QUuid::createUuid();
    QJsonObject update = action("updateTextBlock", talk.lone().id);
    update.insert("blockId", id(talk.lone().blocks[0].id()));
    update.insert("newContent", "Gone");
    // The first group is refused by validation. The second passes it, as each action is valid by
    // itself, and fails once its slide has been removed.
    script(final(QStringLiteral("Tried."), {group({action("removeSlide", missing)}, true),
                                            group({action("removeSlide", talk.lone().id), update}, true)}));
    const Presentation before = editorModel->presentation();
    CapturedOutput output;
    send("Try");

    const ChatMessage& reply = chat->session().messages.last();
    const QString why = "Slide not found: " + id(talk.lone().id);
    EXPECT_EQ(reply.actionGroups[0].result, ActionResult::failed("Validation failed"));
    EXPECT_EQ(reply.actionGroups[1].result, ActionResult::failed(why));
    // A refused group is logged without ERROR and without the reason; one that fails while
    // applying is logged with both.
    EXPECT_EQ(output.lines(),
              (QStringList{"SLIDES POLISHER: Cannot auto-apply group " + id(reply.actionGroups[0].id) +
                               ": validation failed",
                           "SLIDES POLISHER ERROR: Failed to auto-apply group " + id(reply.actionGroups[1].id) + ": " +
                               why}));
    // The same two failures set the error text when the user approves a group; here nobody asked
    // for the change, so only the log and the group results tell.
    EXPECT_EQ(chat->errorMessage(), std::nullopt);
    EXPECT_EQ(editorModel->presentation().toJson(), before.toJson());
    EXPECT_EQ(editorModel->undoManager().undoStack().size(), 1); // only the group that passed validation
}

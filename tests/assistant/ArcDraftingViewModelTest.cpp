/*
 * Takes the drafting view model through its steps, from writing to the gist review, the flow
 * review, the questions and back to writing, against a backend whose replies are scripted by
 * status, body and delay. Each action that sends a request runs inside settle, which starts it and
 * lets it finish before the checks go on. Replies have to be scripted before the request they
 * answer, and requests are counted from the start of a fixture, so the order of calls in a test
 * matters. The tests also look at what is sent, what is kept in the defaults store, and what
 * happens to replies that come too late.
 */
#include "DraftingFixture.h"

#include "director/ArcDraftStorageService.h"
#include "director/IdeaDumpError.h"
#include "platform/Defaults.h"
#include "platform/Json.h"

#include <QJsonArray>

#include <stdexcept>

using namespace ovrin;
using namespace ovrin::test;
using namespace std::chrono_literals;
using Step = ArcDraftingViewModel::Step;

namespace {

// The blanks at both ends tell the raw draft from the trimmed message: the model keeps this text
// as it is, while the backend gets "Harbours flood.\nWalls fail." with the inner line break
// intact.
const QString thoughts = QStringLiteral("  Harbours flood.\nWalls fail.  \n");

// A draft reply with one section that has no blocks. The questions decide where the model goes:
// with an empty array it completes at once and returns to writing, otherwise it stops at the
// questions step.
QByteArray draftReply(const QJsonArray& questions)
{
    const QJsonObject section{{"id", "new"}, {"type", "hook"}, {"blocks", QJsonArray()}};
    return json::compact(QJsonObject{{"mode", "draft"}, {"sections", QJsonArray{section}}, {"questions", questions}});
}

// A drafting view model with the helpers that bring it to each step.
class Drafting : public DraftingFixture {
public:
    // Ends at the gist review when the reply is good, or back in writing with an error when a
    // failure was scripted before the call.
    void findArc() { settle(model, [this] { model.findMyArc(*editor); }); }
    void toFlowReview()
    {
        model.setDraftText(thoughts);
        findArc();
        // A failed assertion returns from this helper alone, so a caller goes on and reports its
        // own failures after this one.
        ASSERT_EQ(model.step(), Step::gistReview);
        model.confirmGist();
    }
    // Costs two requests, one for the find and one for the flow. With nothing scripted, the
    // fixture's own replies give six sections and two questions, the first with three options.
    void toQuestions()
    {
        toFlowReview();
        settle(model, [this] { model.confirmFlow(*editor, completion()); });
        ASSERT_EQ(model.step(), Step::questions);
    }
    // The callback holds a pointer to this object, so it must not run after the object is gone. It
    // appends each call's sections, which lets a test check both how often it ran and what it got.
    ArcDraftingViewModel::Completion completion()
    {
        return [this](QList<StorySection> sections) { completed.append(sections); };
    }
    // Reads the defaults store directly, not through the storage service, so that a load cannot
    // move an older draft under the current key while a test is looking. Gives nullopt when
    // nothing is stored there.
    std::optional<QString> storedDraft()
    {
        return defaults.store().stringValue(ArcDraftStorageService::keyPrefix + json::uuidText(presentationId()));
    }

    // A member is destroyed before the base class, so the model goes while the fixture's editor
    // and defaults are still there.
    ArcDraftingViewModel model;
    QList<QList<StorySection>> completed;
};

// The helpers live in a class of their own because some tests build further Drafting objects next
// to the one the test itself is.
class ArcDraftingViewModelTest : public ::testing::Test, public Drafting {};

TEST_F(ArcDraftingViewModelTest, StartsInWritingWithTheConfirmStageTexts)
{
    EXPECT_EQ(model.step(), Step::writing);
    // The loading texts belong to a stage and are there before any request: the confirm stage has
    // four subtitles, the draft stage three.
    EXPECT_EQ(model.loadingTitle(), "Distilling your thoughts...");
    EXPECT_EQ(model.loadingSubtitleVariants(),
              QStringList({"Processing your ideas...", "Finding the narrative...", "Shaping the arc...", "Finalizing..."}));
    EXPECT_FALSE(model.isSubmitting());
    EXPECT_FALSE(model.draftedArc());
    EXPECT_FALSE(model.errorMessage());
}

// The transitions of drafting, each from the state it starts in.
TEST_F(ArcDraftingViewModelTest, StateTable)
{
    // One event: arrange brings the model to its state, act is the event itself, and the remaining
    // fields are what must hold right after it.
    struct Row {
        const char* name;
        std::function<void(Drafting&)> arrange;
        std::function<void(Drafting&)> act;
        Step step;
        // Without a value the row expects no message and also that showError is false.
        std::optional<QString> error;
        int requests;  // idea-dump requests the event sent
        // Counted over the whole row, arrange included, while requests counts act alone.
        int completions;
    };
    const auto blank = [](Drafting& t) { t.model.setDraftText(" \n\t "); };
    const auto written = [](Drafting& t) { t.model.setDraftText(thoughts); };
    const auto find = [](Drafting& t) { t.findArc(); };
    const auto confirmFlow = [](Drafting& t) {
        settle(t.model, [&t] { t.model.confirmFlow(*t.editor, t.completion()); });
    };
    const auto submit = [](Drafting& t) {
        settle(t.model, [&t] { t.model.submitQuestionAnswers(*t.editor, t.completion()); });
    };
    // For submits that send no request, so there is nothing to wait for: the checks run as soon as
    // the call returns.
    const auto submitNow = [](Drafting& t) { t.model.submitQuestionAnswers(*t.editor, t.completion()); };
    // One answered question is enough to make a submit send a polish request; with none answered
    // the drafted sections are completed as they are.
    const auto answerFirst = [](Drafting& t) {
        t.toQuestions();
        t.model.selectOption(1, t.model.questions()[0].id);
    };
    const QString empty = QStringLiteral("Please enter some text before processing");
    const Row rows[] = {
        {"find with blank text", blank, [](Drafting& t) { t.model.findMyArc(*t.editor); }, Step::writing, empty, 0, 0},
        {"find with text", written, find, Step::gistReview, std::nullopt, 1, 0},
        {"confirm fails", [](auto& t) { t.model.setDraftText(thoughts); t.script(502, "{}"); }, find, Step::writing,
         "Server error (code 502)", 1, 0},
        {"gist confirmed", [](auto& t) { t.model.setDraftText(thoughts); t.findArc(); }, [](auto& t) { t.model.confirmGist(); },
         Step::flowReview, std::nullopt, 0, 0},
        {"return to writing", [](auto& t) { t.toQuestions(); }, [](auto& t) { t.model.returnToWriting(); }, Step::writing,
         std::nullopt, 0, 0},
        {"flow with blank text", [](auto& t) { t.toFlowReview(); t.model.setDraftText("\n"); },
         [](auto& t) { t.model.confirmFlow(*t.editor, t.completion()); }, Step::flowReview, empty, 0, 0},
        {"flow while a request is under way",
         [](auto& t) {
             t.toFlowReview();
             t.script(200, draftReply({}), 300ms);
             t.model.findMyArc(*t.editor);
             // The first request came from toFlowReview and the second is this slow find. Waiting
             // until both have arrived makes the count taken before act 2, so the expected 0
             // covers just what confirmFlow sends while the find is still open.
             t.waitForRequests(2);
         },
         [](auto& t) { t.model.confirmFlow(*t.editor, t.completion()); }, Step::flowReview, std::nullopt, 0, 0},
        {"draft with questions", [](auto& t) { t.toFlowReview(); }, confirmFlow, Step::questions, std::nullopt, 1, 0},
        {"draft without questions", [](auto& t) { t.toFlowReview(); t.script(200, draftReply({})); }, confirmFlow,
         Step::writing, std::nullopt, 1, 1},
        {"draft fails", [](auto& t) { t.toFlowReview(); t.script(200, "{\"mode\":\"draft\"}"); }, confirmFlow,
         Step::flowReview, "Failed to parse server response", 1, 0},
        {"submit without drafted sections", [](auto&) {}, submitNow, Step::writing, std::nullopt, 0, 0},
        {"submit with nothing answered", [](auto& t) { t.toQuestions(); }, submitNow, Step::writing, std::nullopt, 0, 1},
        {"submit with an answer", answerFirst, submit, Step::writing, std::nullopt, 1, 1},
        {"polish fails", [&](auto& t) { answerFirst(t); t.script(404, "{}"); }, submit, Step::questions,
         "Server error (code 404)", 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new object for each row, so that no step, answer or request count is carried over from
        // the row before.
        auto fixture = std::make_unique<Drafting>();
        Drafting& t = *fixture;
        row.arrange(t);
        // Taken after arrange. For "submit with an answer" arrange has sent the find and the flow,
        // so this is 2, the polish makes it 3, and the row's requests is 1.
        const qsizetype before = t.sent().size();
        row.act(t);
        EXPECT_EQ(t.model.step(), row.step);
        EXPECT_EQ(t.model.errorMessage(), row.error);
        EXPECT_EQ(t.model.showError(), row.error.has_value());
        EXPECT_EQ(t.sent().size() - before, row.requests);
        EXPECT_EQ(t.completed.size(), row.completions);
        // The row with the slow find gets here with its request still open. It has to finish
        // before the fixture is destroyed; in the other case the overlay must already be gone.
        if (t.model.isSubmitting())
            settle(t.model, [] {});
        else
            EXPECT_FALSE(t.model.isShowingLoadingOverlay());
    }
}

TEST_F(ArcDraftingViewModelTest, StagesSendTrimmedTextsAndKeepWhatTheyReturn)
{
    model.setDraftText(thoughts);
    QSignalSpy loading(&model, &ArcDraftingViewModel::isShowingLoadingOverlayChanged);
    settle(model, [this] {
        model.findMyArc(*editor);
        // Checked inside the action, before a reply can have been handled: both flags are set by
        // the time findMyArc returns.
        EXPECT_TRUE(model.isSubmitting());
        EXPECT_TRUE(model.isShowingLoadingOverlay());
    });
    // One change when the overlay appears and one when it goes, so it does not flicker in between.
    EXPECT_EQ(loading.count(), 2);
    EXPECT_EQ(sent().last().jsonBody()["userMessage"], "Harbours flood.\nWalls fail.");
    // Trimming applies to what is sent. The text the user sees and goes on editing keeps its
    // blanks.
    EXPECT_EQ(model.draftText(), thoughts);
    EXPECT_FALSE(model.gist().isEmpty());
    EXPECT_FALSE(model.confirmedFlow().isEmpty());

    model.confirmGist();
    // The flow the user edited is what the draft request must carry, not the one the confirm reply
    // brought, and it is trimmed in the same way as the thoughts.
    model.setConfirmedFlow(QStringLiteral("  edited flow \n"));
    QSignalSpy arcs(&model, &ArcDraftingViewModel::draftedArcChanged);
    settle(model, [this] {
        model.confirmFlow(*editor, completion());
        EXPECT_EQ(model.loadingTitle(), "Sketching the first arc...");
        EXPECT_EQ(model.loadingSubtitleVariants().size(), 3);
    });
    EXPECT_EQ(sent().last().jsonBody()["confirmedFlow"], "edited flow");
    // The arc is set in one step, so a view that follows the signal does not see it half filled.
    EXPECT_EQ(arcs.count(), 1);
    ASSERT_TRUE(model.draftedArc());
    EXPECT_EQ(model.draftedArc()->size(), 6);
    ASSERT_EQ(model.questions().size(), 2);
    EXPECT_EQ(model.currentQuestionIndex(), 0);

    // Only answered questions go to the polish, in question order, the written answer trimmed.
    model.setCustomResponse(QStringLiteral("  Bring a friend "), model.questions()[1].id);
    settle(model, [this] {
        model.submitQuestionAnswers(*editor, completion());
        EXPECT_EQ(model.loadingTitle(), "Sharpening the arc...");
    });
    // The unanswered first question has no entry at all, rather than one with an empty answer.
    EXPECT_EQ(sent().last().jsonBody()["questionAnswers"],
              QJsonArray({QJsonObject{{"q", "Which example will they remember?"}, {"a", "Bring a friend"}}}));
    // Both confirmFlow and the submit were given a completion. One entry shows that the draft,
    // whose reply had questions, did not call its own.
    ASSERT_EQ(completed.size(), 1);
    EXPECT_EQ(completed[0].size(), 6);
}

TEST_F(ArcDraftingViewModelTest, FailureTexts)
{
    struct Case {
        int status;
        QByteArray body;
        QString message;
    };
    // An error status decides the text whatever the body holds. With status 200 the body has to
    // parse and be complete: the last case is valid JSON but has no flow.
    const Case cases[] = {
        {500, "{}", "Server error (code 500)"},
        {401, "{}", "Server error (code 401)"},
        {200, "not json", "Failed to parse server response"},
        {200, R"({"mode":"confirm","gist":"g"})", "Failed to parse server response"},
    };
    model.setDraftText(thoughts);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        script(c.status, c.body);
        findArc();
        EXPECT_EQ(model.errorMessage(), c.message);
        EXPECT_TRUE(model.showError());
        EXPECT_EQ(model.step(), Step::writing);
        // Lowered so that the next case has to raise it again; otherwise its check would pass on
        // what the case before left behind.
        model.setShowError(false);
    }

    // A transfer that stalls fails as a network error.
    IdeaDumpService stalling(backend.baseURL(), [] { return AuthState(); }, Deadlines{100ms, std::nullopt, 60s});
    ScopedShared<IdeaDumpService> stalls(stalling);
    script(200, "{}", 500ms);
    findArc();
    // Checked before the message is dereferenced. After that the prefix alone is compared, since
    // the rest is the transport's own wording.
    ASSERT_TRUE(model.errorMessage());
    EXPECT_TRUE(model.errorMessage()->startsWith("Network error: ")) << model.errorMessage()->toStdString();

    // Kinds of failure that are awkward to bring about over the backend are handed straight to
    // failureMessage. Exceptions other than an IdeaDumpError keep their own text behind a general
    // opening.
    const struct {
        std::exception_ptr failure;
        QString message;
    } texts[] = {
        {std::make_exception_ptr(IdeaDumpError::emptyMessage()), "Please enter some text before processing"},
        {std::make_exception_ptr(IdeaDumpError::invalidResponse()), "Invalid response from server"},
        {std::make_exception_ptr(IdeaDumpError::networkError("offline")), "Network error: offline"},
        {std::make_exception_ptr(Error("The disk is full")), "An unexpected error occurred: The disk is full"},
        {std::make_exception_ptr(std::runtime_error("bad state")), "An unexpected error occurred: bad state"},
    };
    for (const auto& text : texts)
        EXPECT_EQ(ArcDraftingViewModel::failureMessage(text.failure), text.message);
}

TEST_F(ArcDraftingViewModelTest, AFailureStoresTheDraftUnderThePresentationAndABlankFindDoesNot)
{
    model.setDraftText(QStringLiteral(" \n "));
    model.findMyArc(*editor);
    EXPECT_FALSE(storedDraft());

    model.setDraftText(thoughts);
    script(503, "{}");
    findArc();
    EXPECT_EQ(storedDraft(), thoughts);
    // The key is written out here because storedDraft builds it from the same constants as the
    // code under test. A changed prefix or a changed spelling of the id would leave drafts already
    // stored out of reach, and this line shows it.
    EXPECT_TRUE(defaults.store().contains("app.ovrin.arcDraft." + presentationId().toString(QUuid::WithoutBraces).toUpper()));

    // The id is the editor's after the failure.
    Presentation other = editor->presentation();
    // The editor gets another presentation while the request is open, the 200 ms delay leaving
    // time for it. The draft must then be found under the new id, as the id is read when the
    // failure is handled and not when the find starts.
    other.id = QUuid::createUuid();
    script(503, "{}", 200ms);
    settle(model, [&] {
        model.findMyArc(*editor);
        editor->setPresentation(other);
    });
    EXPECT_EQ(ArcDraftStorageService::shared().load(other.id), thoughts);
}

TEST_F(ArcDraftingViewModelTest, LoadsTheStoredDraftOnceTakingOverTheOlderKey)
{
    const QUuid id = presentationId();
    defaults.store().setString(ArcDraftStorageService::olderKeyPrefix + json::uuidText(id), "older thoughts");
    // The stored draft wins over text that is already in the model.
    model.setDraftText("typed before loading");
    QSignalSpy loaded(&model, &ArcDraftingViewModel::hasLoadedDraftChanged);
    model.loadDraftIfNeeded(id);
    EXPECT_EQ(model.draftText(), "older thoughts");
    EXPECT_TRUE(model.hasLoadedDraft());
    // Loading has also written the text under the current key, which is the one storedDraft reads.
    EXPECT_EQ(storedDraft(), "older thoughts");

    // Neither call may load again, although a newer text is stored and the second one names
    // another presentation: the loaded flag belongs to the model, not to an id.
    ArcDraftStorageService::shared().save("newer", id);
    model.loadDraftIfNeeded(id);
    model.loadDraftIfNeeded(QUuid::createUuid());
    EXPECT_EQ(model.draftText(), "older thoughts");
    EXPECT_EQ(loaded.count(), 1);

    // With nothing stored, the first load still replaces the text, here with an empty one.
    ArcDraftingViewModel fresh;
    fresh.setDraftText("replaced");
    fresh.loadDraftIfNeeded(QUuid::createUuid());
    EXPECT_EQ(fresh.draftText(), "");
}

// A question holds either a chosen option or a written answer. Writing something that is not blank
// drops the choice, choosing an option empties the text, and blank text leaves the choice alone.
// The response is stored as typed and trimmed when the answer is formed.
TEST_F(ArcDraftingViewModelTest, AnswerRules)
{
    toQuestions();
    const IdeaDumpQuestion first = model.questions()[0];
    EXPECT_FALSE(model.hasAnswer(first));
    EXPECT_FALSE(model.answer(first));

    model.selectOption(2, first.id);
    EXPECT_TRUE(model.hasAnswer(first));
    EXPECT_EQ(model.answer(first)->answer, "Sign up");
    EXPECT_EQ(model.answer(first)->question, first.question);

    model.setCustomResponse("   ", first.id); // blank keeps the choice
    EXPECT_EQ(model.selectedQuestionOptionIndexes().value(first.id), 2);
    EXPECT_EQ(model.customQuestionResponses().value(first.id), "   ");
    EXPECT_EQ(model.answer(first)->answer, "Sign up");

    model.setCustomResponse(" abc ", first.id);
    EXPECT_FALSE(model.selectedQuestionOptionIndexes().contains(first.id));
    EXPECT_EQ(model.customQuestionResponses().value(first.id), " abc ");
    EXPECT_EQ(model.answer(first)->answer, "abc");

    model.selectOption(0, first.id);
    EXPECT_EQ(model.customQuestionResponses().value(first.id), "");
    EXPECT_EQ(model.answer(first)->answer, "Try it this week");

    // An index outside the options is kept but answers nothing.
    model.selectOption(7, first.id);
    EXPECT_EQ(model.selectedQuestionOptionIndexes().value(first.id), 7);
    EXPECT_FALSE(model.hasAnswer(first));

    model.selectOption(1, first.id);
    model.skipCurrentQuestion();
    EXPECT_EQ(model.currentQuestionIndex(), 0);
    EXPECT_FALSE(model.hasAnswer(first));
    // The default "absent" tells a missing entry from an empty one: skipping leaves an empty
    // response behind. It also leaves the index alone, so moving on is up to the caller.
    EXPECT_EQ(model.customQuestionResponses().value(first.id, "absent"), "");

    // Setting what a field already holds signals nothing.
    QSignalSpy responses(&model, &ArcDraftingViewModel::customQuestionResponsesChanged);
    model.setCustomResponse("", first.id);
    EXPECT_EQ(responses.count(), 0);
}

TEST_F(ArcDraftingViewModelTest, OptionMovesStopAtBothEndsAndNeedOptions)
{
    struct Move {
        std::optional<int> from;
        bool next;
        std::optional<int> to;
    };
    // The first question has three options.
    const Move moves[] = {
        {std::nullopt, true, 0}, {std::nullopt, false, 2}, {0, true, 1}, {2, true, 2},
        {0, false, 0},           {2, false, 1},            {7, false, 6}, {-3, true, -2},
    };
    toQuestions();
    const QUuid id = model.questions()[0].id;
    for (const Move& move : moves) {
        // -99 stands for no choice, as -1 or -3 could be taken for a real index of a row.
        SCOPED_TRACE(testing::Message() << move.from.value_or(-99) << (move.next ? " next" : " previous"));
        // Forgets the choice of the row before, so that a row without a start really begins with
        // none.
        model.skipCurrentQuestion();
        if (move.from)
            model.selectOption(*move.from, id);
        model.setCustomResponse("", id);
        move.next ? model.selectNextOption() : model.selectPreviousOption();
        EXPECT_EQ(model.selectedQuestionOptionIndexes().value(id, -99), *move.to);
        EXPECT_EQ(model.customQuestionResponses().value(id), "");
    }

    model.goToNextQuestion();
    model.goToNextQuestion();
    EXPECT_EQ(model.currentQuestionIndex(), 1); // stays on the last

    // A question without options: the moves do nothing.
    Drafting bare;
    bare.model.setDraftText(thoughts);
    bare.findArc();
    bare.model.confirmGist();
    bare.script(200, draftReply({QJsonObject{{"question", "Anything else?"}, {"options", QJsonArray()}}}));
    settle(bare.model, [&] { bare.model.confirmFlow(*bare.editor); });
    ASSERT_EQ(bare.model.step(), Step::questions);
    QSignalSpy chosen(&bare.model, &ArcDraftingViewModel::selectedQuestionOptionIndexesChanged);
    bare.model.selectNextOption();
    bare.model.selectPreviousOption();
    EXPECT_EQ(chosen.count(), 0);

    // Without questions the index stays 0.
    ArcDraftingViewModel none;
    none.goToNextQuestion();
    none.selectNextOption();
    none.skipCurrentQuestion();
    EXPECT_EQ(none.currentQuestionIndex(), 0);
    EXPECT_FALSE(none.currentQuestion());
    EXPECT_TRUE(none.selectedQuestionOptionIndexes().isEmpty());
}

TEST_F(ArcDraftingViewModelTest, CompletionComesLastAfterTheStoreIsClearedAndWritingIsBack)
{
    toQuestions();
    // A draft is stored under both keys because a load can take over the older one. Finding
    // nothing in the completion therefore means that both were cleared.
    ArcDraftStorageService::shared().save("kept", presentationId());
    defaults.store().setString(ArcDraftStorageService::olderKeyPrefix + json::uuidText(presentationId()), "older");
    // Only the ids are kept: a copy of the list would share its data and keep it alive.
    QList<QUuid> drafted;
    for (const StorySection& section : *model.draftedArc())
        drafted.append(section.id);
    bool called = false;
    // Nothing is answered, so no request is sent and the completion runs before this call returns.
    // That is why there is no settle here and why the lambda may refer to local variables.
    model.submitQuestionAnswers(*editor, [&](QList<StorySection> sections) {
        // Set before the checks, because a failed ASSERT leaves the lambda early and would
        // otherwise look like a completion that was not called.
        called = true;
        EXPECT_FALSE(ArcDraftStorageService::shared().load(presentationId()));
        EXPECT_EQ(model.step(), Step::writing);
        EXPECT_EQ(model.draftText(), "");
        EXPECT_FALSE(model.isShowingLoadingOverlay());
        EXPECT_FALSE(model.draftedArc());
        EXPECT_TRUE(model.questions().isEmpty());
        EXPECT_TRUE(model.gist().isEmpty());
        ASSERT_EQ(sections.size(), drafted.size());
        // The caller still gets the drafted sections although the model has already let go of its
        // own.
        EXPECT_EQ(sections[0].id, drafted[0]);
    });
    EXPECT_TRUE(called);
}

TEST_F(ArcDraftingViewModelTest, AReplyAfterReturningToWritingChangesNothing)
{
    // A confirm reply.
    model.setDraftText(thoughts);
    script(200, R"({"mode":"confirm","gist":"late gist","flow":"late flow"})", 300ms);
    settle(model, [this] {
        model.findMyArc(*editor);
        // Once the backend has the request: going back ends it there.
        waitForRequests(1);
        model.returnToWriting();
        // Both flags fall inside returnToWriting itself, without waiting for the reply that is 300
        // ms away.
        EXPECT_FALSE(model.isShowingLoadingOverlay());
        EXPECT_FALSE(model.isSubmitting());
    });
    EXPECT_EQ(model.step(), Step::writing);
    EXPECT_EQ(model.gist(), "");

    // A failed draft: no error, no stored draft.
    toFlowReview();
    script(500, "{}", 300ms);
    settle(model, [this] {
        model.confirmFlow(*editor, completion());
        // The count runs on through the test: one find above, one in toFlowReview, and this draft
        // make three.
        waitForRequests(3);
        model.returnToWriting();
    });
    EXPECT_FALSE(model.showError());
    // A draft that fails normally stores the text and shows an error, so finding neither means the
    // failure was ignored.
    EXPECT_FALSE(storedDraft());

    // A polish reply: no completion, the text stays.
    toQuestions();
    model.selectOption(0, model.questions()[0].id);
    script(200, R"({"mode":"polish","sections":[]})", 300ms);
    settle(model, [this] {
        model.submitQuestionAnswers(*editor, completion());
        // toQuestions has added a find and a draft to the three requests so far, and this polish
        // is the sixth.
        waitForRequests(6);
        model.returnToWriting();
    });
    EXPECT_TRUE(completed.isEmpty());
    EXPECT_EQ(model.draftText(), thoughts);
    EXPECT_EQ(model.step(), Step::writing);
}

TEST_F(ArcDraftingViewModelTest, OfTwoOverlappingFindsTheLaterOneCounts)
{
    model.setDraftText(thoughts);
    QSignalSpy gists(&model, &ArcDraftingViewModel::gistChanged);
    settle(model, [this] {
        script(200, R"({"mode":"confirm","gist":"slow","flow":"slow flow"})", 400ms);
        model.findMyArc(*editor);
        // The backend must have taken the first request before the next reply is scripted, so that
        // the slow reply goes to the first find and the fast one to the second.
        waitForRequests(1);
        script(200, R"({"mode":"confirm","gist":"fast","flow":"fast flow"})");
        model.findMyArc(*editor);
    }, 2);
    EXPECT_EQ(model.gist(), "fast");
    EXPECT_EQ(model.confirmedFlow(), "fast flow");
    // A single change shows that the slow gist was not even set for a moment, neither before the
    // fast one nor after it.
    EXPECT_EQ(gists.count(), 1);
    EXPECT_FALSE(model.isSubmitting());
}

TEST_F(ArcDraftingViewModelTest, AReplyToAViewModelThatIsGoneIsDropped)
{
    // A model of its own on the heap, so that it can be destroyed early while the editor and the
    // backend live on.
    auto doomed = std::make_unique<ArcDraftingViewModel>();
    doomed->setDraftText(thoughts);
    script(503, "{}", 100ms);
    doomed->findMyArc(*editor);
    doomed.reset();
    // Longer than the 100 ms the reply takes. A failure that was still handled would have stored
    // the draft by then.
    QTest::qWait(400);
    EXPECT_FALSE(storedDraft());
}

} // namespace

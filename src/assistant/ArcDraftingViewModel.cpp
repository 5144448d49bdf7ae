/*
 * Runs drafting as a series of steps: the written text is sent off for a gist and a flow, the
 * confirmed flow for a drafted arc with questions, and the answers for a polished arc. Each
 * request shows the loading state, runs as a coroutine and applies its reply only if its
 * generation number is still the latest. Starting, cancelling or going back raises that number, so
 * late replies change nothing. Failures save the text and show a message with the step unchanged,
 * while success ends by resetting the state and handing the sections to the completion.
 */
#include "assistant/ArcDraftingViewModel.h"

#include "director/ArcDraftStorageService.h"
#include "director/IdeaDumpError.h"
#include "director/IdeaDumpService.h"
#include "editor/PresentationViewModel.h"
#include "model/Presentation.h"
#include "platform/Error.h"
#include "platform/ErrorBoundary.h"
#include "platform/Log.h"

#include <QPointer>

#include <algorithm>

namespace ovrin {

// What a coroutine needs after its wait. It is passed by value, because the editor may be closed
// or a newer request started in the meantime.
struct ArcDraftingViewModel::Request {
    QPointer<PresentationViewModel> editor;
    // The editor's presentation when the request started: what is sent, and whose id keys the
    // stored draft if the editor is gone by the time the reply arrives.
    Presentation presentation;
    // The view model's generation at the start; isCurrent compares it with the present one.
    quint64 generation = 0;

    // A living editor is asked for its present id; the copy answers only when the editor is gone.
    QUuid presentationId() const { return editor ? editor->presentation().id : presentation.id; }
};

namespace {

const QString emptyTextMessage = QStringLiteral("Please enter some text before processing");

// Stores the value and tells whether it differed. Setters emit only on true, which ends signal
// loops between the view model and widgets that write back what they were told.
template <typename T>
bool assign(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

ArcDraftingViewModel::ArcDraftingViewModel(QObject* parent)
    : QObject(parent)
    , m_loadingTitle(loadingTitle(LoadingStage::confirm))
    , m_loadingSubtitleVariants(loadingSubtitleVariants(LoadingStage::confirm))
{
}

QString ArcDraftingViewModel::loadingTitle(LoadingStage stage)
{
    switch (stage) {
    case LoadingStage::confirm: return QStringLiteral("Distilling your thoughts...");
    case LoadingStage::draft: return QStringLiteral("Sketching the first arc...");
    case LoadingStage::polish: return QStringLiteral("Sharpening the arc...");
    }
    // Reached only by a value outside the enumerators. The switch has no default, so compilers can
    // warn when a new stage lacks a title.
    return QString();
}

QStringList ArcDraftingViewModel::loadingSubtitleVariants(LoadingStage stage)
{
    switch (stage) {
    case LoadingStage::confirm:
        return {QStringLiteral("Processing your ideas..."), QStringLiteral("Finding the narrative..."),
                QStringLiteral("Shaping the arc..."), QStringLiteral("Finalizing...")};
    case LoadingStage::draft:
        return {QStringLiteral("Structuring the unfolding..."), QStringLiteral("Pulling out the key beats..."),
                QStringLiteral("Preparing what to sharpen next...")};
    case LoadingStage::polish:
        return {QStringLiteral("Integrating your answers..."), QStringLiteral("Strengthening the sequence..."),
                QStringLiteral("Finalizing the arc...")};
    }
    return {};
}

// Rethrows the stored exception to sort it by type, so the pointer must not be null. An
// IdeaDumpError is shown in its own words; others get the prefix, so an Error saying "offline"
// reads "An unexpected error occurred: offline".
QString ArcDraftingViewModel::failureMessage(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const IdeaDumpError& error) {
        return error.message();
    } catch (const Error& error) {
        return QStringLiteral("An unexpected error occurred: ") + error.message();
    } catch (const std::exception& error) {
        return QStringLiteral("An unexpected error occurred: ") + QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("An unexpected error occurred: ") + QStringLiteral("Unknown error");
    }
}

// Fields

void ArcDraftingViewModel::setDraftText(const QString& text)
{
    // The ideas become the main ideas of story blocks, each a presentation's text at most; a
    // stored draft is held to it as well as a typed one.
    if (assign(m_draftText, Presentation::cappedText(text)))
        Q_EMIT draftTextChanged();
}

void ArcDraftingViewModel::setGist(const QString& gist)
{
    if (assign(m_gist, gist))
        Q_EMIT gistChanged();
}

void ArcDraftingViewModel::setConfirmedFlow(const QString& flow)
{
    if (assign(m_confirmedFlow, flow))
        Q_EMIT confirmedFlowChanged();
}

void ArcDraftingViewModel::setStep(Step step)
{
    if (assign(m_step, step))
        Q_EMIT stepChanged();
}

void ArcDraftingViewModel::setShowingLoadingOverlay(bool showing)
{
    if (assign(m_isShowingLoadingOverlay, showing))
        Q_EMIT isShowingLoadingOverlayChanged();
}

void ArcDraftingViewModel::setShowError(bool show)
{
    if (assign(m_showError, show))
        Q_EMIT showErrorChanged();
}

void ArcDraftingViewModel::setSubmitting(bool submitting)
{
    if (assign(m_isSubmitting, submitting))
        Q_EMIT isSubmittingChanged();
}

void ArcDraftingViewModel::setErrorMessage(const std::optional<QString>& message)
{
    if (assign(m_errorMessage, message))
        Q_EMIT errorMessageChanged();
}

void ArcDraftingViewModel::setCurrentQuestionIndex(int index)
{
    if (assign(m_currentQuestionIndex, index))
        Q_EMIT currentQuestionIndexChanged();
}

void ArcDraftingViewModel::setSelectedQuestionOptionIndexes(const QHash<QUuid, int>& indexes)
{
    if (assign(m_selectedQuestionOptionIndexes, indexes))
        Q_EMIT selectedQuestionOptionIndexesChanged();
}

void ArcDraftingViewModel::setCustomQuestionResponses(const QHash<QUuid, QString>& responses)
{
    if (assign(m_customQuestionResponses, responses))
        Q_EMIT customQuestionResponsesChanged();
}

void ArcDraftingViewModel::setQuestions(const QList<IdeaDumpQuestion>& questions)
{
    if (assign(m_questions, questions))
        Q_EMIT questionsChanged();
}

void ArcDraftingViewModel::setDraftedArc(const std::optional<QList<StorySection>>& arc)
{
    // Emits even when the arc is the same as before, unlike the setters that go through assign.
    m_draftedArc = arc;
    Q_EMIT draftedArcChanged();
}

// Stages

void ArcDraftingViewModel::loadDraftIfNeeded(const QUuid& presentationId)
{
    // Loads once in the life of this object: later calls do nothing, even with another
    // presentation id. The flag is set before the text, so a listener that calls back in returns
    // at once.
    if (m_hasLoadedDraft)
        return;
    m_hasLoadedDraft = true;
    Q_EMIT hasLoadedDraftChanged();
    setDraftText(ArcDraftStorageService::shared().load(presentationId).value_or(QString()));
}

void ArcDraftingViewModel::showMessage(const QString& message)
{
    // The text goes first, so a listener to showErrorChanged already reads the new message.
    setErrorMessage(message);
    setShowError(true);
}

// Must run before makeRequest, which copies the generation raised here: from 4 it goes to 5, the
// new request carries 5, and a reply still carrying 4 is ignored.
void ArcDraftingViewModel::beginLoading(LoadingStage stage)
{
    ++m_generation;
    // Replacing the scope destroys the object that the previous service call was handed.
    m_requestScope = std::make_unique<QObject>();
    setSubmitting(true);
    setErrorMessage(std::nullopt);
    setShowError(false);
    setShowingLoadingOverlay(true);
    if (assign(m_loadingTitle, loadingTitle(stage)))
        Q_EMIT loadingTitleChanged();
    if (assign(m_loadingSubtitleVariants, loadingSubtitleVariants(stage)))
        Q_EMIT loadingSubtitleVariantsChanged();
}

ArcDraftingViewModel::Request ArcDraftingViewModel::makeRequest(PresentationViewModel& editor) const
{
    // Copies the presentation now, so edits made during the wait don't alter what this request
    // sends.
    return Request{&editor, editor.presentation(), m_generation};
}

bool ArcDraftingViewModel::isCurrent(const Request& request) const { return request.generation == m_generation; }

void ArcDraftingViewModel::start(const QString& where, std::function<QCoro::Task<>()> task)
{
    ErrorBoundary::spawn(this, where, std::move(task));
}

// Doesn't refuse while a request is running: a second call takes over, since beginLoading makes
// the first one stale. The text is sent trimmed, but the draft itself stays as typed.
void ArcDraftingViewModel::findMyArc(PresentationViewModel& editor)
{
    const QString text = m_draftText.trimmed();
    if (text.isEmpty()) {
        showMessage(emptyTextMessage);
        return;
    }
    beginLoading(LoadingStage::confirm);
    start(QStringLiteral("[ArcDraftingViewModel] confirm"),
          [this, request = makeRequest(editor), text] { return runConfirm(request, text); });
}

// The parameters are taken by value because they must live in the coroutine's frame across the
// wait; references could dangle by the time the reply arrives.
QCoro::Task<> ArcDraftingViewModel::runConfirm(Request request, QString text)
{
    // This object may be destroyed during the wait. The guarded pointer lives in the coroutine's
    // frame and is checked before a member is touched again.
    QPointer<ArcDraftingViewModel> self(this);
    std::exception_ptr failure;
    IdeaDumpConfirmation confirmation;
    try {
        // Making the call inside the try block means an exception thrown before the wait is kept
        // just like one from the reply.
        auto call = IdeaDumpService::shared().confirm(request.presentation, text, m_requestScope.get());
        confirmation = co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // A reply to a superseded or cancelled request is dropped, but still goes through settle
    // below.
    if (isCurrent(request) && !failure) {
        setSubmitting(false);
        setShowingLoadingOverlay(false);
        setGist(confirmation.gist);
        setConfirmedFlow(confirmation.flow);
        // The step changes last, so listeners that build the review find the gist and flow filled
        // in.
        setStep(Step::gistReview);
    }
    settle(request, failure);
}

void ArcDraftingViewModel::confirmGist() { setStep(Step::flowReview); }

// Drops the gist, flow, arc, questions and answers but keeps the written text for further editing.
// Raising the generation first keeps a late reply from moving the step on again.
void ArcDraftingViewModel::returnToWriting()
{
    ++m_generation;
    m_requestScope.reset();
    setShowingLoadingOverlay(false);
    setSubmitting(false);
    resetDraftState();
    setStep(Step::writing);
}

void ArcDraftingViewModel::cancelLoading()
{
    // With nothing loading there is nothing to cancel, and the generation stays as it is.
    if (!m_isSubmitting && !m_isShowingLoadingOverlay)
        return;
    // Unlike returnToWriting, this leaves the step and the collected data alone, so the same stage
    // can be started again.
    ++m_generation;
    m_requestScope.reset();
    setShowingLoadingOverlay(false);
    setSubmitting(false);
    qCDebug(logAssistant).noquote() << QStringLiteral("ARC DRAFTING: Request cancelled");
}

// Clears what was derived from the text. The text and the step are left to the callers, which
// treat them differently.
void ArcDraftingViewModel::resetDraftState()
{
    setGist(QString());
    setConfirmedFlow(QString());
    setDraftedArc(std::nullopt);
    setQuestions({});
    setCurrentQuestionIndex(0);
    setSelectedQuestionOptionIndexes({});
    setCustomQuestionResponses({});
}

void ArcDraftingViewModel::confirmFlow(PresentationViewModel& editor, Completion completion)
{
    // A second press during a request is ignored instead of starting another one.
    if (m_isSubmitting)
        return;
    const QString text = m_draftText.trimmed();
    const QString gist = m_gist.trimmed();
    const QString flow = m_confirmedFlow.trimmed();
    // Only the text is required; an empty gist or flow is sent as it is.
    if (text.isEmpty()) {
        showMessage(emptyTextMessage);
        return;
    }
    beginLoading(LoadingStage::draft);
    start(QStringLiteral("[ArcDraftingViewModel] draft"),
          [this, request = makeRequest(editor), text, gist, flow, completion] {
              return runDraft(request, text, gist, flow, completion);
          });
}

QCoro::Task<> ArcDraftingViewModel::runDraft(Request request, QString text, QString gist, QString flow,
                                             Completion completion)
{
    QPointer<ArcDraftingViewModel> self(this);
    std::exception_ptr failure;
    IdeaDumpDraft draft;
    try {
        auto call = IdeaDumpService::shared().draft(request.presentation, text, gist, flow, m_requestScope.get());
        draft = co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (isCurrent(request) && !failure) {
        setSubmitting(false);
        setShowingLoadingOverlay(false);
        setDraftedArc(draft.sections);
        setQuestions(draft.questions);
        // Position and answers belong to the previous set of questions, so they start afresh with
        // the new one.
        setCurrentQuestionIndex(0);
        setSelectedQuestionOptionIndexes({});
        setCustomQuestionResponses({});
        // Without questions there is nothing to polish, so the drafted sections are final and go
        // straight to the completion.
        if (!m_questions.isEmpty())
            setStep(Step::questions);
        else
            completeDrafting(draft.sections, request.presentationId(), completion);
    }
    settle(request, failure);
}

void ArcDraftingViewModel::submitQuestionAnswers(PresentationViewModel& editor, Completion completion)
{
    // There must be a drafted arc to answer questions about; without one the call does nothing.
    if (m_isSubmitting || !m_draftedArc)
        return;
    const QList<IdeaDumpQuestionAnswer> answers = collectAnswers();
    // If no question was answered, the drafted arc is used as it stands and no request is made.
    if (answers.isEmpty()) {
        completeDrafting(*m_draftedArc, editor.presentation().id, completion);
        return;
    }
    beginLoading(LoadingStage::polish);
    // The arc and the answers are copied into the request, so later changes to the fields don't
    // reach it. If polishing fails they are still in place and can be submitted again.
    start(QStringLiteral("[ArcDraftingViewModel] polish"),
          [this, request = makeRequest(editor), sections = *m_draftedArc, answers, completion] {
              return runPolish(request, sections, answers, completion);
          });
}

QCoro::Task<> ArcDraftingViewModel::runPolish(Request request, QList<StorySection> sections,
                                              QList<IdeaDumpQuestionAnswer> answers, Completion completion)
{
    QPointer<ArcDraftingViewModel> self(this);
    std::exception_ptr failure;
    QList<StorySection> polished;
    try {
        auto call = IdeaDumpService::shared().polish(request.presentation, sections, answers, m_requestScope.get());
        polished = co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (isCurrent(request) && !failure) {
        setSubmitting(false);
        // The overlay isn't closed here because completeDrafting does it.
        completeDrafting(std::move(polished), request.presentationId(), completion);
    }
    settle(request, failure);
}

// The common end of the three coroutines. The signal follows for success, failure and stale
// replies alike, so it says only that a request has ended, not that it worked. The failure is
// handled first, so listeners find the message already set.
void ArcDraftingViewModel::settle(const Request& request, const std::exception_ptr& failure)
{
    if (failure && isCurrent(request))
        handleFailure(failureMessage(failure), request.presentationId());
    Q_EMIT requestSettled();
}

void ArcDraftingViewModel::handleFailure(const QString& message, const QUuid& presentationId)
{
    setSubmitting(false);
    setShowingLoadingOverlay(false);
    // Stores the text as typed, not trimmed, under the request's presentation, where
    // loadDraftIfNeeded can find it later.
    ArcDraftStorageService::shared().save(m_draftText, presentationId);
    showMessage(message);
}

// The sections come by value: the reset below drops the drafted arc that a caller hands in.
void ArcDraftingViewModel::completeDrafting(QList<StorySection> sections, const QUuid& presentationId,
                                            const Completion& completion)
{
    // The stored draft has served its purpose; left in place, it would come back the next time
    // drafting is opened for this presentation.
    ArcDraftStorageService::shared().clear(presentationId);
    setShowingLoadingOverlay(false);
    setDraftText(QString());
    resetDraftState();
    setStep(Step::writing);
    // Called last, so the completion finds the view model already reset and at the writing step.
    // An empty one is skipped.
    if (completion)
        completion(std::move(sections));
}

// Questions and answers

std::optional<IdeaDumpQuestion> ArcDraftingViewModel::currentQuestion() const
{
    // The index can be 0 with no questions at all, so the range is checked before use.
    if (m_currentQuestionIndex >= 0 && m_currentQuestionIndex < m_questions.size())
        return m_questions[m_currentQuestionIndex];
    return std::nullopt;
}

bool ArcDraftingViewModel::hasAnswer(const IdeaDumpQuestion& question) const
{
    const auto selected = m_selectedQuestionOptionIndexes.constFind(question.id);
    // selectOption stores indexes unchecked, so one outside the options counts as no selection.
    if (selected != m_selectedQuestionOptionIndexes.cend() && *selected >= 0 && *selected < question.options.size())
        return true;
    return !m_customQuestionResponses.value(question.id).trimmed().isEmpty();
}

// Written text wins over a selected option. With options {"A", "B"} and index 1, the text " mine "
// gives "mine" and blank text gives "B"; index 5 with blank text gives nothing.
std::optional<IdeaDumpQuestionAnswer> ArcDraftingViewModel::answer(const IdeaDumpQuestion& question) const
{
    std::optional<QString> option;
    const auto selected = m_selectedQuestionOptionIndexes.constFind(question.id);
    if (selected != m_selectedQuestionOptionIndexes.cend() && *selected >= 0 && *selected < question.options.size())
        option = question.options[*selected];
    const QString custom = m_customQuestionResponses.value(question.id).trimmed();
    if (!custom.isEmpty())
        return IdeaDumpQuestionAnswer{question.question, custom};
    if (option)
        return IdeaDumpQuestionAnswer{question.question, *option};
    return std::nullopt;
}

// Keeps the order of the questions and leaves out unanswered ones, so the result can be shorter
// than the list of questions.
QList<IdeaDumpQuestionAnswer> ArcDraftingViewModel::collectAnswers() const
{
    QList<IdeaDumpQuestionAnswer> answers;
    for (const IdeaDumpQuestion& question : m_questions) {
        if (const auto given = answer(question))
            answers.append(*given);
    }
    return answers;
}

void ArcDraftingViewModel::goToNextQuestion()
{
    // Stops at the last question: of three, index 2 stays min(3, 2) = 2. With none, min(1, -1) =
    // -1 is lifted to 0.
    setCurrentQuestionIndex(std::max(0, std::min(m_currentQuestionIndex + 1, int(m_questions.size()) - 1)));
}

// Erases both kinds of answer to the current question but doesn't move on; that takes
// goToNextQuestion. The empty response stored here counts the same as a missing one.
void ArcDraftingViewModel::skipCurrentQuestion()
{
    const auto question = currentQuestion();
    if (!question)
        return;
    QHash<QUuid, int> indexes = m_selectedQuestionOptionIndexes;
    indexes.remove(question->id);
    setSelectedQuestionOptionIndexes(indexes);
    QHash<QUuid, QString> responses = m_customQuestionResponses;
    responses.insert(question->id, QString());
    setCustomQuestionResponses(responses);
}

// Choosing an option empties the written response, which would otherwise win in answer().
void ArcDraftingViewModel::selectOption(int optionIndex, const QUuid& questionId)
{
    QHash<QUuid, int> indexes = m_selectedQuestionOptionIndexes;
    indexes.insert(questionId, optionIndex);
    setSelectedQuestionOptionIndexes(indexes);
    QHash<QUuid, QString> responses = m_customQuestionResponses;
    responses.insert(questionId, QString());
    setCustomQuestionResponses(responses);
}

void ArcDraftingViewModel::selectPreviousOption()
{
    const auto question = currentQuestion();
    if (!question || question->options.isEmpty())
        return;
    const auto selected = m_selectedQuestionOptionIndexes.constFind(question->id);
    // With three options and none selected this picks index 2, the last; from 1 it goes to 0 and
    // stays there without wrapping round.
    const int index = selected == m_selectedQuestionOptionIndexes.cend() ? int(question->options.size()) - 1
                                                                          : std::max(*selected - 1, 0);
    selectOption(index, question->id);
}

void ArcDraftingViewModel::selectNextOption()
{
    const auto question = currentQuestion();
    if (!question || question->options.isEmpty())
        return;
    const auto selected = m_selectedQuestionOptionIndexes.constFind(question->id);
    // The mirror of selectPreviousOption: nothing selected picks index 0, and with three options
    // index 2 stays at 2.
    const int index = selected == m_selectedQuestionOptionIndexes.cend()
                          ? 0
                          : std::min(*selected + 1, int(question->options.size()) - 1);
    selectOption(index, question->id);
}

// Stores the text untrimmed, so spaces being typed aren't lost; trimming waits until an answer is
// read.
void ArcDraftingViewModel::setCustomResponse(const QString& text, const QUuid& questionId)
{
    QHash<QUuid, QString> responses = m_customQuestionResponses;
    responses.insert(questionId, text);
    setCustomQuestionResponses(responses);
    // Only text with content removes the selected option. Clearing the field or typing spaces
    // leaves the selection in force.
    if (!text.trimmed().isEmpty()) {
        QHash<QUuid, int> indexes = m_selectedQuestionOptionIndexes;
        indexes.remove(questionId);
        setSelectedQuestionOptionIndexes(indexes);
    }
}

} // namespace ovrin

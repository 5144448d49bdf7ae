#pragma once

#include "director/IdeaDumpRecords.h"
#include "model/StorySection.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace ovrin {

class PresentationViewModel;

// The state behind inline arc drafting of one arc canvas: the raw thoughts, the gist and flow
// the Director reads from them, the drafted sections with their clarifying questions and the
// user's answers, and the loading stage shown while a request is under way. Failures end in
// `errorMessage` and `showError`; the drafted sections go to the caller's completion.
// Each field signals real changes only; `draftedArc` signals every assignment. GUI thread only.
class ArcDraftingViewModel : public QObject {
    Q_OBJECT
public:
    enum class Step { writing, gistReview, flowReview, questions };
    enum class LoadingStage { confirm, draft, polish };
    using Completion = std::function<void(QList<StorySection>)>;

    explicit ArcDraftingViewModel(QObject* parent = nullptr);

    static QString loadingTitle(LoadingStage stage);
    static QStringList loadingSubtitleVariants(LoadingStage stage);
    // The alert text of a failed request: an idea-dump error's own text, else the unexpected-error wording.
    static QString failureMessage(const std::exception_ptr& failure);

    const QString& draftText() const { return m_draftText; }
    void setDraftText(const QString& text);
    const QString& gist() const { return m_gist; }
    const QString& confirmedFlow() const { return m_confirmedFlow; }
    void setConfirmedFlow(const QString& flow);
    Step step() const { return m_step; }
    bool isShowingLoadingOverlay() const { return m_isShowingLoadingOverlay; }
    const QString& loadingTitle() const { return m_loadingTitle; }
    const QStringList& loadingSubtitleVariants() const { return m_loadingSubtitleVariants; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    bool showError() const { return m_showError; }
    // The arc board sets it back to false once it has taken the message into its alert.
    void setShowError(bool show);
    bool isSubmitting() const { return m_isSubmitting; }
    int currentQuestionIndex() const { return m_currentQuestionIndex; }
    const QHash<QUuid, int>& selectedQuestionOptionIndexes() const { return m_selectedQuestionOptionIndexes; }
    const QHash<QUuid, QString>& customQuestionResponses() const { return m_customQuestionResponses; }
    const QList<IdeaDumpQuestion>& questions() const { return m_questions; }
    bool hasLoadedDraft() const { return m_hasLoadedDraft; }
    const std::optional<QList<StorySection>>& draftedArc() const { return m_draftedArc; }

    // Takes the stored draft of the presentation once in this view model's life.
    void loadDraftIfNeeded(const QUuid& presentationId);
    void findMyArc(PresentationViewModel& editor);
    void confirmGist();
    void returnToWriting();
    // Stops the request under way: its connection is closed, the overlay goes and the step is
    // the one the request started from. Nothing when no request runs.
    void cancelLoading();
    void confirmFlow(PresentationViewModel& editor, Completion completion = {});
    void submitQuestionAnswers(PresentationViewModel& editor, Completion completion = {});

    std::optional<IdeaDumpQuestion> currentQuestion() const;
    bool hasAnswer(const IdeaDumpQuestion& question) const;
    std::optional<IdeaDumpQuestionAnswer> answer(const IdeaDumpQuestion& question) const;
    void goToNextQuestion();
    void skipCurrentQuestion();
    // Stores the index as given, inside the options or not, and empties the written answer.
    void selectOption(int optionIndex, const QUuid& questionId);
    void selectPreviousOption();
    void selectNextOption();
    void setCustomResponse(const QString& text, const QUuid& questionId);

Q_SIGNALS:
    void draftTextChanged();
    void gistChanged();
    void confirmedFlowChanged();
    void stepChanged();
    void isShowingLoadingOverlayChanged();
    void loadingTitleChanged();
    void loadingSubtitleVariantsChanged();
    void errorMessageChanged();
    void showErrorChanged();
    void isSubmittingChanged();
    void currentQuestionIndexChanged();
    void selectedQuestionOptionIndexesChanged();
    void customQuestionResponsesChanged();
    void questionsChanged();
    void hasLoadedDraftChanged();
    void draftedArcChanged();
    // A request's reply or failure has arrived, whether it still counted or was dropped.
    void requestSettled();

private:
    // What a started request needs after its reply: the editor if it still lives, the id
    // to fall back on otherwise, and the generation it belongs to.
    struct Request;

    void beginLoading(LoadingStage stage);
    void resetDraftState();
    void completeDrafting(QList<StorySection> sections, const QUuid& presentationId, const Completion& completion);
    QList<IdeaDumpQuestionAnswer> collectAnswers() const;
    void handleFailure(const QString& message, const QUuid& presentationId);
    void showMessage(const QString& message);
    bool isCurrent(const Request& request) const;
    void settle(const Request& request, const std::exception_ptr& failure);

    QCoro::Task<> runConfirm(Request request, QString text);
    QCoro::Task<> runDraft(Request request, QString text, QString gist, QString flow, Completion completion);
    QCoro::Task<> runPolish(Request request, QList<StorySection> sections, QList<IdeaDumpQuestionAnswer> answers,
                            Completion completion);
    void start(const QString& where, std::function<QCoro::Task<>()> task);
    Request makeRequest(PresentationViewModel& editor) const;

    void setGist(const QString& gist);
    void setStep(Step step);
    void setShowingLoadingOverlay(bool showing);
    void setSubmitting(bool submitting);
    void setErrorMessage(const std::optional<QString>& message);
    void setCurrentQuestionIndex(int index);
    void setSelectedQuestionOptionIndexes(const QHash<QUuid, int>& indexes);
    void setCustomQuestionResponses(const QHash<QUuid, QString>& responses);
    void setQuestions(const QList<IdeaDumpQuestion>& questions);
    void setDraftedArc(const std::optional<QList<StorySection>>& arc);

    QString m_draftText;
    QString m_gist;
    QString m_confirmedFlow;
    Step m_step = Step::writing;
    bool m_isShowingLoadingOverlay = false;
    QString m_loadingTitle;
    QStringList m_loadingSubtitleVariants;
    std::optional<QString> m_errorMessage;
    bool m_showError = false;
    bool m_isSubmitting = false;
    int m_currentQuestionIndex = 0;
    QHash<QUuid, int> m_selectedQuestionOptionIndexes;
    QHash<QUuid, QString> m_customQuestionResponses;
    QList<IdeaDumpQuestion> m_questions;
    bool m_hasLoadedDraft = false;
    std::optional<QList<StorySection>> m_draftedArc;
    // Raised by every loading stage and by returnToWriting; a reply of an older one is dropped.
    quint64 m_generation = 0;
    // What the request under way is tied to: a new request, going back to writing or the window
    // closing lets it go, which ends that request and closes its connection.
    std::unique_ptr<QObject> m_requestScope;
};

} // namespace ovrin

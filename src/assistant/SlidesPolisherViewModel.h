#pragma once

#include "assistant/StreamingController.h"
#include "director/PolisherConversation.h"
#include "director/SlidesPolisherService.h"
#include "editor/PresentationViewModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

namespace ovrin {

class PresentationPolisherEditor;

// The Director chat of one editor window in slides mode: the text being typed, whether a
// message is under way or its context being read, the last failure, and the reveal of the
// newest reply. The exchange itself is the polisher conversation's; this adds the chat's
// state around it and words the outcome of approvals. Holds the window's view model weakly.
// Every field signals real changes only. GUI thread only.
class SlidesPolisherViewModel : public QObject {
    Q_OBJECT
public:
    // `streamingController` may be given for other reveal intervals; the view model owns it.
    SlidesPolisherViewModel(PresentationViewModel* presentationViewModel, SlidesPolisherService service,
                            StreamingController* streamingController = nullptr, QObject* parent = nullptr);
    // With the polisher service of the configured backend.
    explicit SlidesPolisherViewModel(PresentationViewModel* presentationViewModel, QObject* parent = nullptr);
    ~SlidesPolisherViewModel() override;

    PresentationViewModel* presentationViewModel() const { return m_presentationViewModel; }
    // The editor window links its chat once it is first shown.
    void setPresentationViewModel(PresentationViewModel* presentationViewModel);
    const AgentChatSession& session() const { return m_conversation.session(); }
    const QString& userInput() const { return m_userInput; }
    void setUserInput(const QString& text);
    bool isProcessing() const { return m_isProcessing; }
    bool isFetchingContext() const { return m_isFetchingContext; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    bool lastRequestFailed() const { return m_lastRequestFailed; }
    StreamingController& streamingController() { return *m_streamingController; }

    // Some text besides white space is typed and no message is under way.
    bool canSend() const;

    // Sends the typed text, as typed, and runs the exchange to its end. From a coroutine: make
    // the call in a statement of its own, then co_await the task.
    QCoro::Task<> sendMessage();
    // Takes the newest user message out of the chat and sends its text again.
    QCoro::Task<> retryLastMessage();
    // Stops the message under way: its request ends, the chat is as it was before it, and its
    // text comes back to the input unless something else was typed meanwhile. Closing the
    // window ends the request too (the view model goes with it).
    void cancel();
    // Runs to its end without suspending, so two quick clicks never interleave. The ids are
    // copies: callers pass them from the session, which recording the result replaces.
    void approveActionGroup(QUuid messageId, QUuid groupId);
    void rejectActionGroup(QUuid messageId, QUuid groupId);

Q_SIGNALS:
    void presentationViewModelChanged();
    void sessionChanged();
    void userInputChanged(const QString& text);
    void canSendChanged(bool canSend);
    void isProcessingChanged(bool processing);
    void isFetchingContextChanged(bool fetching);
    void errorMessageChanged();
    void lastRequestFailedChanged(bool failed);

private:
    void setProcessing(bool processing);
    void setFetchingContext(bool fetching);
    void setErrorMessage(const std::optional<QString>& message);
    void setLastRequestFailed(bool failed);
    // Runs a change and signals canSend when it flipped.
    template <typename Change>
    void changingCanSend(Change change);
    void revealMessage(const QUuid& messageId);
    void toolRoundFailed(const QString& description);

    QPointer<PresentationViewModel> m_presentationViewModel;
    QPointer<PresentationPolisherEditor> m_editor;
    StreamingController* m_streamingController;
    PolisherConversation m_conversation;
    QString m_userInput;
    bool m_isProcessing = false;
    bool m_isFetchingContext = false;
    std::optional<QString> m_errorMessage;
    bool m_lastRequestFailed = false;
    // The exchange under way showed a reply.
    bool m_revealedReply = false;
};

} // namespace ovrin

/*
 * Turns one typed message into a full exchange and keeps the flags the chat shows around it.
 * sendMessage clears the input, marks the chat busy and awaits the conversation, whose signals
 * meanwhile drive the loading line, the context flag and the reveal of a reply. Once the result
 * arrives, the same coroutine settles the error, the retry offer and the busy flag, so cancelling
 * and failed tool rounds leave that last part to it. Whether sending is allowed is computed from
 * the input and the busy flag, and changes to either go through one helper that signals the flip.
 */
#include "assistant/SlidesPolisherViewModel.h"

#include "assistant/PresentationPolisherEditor.h"
#include "platform/Log.h"

#include <QStringList>

namespace ovrin {

namespace {

// Gives null for a null view model, so the chat can exist before a window's view model is linked.
PresentationPolisherEditor* makeEditor(PresentationViewModel* viewModel)
{
    return viewModel ? new PresentationPolisherEditor(*viewModel) : nullptr;
}

} // namespace

// The member order in the class matters here: the editor is declared ahead of the conversation, so
// it is already built when its pointer is handed over.
SlidesPolisherViewModel::SlidesPolisherViewModel(PresentationViewModel* presentationViewModel,
                                                 SlidesPolisherService service,
                                                 StreamingController* streamingController, QObject* parent)
    : QObject(parent)
    , m_presentationViewModel(presentationViewModel)
    , m_editor(makeEditor(presentationViewModel))
    , m_streamingController(streamingController ? streamingController : new StreamingController())
    , m_conversation(m_editor.data(), std::move(service))
{
    // Parenting makes a controller passed in by the caller owned from here on; it is deleted with
    // the other children of this object.
    m_streamingController->setParent(this);
    connect(&m_conversation, &PolisherConversation::sessionChanged, this, &SlidesPolisherViewModel::sessionChanged);
    // This changes only the loading line. The isFetchingContext flag follows the start and the
    // answer of tool rounds below.
    connect(&m_conversation, &PolisherConversation::contextFetchingStarted, m_streamingController,
            &StreamingController::showContextFetching);
    connect(&m_conversation, &PolisherConversation::toolRoundStarted, this, [this] { setFetchingContext(true); });
    connect(&m_conversation, &PolisherConversation::toolRoundAnswered, this, [this] { setFetchingContext(false); });
    connect(&m_conversation, &PolisherConversation::toolRoundFailed, this, &SlidesPolisherViewModel::toolRoundFailed);
    connect(&m_conversation, &PolisherConversation::assistantMessageAdded, this,
            &SlidesPolisherViewModel::revealMessage);
}

// The null controller makes the other constructor create one with the default intervals.
SlidesPolisherViewModel::SlidesPolisherViewModel(PresentationViewModel* presentationViewModel, QObject* parent)
    : SlidesPolisherViewModel(presentationViewModel, SlidesPolisherService(), nullptr, parent)
{
}

SlidesPolisherViewModel::~SlidesPolisherViewModel()
{
    // The editor is given no parent, so it has to be deleted by hand. If it is already gone, the
    // QPointer holds null and the delete does nothing.
    delete m_editor.data();
}

void SlidesPolisherViewModel::setPresentationViewModel(PresentationViewModel* presentationViewModel)
{
    if (m_presentationViewModel == presentationViewModel)
        return;
    m_presentationViewModel = presentationViewModel;
    // The conversation edits through an editor made for one view model: a new one gets its own.
    delete m_editor.data();
    m_editor = makeEditor(presentationViewModel);
    m_conversation.setEditor(m_editor.data());
    Q_EMIT presentationViewModelChanged();
}

// Compares canSend before and after the change and signals only a flip; after a flip the new value
// is necessarily !before. Changes to the input or the busy flag must run through here, or
// listeners keep an outdated send state.
template <typename Change>
void SlidesPolisherViewModel::changingCanSend(Change change)
{
    const bool before = canSend();
    change();
    if (canSend() != before)
        Q_EMIT canSendChanged(!before);
}

void SlidesPolisherViewModel::setUserInput(const QString& text)
{
    if (m_userInput == text)
        return;
    changingCanSend([&] { m_userInput = text; });
    Q_EMIT userInputChanged(text);
}

bool SlidesPolisherViewModel::canSend() const
{
    // Trimming serves the test only: "  " cannot be sent, while " hi " can and goes out with its
    // spaces.
    return !m_userInput.trimmed().isEmpty() && !m_isProcessing;
}

QCoro::Task<> SlidesPolisherViewModel::sendMessage()
{
    if (!canSend() || !m_presentationViewModel)
        co_return;
    // Checked before anything is cleared, so on this failure the typed text stays in the input and
    // the chat never becomes busy.
    if (!PolisherConversation::currentStoryBlock(m_presentationViewModel->presentation(),
                                                 m_presentationViewModel->selectedSlideIndex())) {
        setErrorMessage(QStringLiteral("Could not determine current story block"));
        co_return;
    }
    // Copied before the input is cleared. The copy lives in the coroutine across the wait, so a
    // cancelled message can be put back.
    const QString text = m_userInput;
    // Clearing the input already turns canSend off, so marking the chat busy next sends no second
    // canSendChanged.
    setUserInput(QString());
    setProcessing(true);
    setErrorMessage(std::nullopt);
    setLastRequestFailed(false);
    // Reset for each exchange; revealMessage sets it, and the end of this coroutine reads it to
    // tell whether the loading line was already replaced by a reply.
    m_revealedReply = false;
    m_streamingController->startLoading(false);

    // The window may close while a request travels: then nothing here is touched again.
    const QPointer<SlidesPolisherViewModel> self(this);
    auto turn = m_conversation.sendMessage(text);
    const PolisherTurnResult result = co_await std::move(turn);
    if (!self)
        co_return;
    using Outcome = PolisherTurnResult::Outcome;
    if (result.outcome == Outcome::cancelled) {
        m_streamingController->stopAllTimers();
        // Text typed during the wait wins over the cancelled message. When the old text does come
        // back, canSend stays false until the busy flag drops below, so it flips once.
        if (m_userInput.isEmpty())
            setUserInput(text);
    } else if (result.outcome == Outcome::failed) {
        // A failed first request offers Retry; a failed tool round did so already.
        if (result.retryable) {
            m_streamingController->stopAllTimers();
            setLastRequestFailed(true);
        }
        setErrorMessage(result.errorText);
    } else if (result.outcome == Outcome::completed && !m_revealedReply) {
        // The exchange ended without a reply to show: the loading line must not run on.
        m_streamingController->stopAllTimers();
    }
    // A round that failed or was cancelled may not have reported an answer, so the flag is cleared
    // here too; if it is already off, no signal goes out.
    setFetchingContext(false);
    // Comes last, so listeners told that sending is possible again find the input, error and retry
    // state settled.
    setProcessing(false);
}

QCoro::Task<> SlidesPolisherViewModel::retryLastMessage()
{
    const std::optional<QString> text = m_conversation.takeLastUserMessage();
    if (!text)
        co_return;
    // sendMessage reads its text only from the input, so the taken message travels through there.
    // If sendMessage returns at one of its first checks, the text remains in the input.
    setUserInput(*text);
    auto sent = sendMessage();
    co_await std::move(sent);
}

void SlidesPolisherViewModel::cancel()
{
    // Only asks the conversation to stop. The busy flag, timers and input are restored by
    // sendMessage when its awaited result comes back as cancelled.
    if (m_isProcessing)
        m_conversation.cancel();
}

void SlidesPolisherViewModel::approveActionGroup(QUuid messageId, QUuid groupId)
{
    // No outcome means there is nothing to report, and an error already shown is left as it is.
    const std::optional<ActionGroupApplication> outcome = m_conversation.approveActionGroup(messageId, groupId);
    if (!outcome)
        return;
    // Validation errors take precedence over an application error and are all listed: two errors
    // "A" and "B" read "Cannot apply actions: A, B".
    if (!outcome->validationErrors.isEmpty()) {
        QStringList descriptions;
        for (const ActionValidationError& error : outcome->validationErrors)
            descriptions.append(error.message());
        setErrorMessage(QStringLiteral("Cannot apply actions: ") + descriptions.join(QStringLiteral(", ")));
    } else if (outcome->applicationError) {
        setErrorMessage(QStringLiteral("Failed to apply actions: ") + outcome->applicationError->message());
    }
}

void SlidesPolisherViewModel::rejectActionGroup(QUuid messageId, QUuid groupId)
{
    m_conversation.rejectActionGroup(messageId, groupId);
}

void SlidesPolisherViewModel::revealMessage(const QUuid& messageId)
{
    // The signal carries only an id, so the message is looked up in the session. An id that is not
    // found leaves m_revealedReply false, and sendMessage then stops the loading line itself.
    for (const ChatMessage& message : session().messages) {
        if (message.id == messageId) {
            m_revealedReply = true;
            m_streamingController->startStreaming(message);
            return;
        }
    }
}

// A failed tool round counts as a failed request: the loading line stops and Retry is offered.
void SlidesPolisherViewModel::toolRoundFailed(const QString& description)
{
    // The error text and the end of the busy state are not set here; they follow in sendMessage
    // once the conversation returns its result.
    m_streamingController->stopAllTimers();
    setLastRequestFailed(true);
    qCInfo(logAssistant).noquote() << QStringLiteral("SLIDES POLISHER ERROR: ") + description;
}

void SlidesPolisherViewModel::setProcessing(bool processing)
{
    if (m_isProcessing == processing)
        return;
    // The busy flag is half of canSend, hence the helper. Listeners get canSendChanged before
    // isProcessingChanged.
    changingCanSend([&] { m_isProcessing = processing; });
    Q_EMIT isProcessingChanged(processing);
}

void SlidesPolisherViewModel::setFetchingContext(bool fetching)
{
    if (m_isFetchingContext == fetching)
        return;
    m_isFetchingContext = fetching;
    Q_EMIT isFetchingContextChanged(fetching);
}

void SlidesPolisherViewModel::setErrorMessage(const std::optional<QString>& message)
{
    // An absent message and an empty one count as different. Since sendMessage clears the message
    // when it starts an exchange, the same failure in two exchanges running is signalled both
    // times.
    if (m_errorMessage == message)
        return;
    m_errorMessage = message;
    Q_EMIT errorMessageChanged();
}

void SlidesPolisherViewModel::setLastRequestFailed(bool failed)
{
    if (m_lastRequestFailed == failed)
        return;
    m_lastRequestFailed = failed;
    Q_EMIT lastRequestFailedChanged(failed);
}

} // namespace ovrin

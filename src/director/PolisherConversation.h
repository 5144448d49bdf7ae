#pragma once

#include "director/ActionGroupApplication.h"
#include "director/AgentAction.h"
#include "director/AgentChatSession.h"
#include "director/PolisherEditor.h"
#include "director/SlidesPolisherService.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace ovrin {

// How one chat turn ended.
struct PolisherTurnResult {
    enum class Outcome {
        notStarted, // blank text, another turn under way, or the editor is gone: nothing happened
        failed,     // ended with `errorText`; the user's message, if sent, stays in the chat
        completed,  // the exchange ran to its end (a final reply without a message adds nothing)
        abandoned,  // the conversation was destroyed while a request travelled; nothing more happened
        cancelled,  // cancelled while a request travelled: the chat is as it was before the turn
    };
    Outcome outcome = Outcome::notStarted;
    std::optional<QString> errorText;
    // The first request failed, so sending the same text again may help.
    bool retryable = false;
};

// One polisher chat: its session and its service, and the driver of a chat turn. A turn sends
// the user's text with the editor's context, answers the service's context tool calls until a
// final reply arrives, and turns that reply into an assistant message whose groups wait for
// approval or are applied at once. GUI thread only.
class PolisherConversation : public QObject {
    Q_OBJECT
public:
    PolisherConversation(PolisherEditor* editor, SlidesPolisherService service, QObject* parent = nullptr);

    // The editor the next turns read and change; a turn under way with the old one ends as if
    // its editor had gone.
    void setEditor(PolisherEditor* editor);

    const AgentChatSession& session() const { return m_session; }
    bool isTurnRunning() const { return m_turnRunning; }

    // One user turn; one at a time. Calling from a coroutine: make the call in a statement of its
    // own, then co_await the task. Its requests end with the conversation.
    QCoro::Task<PolisherTurnResult> sendMessage(QString text);
    // Ends the turn under way at its request: its connection is closed, nothing of its reply is
    // applied, and its message and conversation id leave the chat. Nothing when no turn runs.
    void cancel();

    // Validates the group against the editor's presentation and applies it, recording applied
    // or failed ("Validation failed", or the application error's text). Gives what happened for
    // the chat to word; none when the editor, the message or the group is gone.
    std::optional<ActionGroupApplication> approveActionGroup(const QUuid& messageId, const QUuid& groupId);
    void rejectActionGroup(const QUuid& messageId, const QUuid& groupId);
    // Takes the newest user message out of the chat and gives its text (to send it again).
    std::optional<QString> takeLastUserMessage();

    // The steps of a turn, open to the chat and to tests.
    // The story block holding the selected slide, counting slides in arc order.
    static std::optional<StoryBlock> currentStoryBlock(const Presentation& presentation, qint64 selectedSlideIndex);
    // The compact JSON answer to one "requestPresentationContext" call.
    static QString makeContextJSON(const QString& arguments, const Presentation& presentation);
    // One reply action as an edit action on the editor's current presentation, or none.
    std::optional<AgentAction> makeAgentAction(const ActionDTO& action) const;

Q_SIGNALS:
    // Only when the session differs from what it was.
    void sessionChanged();
    // The reply to the user's text asked for context: tool-call rounds follow.
    void contextFetchingStarted();
    // One round of tool calls: its answers are being built, then they are built and sent.
    void toolRoundStarted();
    void toolRoundAnswered();
    // A follow-up request failed with this description; the turn ends failed.
    void toolRoundFailed(const QString& description);
    // A reply's message entered the chat; its auto-apply groups are applied right after.
    void assistantMessageAdded(const QUuid& messageId);

private:
    // Answers the tool calls of one reply, in order; unknown tools get no answer.
    QList<ToolOutputDTO> handleToolCalls(const QList<ToolCallDTO>& calls, const Presentation& presentation) const;
    void handleResponse(const PolisherResponse& response);
    void autoApplyActionGroups(const ChatMessage& message);
    std::optional<ActionGroup> makeActionGroup(const ActionGroupDTO& group) const;

    // Stores the changed session in any case; signals only a difference.
    template <typename Change>
    void changeSession(Change change);
    void recordResult(const QUuid& messageId, const QUuid& groupId, const ActionResult& result);
    // Validates and applies a group against `starting`, telling the editor first when it passed.
    ActionGroupApplication applyGroup(const ActionGroup& group, const Presentation& starting);

    QPointer<PolisherEditor> m_editor;
    SlidesPolisherService m_service;
    AgentChatSession m_session;
    bool m_turnRunning = false;
    // What the turn's requests are tied to: cancelling or destroying the conversation lets it
    // go, which ends the request under way.
    std::unique_ptr<QObject> m_turnScope;
    bool m_cancelled = false;
};

} // namespace ovrin

/*
 * Updates the outcomes of action groups inside a chat and converts the whole session to and from
 * JSON. Groups are reached through their message, so both updates first turn a message id into an
 * index, with -1 for no match. A group without a result counts as pending, and that is the state
 * autoDiscardPendingGroups looks for. It tells older from newer by list position alone, so reading
 * keeps the array order.
 */
#include "director/AgentChatSession.h"

#include "director/ActionCoding.h"

#include <QJsonArray>

#include <algorithm>

namespace ovrin {

namespace {

qsizetype indexOfMessage(const QList<ChatMessage>& messages, const QUuid& messageId)
{
    const auto it = std::find_if(messages.cbegin(), messages.cend(),
                                 [&](const ChatMessage& message) { return message.id == messageId; });
    return it == messages.cend() ? -1 : it - messages.cbegin();
}

} // namespace

void AgentChatSession::setActionGroupResult(const QUuid& messageId, const QUuid& groupId, const ActionResult& result)
{
    const qsizetype m = indexOfMessage(messages, messageId);
    if (m < 0)
        return;
    // The search runs on a const view, so an unknown group returns without detaching a list.
    const QList<ActionGroup>& groups = std::as_const(messages)[m].actionGroups;
    const auto it = std::find_if(groups.cbegin(), groups.cend(), [&](const ActionGroup& g) { return g.id == groupId; });
    if (it == groups.cend())
        return;
    messages[m].actionGroups[it - groups.cbegin()].result = result;
}

void AgentChatSession::autoDiscardPendingGroups(const QUuid& messageId)
{
    const qsizetype end = indexOfMessage(messages, messageId);
    // An unknown message gives end -1 and the loop does not run; for a message at index 2,
    // messages 0 and 1 are scanned and the groups of message 2 stay as they are.
    for (qsizetype m = 0; m < end; ++m) {
        for (qsizetype g = 0; g < messages[m].actionGroups.size(); ++g) {
            // Groups already applied, rejected or failed keep their result.
            if (!std::as_const(messages)[m].actionGroups[g].result)
                messages[m].actionGroups[g].result = ActionResult::autoDiscarded();
        }
    }
}

QJsonObject AgentChatSession::toJson() const
{
    QJsonArray messageArray;
    for (const ChatMessage& message : messages)
        messageArray.append(message.toJson());
    QJsonObject object{{QStringLiteral("id"), json::uuidText(id)},
                       {QStringLiteral("messages"), messageArray},
                       {QStringLiteral("createdAt"), json::dateTextWithMilliseconds(createdAt)}};
    json::setOptional(object, QStringLiteral("conversationId"), conversationId, [](const QString& t) { return t; });
    return object;
}

AgentChatSession AgentChatSession::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("AgentChatSession"));
    AgentChatSession session;
    session.id = json::requiredUuid(object, QStringLiteral("id"));
    session.conversationId = json::optionalString(object, QStringLiteral("conversationId"));
    // A message that cannot be read throws, so no partly filled session is returned.
    for (const QJsonValue& message : json::requiredArray(object, QStringLiteral("messages")))
        session.messages.append(ChatMessage::fromJson(message));
    session.createdAt = json::requiredDateWithMilliseconds(object, QStringLiteral("createdAt"));
    return session;
}

bool operator==(const AgentChatSession& a, const AgentChatSession& b)
{
    return a.id == b.id && actioncoding::sameText(a.conversationId, b.conversationId) && a.messages == b.messages
        && a.createdAt == b.createdAt;
}

} // namespace ovrin

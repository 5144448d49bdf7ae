#pragma once

#include "director/ActionResult.h"
#include "director/ChatMessage.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace ovrin {

// The Director chat of one editor window, kept in memory only.
struct AgentChatSession {
    QUuid id;
    // The polisher's conversation id from the reply to the latest sent text.
    std::optional<QString> conversationId;
    // Oldest first.
    QList<ChatMessage> messages;
    QDateTime createdAt;

    // Records the result of one group of one message, replacing any result it held.
    // Ids are taken at their first match; an unknown message or group changes nothing.
    void setActionGroupResult(const QUuid& messageId, const QUuid& groupId, const ActionResult& result);
    // Marks the still-pending groups of every message older than the given one as
    // autoDiscarded; an unknown message changes nothing.
    void autoDiscardPendingGroups(const QUuid& messageId);

    QJsonObject toJson() const;
    static AgentChatSession fromJson(const QJsonValue& value);

    friend bool operator==(const AgentChatSession& a, const AgentChatSession& b);
};

} // namespace ovrin

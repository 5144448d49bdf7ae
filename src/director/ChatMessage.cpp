/*
 * Converts one chat message, its action groups included, to and from JSON. The role is written as
 * one of two fixed texts and read back by roleFromJson against the same constants, so both
 * directions agree. Every key is required when reading, and a missing or unreadable one throws
 * before a message is returned.
 */
#include "director/ChatMessage.h"

#include "platform/Json.h"
#include "platform/Text.h"

#include <QJsonArray>

namespace ovrin {

namespace {

const QString userText = QStringLiteral("user");
const QString assistantText = QStringLiteral("assistant");

// The match is exact and case-sensitive: "User" throws instead of falling back to a role.
ChatMessage::Role roleFromJson(const QJsonValue& value)
{
    const QString text = json::toString(value, QStringLiteral("role"));
    if (text == userText)
        return ChatMessage::Role::user;
    if (text == assistantText)
        return ChatMessage::Role::assistant;
    throw json::DecodingError(QStringLiteral("Cannot initialize Role from invalid String value %1").arg(text));
}

} // namespace

QJsonObject ChatMessage::toJson() const
{
    QJsonArray groups;
    // Without groups the array is written empty, since fromJson requires the key.
    for (const ActionGroup& group : actionGroups)
        groups.append(group.toJson());
    return QJsonObject{{QStringLiteral("id"), json::uuidText(id)},
                       {QStringLiteral("role"), role == Role::user ? userText : assistantText},
                       {QStringLiteral("content"), content},
                       {QStringLiteral("actionGroups"), groups},
                       {QStringLiteral("timestamp"), json::dateTextWithMilliseconds(timestamp)}};
}

ChatMessage ChatMessage::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("ChatMessage"));
    ChatMessage message;
    message.id = json::requiredUuid(object, QStringLiteral("id"));
    message.role = roleFromJson(json::required(object, QStringLiteral("role")));
    message.content = json::requiredString(object, QStringLiteral("content"));
    for (const QJsonValue& group : json::requiredArray(object, QStringLiteral("actionGroups")))
        message.actionGroups.append(ActionGroup::fromJson(group));
    message.timestamp = json::requiredDateWithMilliseconds(object, QStringLiteral("timestamp"));
    return message;
}

bool operator==(const ChatMessage& a, const ChatMessage& b)
{
    // Content goes through canonicallyEqual because QString's own == compares code units and would
    // tell apart composed and decomposed forms of one text.
    return a.id == b.id && a.role == b.role && text::canonicallyEqual(a.content, b.content)
        && a.actionGroups == b.actionGroups && a.timestamp == b.timestamp;
}

} // namespace ovrin

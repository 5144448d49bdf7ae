#pragma once

#include "director/ActionGroup.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

namespace ovrin {

// One message of the Director chat; an assistant message carries the groups its reply proposed.
struct ChatMessage {
    // Stored as "user" or "assistant".
    enum class Role { user, assistant };

    QUuid id;
    Role role = Role::user;
    QString content;
    QList<ActionGroup> actionGroups;
    QDateTime timestamp;

    // Dates with milliseconds, so a message reads back equal to itself.
    QJsonObject toJson() const;
    static ChatMessage fromJson(const QJsonValue& value);

    friend bool operator==(const ChatMessage& a, const ChatMessage& b);
};

} // namespace ovrin

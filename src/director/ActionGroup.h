#pragma once

#include "director/ActionResult.h"
#include "director/AgentAction.h"

#include <QJsonObject>
#include <QList>
#include <QUuid>

#include <optional>

namespace ovrin {

// Edits proposed together and approved, rejected or applied as a whole.
struct ActionGroup {
    QUuid id;
    // None while the group waits for a decision.
    std::optional<ActionResult> result;
    // Applied in this order.
    QList<AgentAction> actions;
    // The Director asked for the group to be applied without asking the user.
    bool autoApply = false;

    QJsonObject toJson() const;
    static ActionGroup fromJson(const QJsonValue& value);

    friend bool operator==(const ActionGroup&, const ActionGroup&) = default;
};

} // namespace ovrin

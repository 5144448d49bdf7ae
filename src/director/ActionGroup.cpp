/*
 * Converts a group to and from JSON, leaving each action and the result to their own conversions.
 */
#include "director/ActionGroup.h"

#include "director/ActionCoding.h"

#include <QJsonArray>

namespace ovrin {

QJsonObject ActionGroup::toJson() const
{
    QJsonArray actionArray;
    for (const AgentAction& action : actions)
        actionArray.append(action.toJson());
    QJsonObject object{{QStringLiteral("id"), json::uuidText(id)},
                       {QStringLiteral("actions"), actionArray},
                       {QStringLiteral("autoApply"), autoApply}};
    json::setOptional(object, QStringLiteral("result"), result, [](const ActionResult& r) { return r.toJson(); });
    return object;
}

ActionGroup ActionGroup::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("ActionGroup"));
    ActionGroup group;
    group.id = json::requiredUuid(object, QStringLiteral("id"));
    // A missing or null result reads as undecided; any other value must parse as an ActionResult
    // or the whole read throws.
    group.result = actioncoding::optional<ActionResult>(object, QStringLiteral("result"));
    // Array order is kept because it is the order of application; one unreadable action throws,
    // and no partial group is returned.
    for (const QJsonValue& action : json::requiredArray(object, QStringLiteral("actions")))
        group.actions.append(AgentAction::fromJson(action));
    group.autoApply = json::requiredBool(object, QStringLiteral("autoApply"));
    return group;
}

} // namespace ovrin

/*
 * Validates a whole list of actions, then applies it to a copy, so a group takes effect entirely
 * or not at all.
 */
#include "director/ActionGroupApplication.h"

namespace ovrin {

ActionGroupApplication ActionGroupApplication::apply(const QList<AgentAction>& actions, const Presentation& presentation)
{
    ActionGroupApplication outcome;
    for (const AgentAction& action : actions) {
        if (auto error = action.validate(presentation))
            outcome.validationErrors.append(*error);
    }
    if (!outcome.validationErrors.isEmpty())
        return outcome;

    Presentation copy = presentation;
    try {
        // An action can pass validation yet throw here, when an earlier one has already changed
        // what it refers to.
        for (const AgentAction& action : actions)
            std::visit([&](const auto& payload) { payload.apply(copy); }, action.payload());
    } catch (const ActionValidationError& error) {
        outcome.applicationError = error;
        return outcome;
    }
    outcome.presentation = std::move(copy);
    return outcome;
}

} // namespace ovrin

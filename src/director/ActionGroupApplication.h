#pragma once

#include "director/ActionValidationError.h"
#include "director/AgentAction.h"
#include "model/Presentation.h"

#include <QList>

#include <optional>

namespace ovrin {

// The one way a group of actions reaches a presentation. Every action is validated on its
// own against the starting presentation; when all pass they are applied in order to a copy,
// which is handed back only when every application succeeded. The copy shares all it does
// not change with the original.
struct ActionGroupApplication {
    // The changed copy; present only on success.
    std::optional<Presentation> presentation;
    // One error per failing action, in action order; nothing was applied.
    QList<ActionValidationError> validationErrors;
    // The first application that failed after validation passed; nothing was kept.
    std::optional<ActionValidationError> applicationError;

    bool succeeded() const { return presentation.has_value(); }

    static ActionGroupApplication apply(const QList<AgentAction>& actions, const Presentation& presentation);
};

} // namespace ovrin

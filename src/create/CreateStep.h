#pragma once

#include <QList>

namespace ovrin {

// The wizard's two steps, in order: the context sentence, then the purposes.
enum class CreateStep { context, intent };

inline QList<CreateStep> allCreateSteps() { return {CreateStep::context, CreateStep::intent}; }

} // namespace ovrin

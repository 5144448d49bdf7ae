#pragma once

#include "create/CreateInlineChipOption.h"

#include <QList>
#include <QString>

#include <optional>

namespace ovrin {

// The answers offered by the chips of the context sentence, each list built once per run.
// Stored values are the texts of the duration and audience enumerations.
class CreateContextOptions {
public:
    CreateContextOptions() = delete;

    static const QList<CreateInlineChipOption>& durationOptions();
    static const QList<CreateInlineChipOption>& groupSizeOptions();
    static const QList<CreateInlineChipOption>& mainRoleOptions();
    static const QList<CreateInlineChipOption>& ageGroupOptions();
    static const QList<CreateInlineChipOption>& knowledgeLevelOptions();
    static const QList<CreateInlineChipOption>& motivationOptions();

    // The phrase the sentence shows for a stored motivation (exact comparison): the first
    // phrase of the motivation list with that value; none for anything else.
    static std::optional<QString> motivationDisplayLabel(const QString& storedValue);
};

} // namespace ovrin

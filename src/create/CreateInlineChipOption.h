#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace ovrin {

// One answer of an option chip: the text of its popover row (and of the chip once chosen),
// the value written into the answers, and an optional second line.
struct CreateInlineChipOption {
    QUuid id = QUuid::createUuid();
    QString displayText;
    QString storedValue;
    std::optional<QString> description;

    // The second line, when there is a non-empty one.
    bool hasDescription() const { return description && !description->isEmpty(); }

    friend bool operator==(const CreateInlineChipOption&, const CreateInlineChipOption&) = default;
};

} // namespace ovrin

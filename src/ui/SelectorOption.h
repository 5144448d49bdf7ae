#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace ovrin {

// One option of a selector menu: its label, which is also the value chosen, and an optional
// second line. Options are told apart by id, so two may share a text.
struct SelectorOption {
    QUuid id;
    QString text;
    std::optional<QString> description;

    // An option with a fresh id.
    static SelectorOption make(const QString& text, std::optional<QString> description = std::nullopt)
    {
        return {QUuid::createUuid(), text, std::move(description)};
    }

    friend bool operator==(const SelectorOption&, const SelectorOption&) = default;
};

} // namespace ovrin

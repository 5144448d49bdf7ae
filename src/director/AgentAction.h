#pragma once

#include "director/ActionValidationError.h"
#include "director/AddSlide.h"
#include "director/CreateTextBlock.h"
#include "director/MoveSlide.h"
#include "director/MoveTextBlock.h"
#include "director/RemoveSlide.h"
#include "director/RemoveTextBlock.h"
#include "director/UpdateTextBlock.h"

#include <QJsonObject>
#include <QUuid>

#include <optional>
#include <variant>

namespace ovrin {

// One edit the Director proposes: exactly one of the seven payloads. Stored as
// {"<case>": {"_0": <payload>}}, the case being the payload's name with a lower-case first letter.
class AgentAction {
public:
    using Payload = std::variant<UpdateTextBlock, RemoveTextBlock, CreateTextBlock, MoveTextBlock, AddSlide,
                                 RemoveSlide, MoveSlide>;

    template <typename T>
        requires std::is_constructible_v<Payload, T>
    AgentAction(T payload) : m_payload(std::move(payload)) {}

    const Payload& payload() const { return m_payload; }
    // The payload's own id, never the id of the content it names.
    QUuid id() const;

    // The first rule the action breaks against the presentation, or nothing; reads only.
    std::optional<ActionValidationError> validate(const Presentation& presentation) const;

    QJsonObject toJson() const;
    static AgentAction fromJson(const QJsonValue& value);

    // Same case and equal payloads.
    friend bool operator==(const AgentAction&, const AgentAction&) = default;

private:
    Payload m_payload;
};

} // namespace ovrin

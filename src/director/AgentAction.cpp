/*
 * Dispatches each operation on an action to whichever payload the variant holds and maps the
 * variant to named JSON cases. Writing turns the variant index into a name; reading turns the name
 * back into an index and picks the payload type from it. The name list must therefore follow the
 * order of AgentAction::Payload.
 */
#include "director/AgentAction.h"

#include "director/ActionCoding.h"

namespace ovrin {

namespace {

// Case names in payload order.
const QStringList caseNames{QStringLiteral("updateTextBlock"), QStringLiteral("removeTextBlock"),
                            QStringLiteral("createTextBlock"), QStringLiteral("moveTextBlock"),
                            QStringLiteral("addSlide"),        QStringLiteral("removeSlide"),
                            QStringLiteral("moveSlide")};

template <size_t I = 0>
AgentAction::Payload payloadOfCase(qsizetype index, const QJsonValue& value)
{
    if constexpr (I < std::variant_size_v<AgentAction::Payload>) {
        if (index == qsizetype(I))
            return std::variant_alternative_t<I, AgentAction::Payload>::fromJson(value);
        return payloadOfCase<I + 1>(index, value);
    } else {
        // Not reached, as caseKey yields only listed names and the list has one name for each
        // payload type.
        Q_UNREACHABLE();
    }
}

} // namespace

QUuid AgentAction::id() const
{
    return std::visit([](const auto& payload) { return payload.id; }, m_payload);
}

std::optional<ActionValidationError> AgentAction::validate(const Presentation& presentation) const
{
    return std::visit([&](const auto& payload) { return payload.validate(presentation); }, m_payload);
}

QJsonObject AgentAction::toJson() const
{
    const QJsonObject payload = std::visit([](const auto& p) { return p.toJson(); }, m_payload);
    return actioncoding::withPayload(caseNames[qsizetype(m_payload.index())], payload);
}

AgentAction AgentAction::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("AgentAction"));
    const QString key = actioncoding::caseKey(object, caseNames);
    return payloadOfCase(caseNames.indexOf(key), actioncoding::payload(object, key));
}

} // namespace ovrin

/*
 * Stores a story block type as a JSON object whose single key tells a predefined kind from a
 * custom block. Reading settles which key is there before it looks at the payload.
 */
#include "model/StoryBlockType.h"

#include "platform/Json.h"

namespace ovrin {

namespace {
const QString predefinedKey = QStringLiteral("predefined");
const QString customKey = QStringLiteral("custom");
} // namespace

QJsonObject StoryBlockType::toJson() const
{
    if (!m_kind)
        return QJsonObject{{customKey, QJsonObject()}};
    return QJsonObject{{predefinedKey, QJsonObject{{QStringLiteral("_0"), m_kind->toJson()}}}};
}

StoryBlockType StoryBlockType::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("StoryBlockType"));
    const bool hasPredefined = object.contains(predefinedKey);
    const bool hasCustom = object.contains(customKey);
    // Equal flags mean that both keys are there or neither is, so the form is undecided. Unrelated
    // keys are not counted.
    if (hasPredefined == hasCustom)
        throw json::DecodingError(QStringLiteral("Invalid number of keys found, expected one."));
    if (hasCustom) {
        // The result is dropped; the call only demands an object under the key.
        json::requiredObject(object, customKey);
        return custom();
    }
    const QJsonObject payload = json::requiredObject(object, predefinedKey);
    return predefined(PredefinedBlockType::fromJson(json::required(payload, QStringLiteral("_0"))));
}

} // namespace ovrin

/*
 * Decodes the JSON of a polisher reply into plain records, from the outside in: the reply reads
 * its action groups and tool calls, a group its actions, an action its slide, and a slide its
 * blocks. Every fromJson first insists on a JSON object and then picks out the keys by name.
 * Nothing here catches, so a failure at any depth ends the whole decoding. Types, alignments and
 * ids stay plain strings, and none of them is checked against a presentation.
 */
#include "director/PolisherResponse.h"

#include "director/ActionCoding.h"
#include "platform/Json.h"

namespace ovrin {

namespace {

// Keeps a list that was not sent apart from an empty one: without an array under the key the
// result is nullopt, while "[]" gives an optional that holds a list.
template <typename T>
std::optional<QList<T>> optionalListOf(const QJsonObject& object, const QString& key)
{
    if (const std::optional<QJsonArray> array = json::optionalArray(object, key))
        return actioncoding::listOf<T>(*array);
    return std::nullopt;
}

} // namespace

ToolCallDTO ToolCallDTO::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("ToolCallDTO"));
    // Filled by position, so the order must stay that of the members; all three are strings, and a
    // swap would still compile.
    return ToolCallDTO{json::requiredString(object, QStringLiteral("callId")),
                       json::requiredString(object, QStringLiteral("name")),
                       json::requiredString(object, QStringLiteral("arguments"))};
}

BlockResponseDTO BlockResponseDTO::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("BlockResponseDTO"));
    // A block without text has to send "content" as an empty string, since leaving the key out
    // fails the reply.
    return BlockResponseDTO{json::requiredString(object, QStringLiteral("id")),
                            json::requiredString(object, QStringLiteral("type")),
                            json::requiredString(object, QStringLiteral("contentAlignment")),
                            json::requiredString(object, QStringLiteral("content"))};
}

SlideResponseDTO SlideResponseDTO::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("SlideResponseDTO"));
    return SlideResponseDTO{actioncoding::listOf<BlockResponseDTO>(json::requiredArray(object, QStringLiteral("blocks"))),
                            json::optionalString(object, QStringLiteral("contentArrangement"))};
}

ActionDTO ActionDTO::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("ActionDTO"));
    // The key arrives as a pointer, which QStringLiteral cannot take, hence fromLatin1.
    const auto text = [&](const char* key) { return json::optionalString(object, QString::fromLatin1(key)); };
    const auto integer = [&](const char* key) { return json::optionalInt(object, QString::fromLatin1(key)); };
    ActionDTO action;
    // The one key an action must have. Its value is not compared with any known type, so an
    // unknown type decodes as well, and {"type": "x"} gives an action with all its optionals
    // empty.
    action.type = json::requiredString(object, QStringLiteral("type"));
    action.slideId = text("slideId");
    action.blockId = text("blockId");
    action.storyBlockId = text("storyBlockId");
    action.newContent = text("newContent");
    action.newType = text("newType");
    action.newAlignment = text("newAlignment");
    action.toIndex = integer("toIndex");
    action.insertAfterBlockId = text("insertAfterBlockId");
    action.insertAfterSlideId = text("insertAfterSlideId");
    action.targetStoryBlockId = text("targetStoryBlockId");
    action.targetIndex = integer("targetIndex");
    action.content = text("content");
    action.blockType = text("blockType");
    action.alignment = text("alignment");
    // Leaving the slide out is fine, but one that is sent is read in full: a slide without
    // "blocks" throws and takes the action with it.
    if (const std::optional<QJsonObject> slide = json::optionalObject(object, QStringLiteral("slide")))
        action.slide = SlideResponseDTO::fromJson(*slide);
    return action;
}

ActionGroupDTO ActionGroupDTO::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("ActionGroupDTO"));
    return ActionGroupDTO{json::requiredBool(object, QStringLiteral("autoApply")),
                          actioncoding::listOf<ActionDTO>(json::requiredArray(object, QStringLiteral("actions")))};
}

PolisherResponse PolisherResponse::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("PolisherResponse"));
    PolisherResponse response;
    response.conversationId = json::requiredString(object, QStringLiteral("conversationId"));
    response.message = json::optionalString(object, QStringLiteral("message"));
    response.actionGroups = optionalListOf<ActionGroupDTO>(object, QStringLiteral("actionGroups"));
    // Read independently of the tool calls: true together with no "toolCalls" still decodes, so a
    // caller has to look at both.
    response.requiresAction = json::requiredBool(object, QStringLiteral("requiresAction"));
    response.toolCalls = optionalListOf<ToolCallDTO>(object, QStringLiteral("toolCalls"));
    return response;
}

} // namespace ovrin

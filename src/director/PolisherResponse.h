#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace ovrin {

// The records of a slides polisher reply. Read strictly: a missing required key or a value of
// the wrong JSON type fails the whole reply (json::DecodingError); an optional key may be
// missing or null; unknown keys are ignored.

// A request of the polisher for more of the presentation.
struct ToolCallDTO {
    // Echoed back as "call_id".
    QString callId;
    QString name;
    // JSON text.
    QString arguments;

    static ToolCallDTO fromJson(const QJsonValue& value);
};

struct BlockResponseDTO {
    // Must be present; the block made from it gets a fresh id.
    QString id;
    QString type;
    QString contentAlignment;
    QString content;

    static BlockResponseDTO fromJson(const QJsonValue& value);
};

struct SlideResponseDTO {
    QList<BlockResponseDTO> blocks;
    // Read, never applied.
    std::optional<QString> contentArrangement;

    static SlideResponseDTO fromJson(const QJsonValue& value);
};

// One proposed edit in its loose wire form: which fields a type uses is the conversion's business.
struct ActionDTO {
    QString type;
    std::optional<QString> slideId;
    std::optional<QString> blockId;
    std::optional<QString> storyBlockId;
    std::optional<QString> newContent;
    std::optional<QString> newType;
    std::optional<QString> newAlignment;
    std::optional<qint64> toIndex;
    std::optional<QString> insertAfterBlockId;
    std::optional<QString> insertAfterSlideId;
    std::optional<QString> targetStoryBlockId;
    std::optional<qint64> targetIndex;
    std::optional<QString> content;
    std::optional<QString> blockType;
    std::optional<QString> alignment;
    std::optional<SlideResponseDTO> slide;

    static ActionDTO fromJson(const QJsonValue& value);
};

struct ActionGroupDTO {
    bool autoApply = false;
    QList<ActionDTO> actions;

    static ActionGroupDTO fromJson(const QJsonValue& value);
};

struct PolisherResponse {
    QString conversationId;
    // A final reply without it adds nothing to the chat.
    std::optional<QString> message;
    std::optional<QList<ActionGroupDTO>> actionGroups;
    // The reply asks for `toolCalls` to be answered first.
    bool requiresAction = false;
    std::optional<QList<ToolCallDTO>> toolCalls;

    static PolisherResponse fromJson(const QJsonValue& value);
};

} // namespace ovrin

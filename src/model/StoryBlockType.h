#pragma once

#include "model/PredefinedBlockType.h"

#include <QJsonObject>

#include <optional>

namespace ovrin {

// A story block is either one of the predefined kinds or written freely.
class StoryBlockType {
public:
    static StoryBlockType predefined(PredefinedBlockType kind) { return StoryBlockType(kind); }
    static StoryBlockType custom() { return StoryBlockType(std::nullopt); }

    bool isCustom() const { return !m_kind; }
    bool isPredefined() const { return m_kind.has_value(); }
    // The kind of a predefined block; none for a custom one.
    std::optional<PredefinedBlockType> predefinedType() const { return m_kind; }

    // {"predefined": {"_0": display name}} or {"custom": {}}.
    QJsonObject toJson() const;
    static StoryBlockType fromJson(const QJsonValue& value);

    friend bool operator==(const StoryBlockType&, const StoryBlockType&) = default;

private:
    explicit StoryBlockType(std::optional<PredefinedBlockType> kind) : m_kind(kind) {}
    std::optional<PredefinedBlockType> m_kind;
};

} // namespace ovrin

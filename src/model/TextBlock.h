#pragma once

#include "model/BlockType.h"
#include "model/ContentAlignment.h"
#include "theme/RGBColor.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace ovrin {

// A block of text in one of the six text styles.
struct TextBlock {
    QUuid id;
    BlockType type = BlockType::body;
    ContentAlignment contentAlignment = ContentAlignment::leading;
    QString content;
    // A text colour of the block's own; none when the theme's colour applies.
    std::optional<RGBColor> overrideColor;

    QJsonObject toJson() const;
    static TextBlock fromJson(const QJsonValue& value);

    friend bool operator==(const TextBlock& a, const TextBlock& b);
};

} // namespace ovrin

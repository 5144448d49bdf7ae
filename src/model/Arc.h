#pragma once

#include "model/StoryBlock.h"
#include "model/StorySection.h"

#include <QJsonObject>
#include <QList>

namespace ovrin {

// The narrative skeleton: story sections in talk order.
struct Arc {
    QList<StorySection> sections;

    // The blocks of all sections, sections in order and blocks in order within each.
    QList<StoryBlock> allBlocks() const;

    QJsonObject toJson() const;
    static Arc fromJson(const QJsonValue& value);
};

} // namespace ovrin

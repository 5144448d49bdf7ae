#pragma once

#include "model/StoryBlock.h"
#include "model/StorySectionType.h"

#include <QJsonObject>
#include <QList>
#include <QUuid>

namespace ovrin {

// One section of the arc; its kind is fixed when it is made.
struct StorySection {
    QUuid id;
    StorySectionType type;
    QList<StoryBlock> blocks;

    QJsonObject toJson() const;
    static StorySection fromJson(const QJsonValue& value);

    friend bool operator==(const StorySection&, const StorySection&) = default;
};

} // namespace ovrin

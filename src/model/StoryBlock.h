#pragma once

#include "model/PredefinedBlockType.h"
#include "model/Rhetoric.h"
#include "model/Slide.h"
#include "model/StoryBlockCategory.h"
#include "model/StoryBlockType.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

namespace ovrin {

// One narrative beat of a talk; it owns the slides that present it.
struct StoryBlock {
    QUuid id;
    QString name;
    QString description;
    QString mainIdea;
    Rhetoric rhetoric;
    StoryBlockCategory category;
    QList<Slide> slides;
    StoryBlockType blockType = StoryBlockType::custom();

    // A fresh block of a predefined kind: the kind's name, description, rhetoric and
    // category, no slides. Creators that keep their own id set it afterwards.
    static StoryBlock fromPredefined(PredefinedBlockType kind, const QString& mainIdea = QString());

    QJsonObject toJson() const;
    static StoryBlock fromJson(const QJsonValue& value);

    friend bool operator==(const StoryBlock& a, const StoryBlock& b);
};

} // namespace ovrin

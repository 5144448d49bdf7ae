#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUuid>

namespace ovrin {

struct Presentation;

// The brief as every Director request sends it: the title as stored and each enumeration's
// stored label, the audience without its free texts.
struct DirectorBrief {
    QString title;
    // In the presentation's order, duplicates kept.
    QStringList purpose;
    QString duration;
    QString groupSize;
    QString mainRole;
    QString ageGroup;
    QString knowledgeLevel;
    QString mainMotivation;

    static DirectorBrief of(const Presentation& presentation);

    // {"title", "purpose", "duration"}
    QJsonObject presentationMetaJson() const;
    // {"groupSize", "mainRole", "ageGroup", "knowledgeLevel", "mainMotivation"}
    QJsonObject audienceJson() const;

    // The lower-cased kind of the first section holding the story block, "core" when none does.
    static QString sectionTypeOf(const Presentation& presentation, const QUuid& storyBlockId);
};

} // namespace ovrin

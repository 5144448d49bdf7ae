/*
 * Flattens the title, purposes, duration and audience of a presentation into plain strings and
 * writes them as two JSON objects. Both writers read only those strings, so a brief stays as it
 * was when of() took it. The section lookup is separate and searches the presentation directly.
 */
#include "director/DirectorBrief.h"

#include "model/Presentation.h"

#include <QJsonArray>

namespace ovrin {

DirectorBrief DirectorBrief::of(const Presentation& presentation)
{
    DirectorBrief brief;
    brief.title = presentation.title;
    for (const PresentationPurpose& purpose : presentation.purpose)
        brief.purpose.append(purpose.text());
    brief.duration = presentation.duration.text();
    const Audience& audience = presentation.audience;
    brief.groupSize = audience.groupSize.text();
    brief.mainRole = audience.mainRole.text();
    brief.ageGroup = audience.ageGroup.text();
    brief.knowledgeLevel = audience.knowledgeLevel.text();
    brief.mainMotivation = audience.mainMotivation.text();
    return brief;
}

QJsonObject DirectorBrief::presentationMetaJson() const
{
    return QJsonObject{
        {QStringLiteral("title"), title},
        {QStringLiteral("purpose"), QJsonArray::fromStringList(purpose)},
        {QStringLiteral("duration"), duration},
    };
}

QJsonObject DirectorBrief::audienceJson() const
{
    return QJsonObject{
        {QStringLiteral("groupSize"), groupSize},
        {QStringLiteral("mainRole"), mainRole},
        {QStringLiteral("ageGroup"), ageGroup},
        {QStringLiteral("knowledgeLevel"), knowledgeLevel},
        {QStringLiteral("mainMotivation"), mainMotivation},
    };
}

QString DirectorBrief::sectionTypeOf(const Presentation& presentation, const QUuid& storyBlockId)
{
    // Blocks are matched by id alone, so a copy with edited texts still finds its section.
    for (const StorySection& section : presentation.arc.sections) {
        for (const StoryBlock& block : section.blocks) {
            if (block.id == storyBlockId)
                return section.type.title().toLower();
        }
    }
    // Also the answer for an arc without sections, so callers need no case for a missing one.
    return QStringLiteral("core");
}

} // namespace ovrin

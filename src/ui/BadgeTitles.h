#pragma once

#include <QStringList>

namespace ovrin {

// The membership titles a badge draws one of at random (the onboarding's badge step and the
// account settings), in their order.
inline const QStringList ovrinTitles{
    QStringLiteral("Narrative Architect"), QStringLiteral("Story Strategist"),  QStringLiteral("Message Designer"),
    QStringLiteral("Impact Director"),     QStringLiteral("Attention Sculptor"), QStringLiteral("Flow Technician"),
    QStringLiteral("Hooksmith"),           QStringLiteral("Idea Orchestrator"), QStringLiteral("Audience Alchemist"),
    QStringLiteral("Moment Maker"),        QStringLiteral("Clarity Engineer"),  QStringLiteral("Purpose Curator"),
};

} // namespace ovrin

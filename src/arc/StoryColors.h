#pragma once

#include "model/StoryBlockCategory.h"
#include "model/StorySectionType.h"

#include <QColor>
#include <QList>

namespace ovrin {

// The colours of the arc board and the story-block library: one colour per block category
// and section type by the same rule, and the three gradient pairs (top colour first).
class StoryColors {
public:
    // hook and close red, stakes, core and other purple, turn and audience the accent.
    static QColor categoryColor(StoryBlockCategory category);
    static QColor sectionColor(StorySectionType type);

    static QList<QColor> goldGradient();
    static QList<QColor> redGradient();
    static QList<QColor> purpleGradient();
};

} // namespace ovrin

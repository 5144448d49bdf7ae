/*
 * Maps each gradient name to its colour list in StoryColors.
 */
#include "panels/PaletteGradients.h"

#include "arc/StoryColors.h"

namespace ovrin {

QList<QColor> colorsOf(PaletteGradients gradient)
{
    switch (gradient) {
    case PaletteGradients::gold: return StoryColors::goldGradient();
    case PaletteGradients::red: return StoryColors::redGradient();
    case PaletteGradients::purple: return StoryColors::purpleGradient();
    }
    // Reached only by a value outside the three enumerators.
    return {};
}

} // namespace ovrin

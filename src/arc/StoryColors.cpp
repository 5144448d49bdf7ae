/*
 * Gives each block category its named colour, sends section types through the same switch by way
 * of their title, and supplies the gradient pairs.
 */
#include "arc/StoryColors.h"

#include "platform/NamedColors.h"
#include "slides/ToolbarButtonStyle.h"
#include "theme/Color.h"

namespace ovrin {

QColor StoryColors::categoryColor(StoryBlockCategory category)
{
    switch (category.value()) {
    case StoryBlockCategory::hook:
    case StoryBlockCategory::close: return NamedColors::curtainRed();
    case StoryBlockCategory::stakes:
    case StoryBlockCategory::core:
    case StoryBlockCategory::other: return NamedColors::wallPurple();
    case StoryBlockCategory::turn:
    case StoryBlockCategory::audience: return NamedColors::accentColor();
    }
    // Catches a value outside the cases above, so that each path returns a colour.
    return NamedColors::wallPurple();
}

// A new section type needs a category that fromText finds by the lower-case title, since the
// result is dereferenced unchecked.
QColor StoryColors::sectionColor(StorySectionType type)
{
    // Each section type has the block category of the same name.
    return categoryColor(*StoryBlockCategory::fromText(type.title().toLower()));
}

QList<QColor> StoryColors::goldGradient() { return ToolbarButtonStyle::defaultGradient(); }

QList<QColor> StoryColors::redGradient()
{
    return {Color::fromHex(QStringLiteral("DF2348")), NamedColors::curtainRed()};
}

QList<QColor> StoryColors::purpleGradient()
{
    return {Color::fromHex(QStringLiteral("77204E")), NamedColors::wallPurple()};
}

} // namespace ovrin

/*
 * Works out how a block looks on the canvas from its type, the slide, the theme and the layout,
 * keeping no state. Most sizes go through slideScale(), so images, side padding and theme fonts
 * grow together with the available width. Colours start from the slide's background or are taken
 * from SlideLayout.
 */
#include "canvas/ContentBlockRules.h"

#include "theme/Color.h"
#include "theme/VariableFont.h"

#include <algorithm>
#include <cmath>

namespace ovrin {

namespace {

constexpr double minimumContentWidth = 100;

} // namespace

// An image has no editing form, so it stays on display even when focused.
ContentBlockRules::Form ContentBlockRules::form(BlockType type, bool focused)
{
    if (!focused || type == BlockType::image)
        return Form::display;
    return type == BlockType::table ? Form::tableEditing : Form::textEditing;
}

QString ContentBlockRules::styleName(BlockType type)
{
    switch (type.value()) {
    case BlockType::h1: return QObject::tr("Title");
    case BlockType::h2: return QObject::tr("Heading");
    case BlockType::h3: return QObject::tr("Subheading");
    case BlockType::body: return QObject::tr("Body");
    case BlockType::quote: return QObject::tr("Emphasis");
    case BlockType::presenterNotes: return QObject::tr("Presenter Notes");
    case BlockType::image: return QObject::tr("Image");
    case BlockType::table: return QObject::tr("Table");
    }
    return {};
}

ContentBlockRules::Arrangement ContentBlockRules::arrangement(const CanvasLayout& layout)
{
    return layout.margins.trailing > 0 ? Arrangement::side : Arrangement::stacked;
}

// Side by side, the available width is already the content's own. Stacked, the trailing margin is
// zero or negative, so adding it can only narrow the content: 600 with a margin of -20 gives 580.
// Neither result goes below 100.
double ContentBlockRules::contentWidth(const CanvasLayout& layout)
{
    const double width = layout.availableSize.width();
    if (arrangement(layout) == Arrangement::side)
        return std::max(width, minimumContentWidth);
    return std::max(width + layout.margins.trailing, minimumContentWidth);
}

// A negative margin gives no column rather than a negative width.
double ContentBlockRules::controlColumnWidth(const CanvasLayout& layout)
{
    return std::max(layout.margins.trailing, 0.0);
}

// The lower bound keeps text and images from shrinking to nothing in a very narrow canvas.
double ContentBlockRules::slideScale(const CanvasLayout& layout)
{
    return std::max(layout.availableSize.width() / SlideLayout::referenceWidth, minimumSlideScale);
}

// Only the sides follow the scale, rounded to whole units: a margin of 45 at a scale of 0.5 gives
// 23. Top and bottom come unscaled from the configuration.
QMarginsF ContentBlockRules::contentPadding(const CanvasConfiguration& config, const Theme& theme, const CanvasLayout& layout)
{
    const double across = std::round(std::max(theme.contentMargins, 0.0) * slideScale(layout));
    return {across, config.blockPadding.top(), across, config.blockPadding.bottom()};
}

double ContentBlockRules::imageHeight(const ImageBlock& block, const CanvasLayout& layout)
{
    return std::max(block.imageHeight, 0.0) * slideScale(layout);
}

// The radius is derived from the height already scaled, so the corners keep their proportion at
// every canvas size.
double ContentBlockRules::imageCornerRadius(const ImageBlock& block, const CanvasLayout& layout)
{
    return SlideLayout::imageCornerRadius(block.cornerRadius, imageHeight(block, layout));
}

QColor ContentBlockRules::slideBackgroundColor(const Slide& slide, const Theme& theme)
{
    return SlideLayout::backgroundColor(slide, theme);
}

// A luminance of exactly 0.5 counts as light and gets black.
QColor ContentBlockRules::contrastColor(const Slide& slide, const Theme& theme)
{
    return Color::luminance(slideBackgroundColor(slide, theme)) < 0.5 ? QColor(Qt::white) : QColor(Qt::black);
}

QColor ContentBlockRules::placeholderColor(const Slide& slide, const Theme& theme)
{
    QColor color = contrastColor(slide, theme);
    color.setAlphaF(0.6f);
    return color;
}

// Presenter notes take the muted placeholder colour, whatever the theme says about text.
QColor ContentBlockRules::blockTextColor(const TextBlock& block, const Slide& slide, const Theme& theme)
{
    if (block.type == BlockType::presenterNotes)
        return placeholderColor(slide, theme);
    return SlideLayout::textColor(block, theme, slide.usesAltScheme);
}

SlideLayout::TableColors ContentBlockRules::tableColors(const Slide& slide, const Theme& theme)
{
    return SlideLayout::tableColors(theme.tableStyle, slide.usesAltScheme);
}

// Presenter notes return early with the editor's font, so neither theme nor canvas width changes
// them. For other types the same scale must go into both steps.
QFont ContentBlockRules::textFont(BlockType type, const Theme& theme, const CanvasLayout& layout)
{
    if (type == BlockType::presenterNotes)
        return VariableFont::editorFont(type);
    const double scale = slideScale(layout);
    return SlideLayout::drawnFont(SlideLayout::textFont(theme, type, scale), scale);
}

SlideLayout::TableFonts ContentBlockRules::tableFonts(const Theme& theme, const CanvasLayout& layout)
{
    const double scale = slideScale(layout);
    const SlideLayout::TableFonts fonts = SlideLayout::tableFonts(theme, scale);
    return {SlideLayout::drawnFont(fonts.header, scale), SlideLayout::drawnFont(fonts.body, scale)};
}

} // namespace ovrin

#pragma once

#include "canvas/CanvasConfiguration.h"
#include "editor/CanvasLayout.h"
#include "model/Slide.h"
#include "render/SlideLayout.h"
#include "theme/Theme.h"

#include <QColor>
#include <QFont>

namespace ovrin {

// How a content block is drawn on the canvas, decided without widgets: its form, its
// colours, its image size and its arrangement beside or above its controls.
class ContentBlockRules {
public:
    enum class Form { display, textEditing, tableEditing };
    enum class Arrangement { side, stacked };

    // A focused text or table block is edited; everything else (an image always) is shown.
    static Form form(BlockType type, bool focused);
    // The name a person knows a block's kind by ("Title", "Body", "Image"...).
    static QString styleName(BlockType type);
    // Beside a control column when the canvas keeps a trailing margin for it, else stacked.
    static Arrangement arrangement(const CanvasLayout& layout);
    // Width of the block's content in its arrangement.
    static double contentWidth(const CanvasLayout& layout);
    // Width of the side arrangement's control column (the trailing margin).
    static double controlColumnWidth(const CanvasLayout& layout);

    // Canvas points per slide unit: the width of the slide's area over 1920, so images and
    // slide text are shown as the slide shows them at that width. The least scale only keeps a
    // degenerate layout drawable: the slide canvas makes its area at least that large.
    static double slideScale(const CanvasLayout& layout);
    static constexpr double minimumSlideScale = 0.05;
    // The inset of a block's content: across, the theme's margin at the canvas's scale (to the
    // whole point), so texts, pictures and tables run the width of the slide's column; down, the
    // canvas's block padding.
    static QMarginsF contentPadding(const CanvasConfiguration& config, const Theme& theme, const CanvasLayout& layout);
    static double imageHeight(const ImageBlock& block, const CanvasLayout& layout);
    static double imageCornerRadius(const ImageBlock& block, const CanvasLayout& layout);

    static QColor slideBackgroundColor(const Slide& slide, const Theme& theme);
    // White on a dark slide (luminance below 0.5), black otherwise.
    static QColor contrastColor(const Slide& slide, const Theme& theme);
    // The contrast colour at 0.6.
    static QColor placeholderColor(const Slide& slide, const Theme& theme);
    // Presenter notes always take the placeholder colour; other text its own colour, else
    // the theme's in the slide's scheme.
    static QColor blockTextColor(const TextBlock& block, const Slide& slide, const Theme& theme);
    static SlideLayout::TableColors tableColors(const Slide& slide, const Theme& theme);
    // Slide text is set in the renderer's fonts at the canvas's scale, so it reads on the
    // canvas as it will on the slide. Presenter notes are no slide text and keep the
    // editor's font.
    static QFont textFont(BlockType type, const Theme& theme, const CanvasLayout& layout);
    static SlideLayout::TableFonts tableFonts(const Theme& theme, const CanvasLayout& layout);
};

} // namespace ovrin

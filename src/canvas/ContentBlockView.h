#pragma once

#include "canvas/CanvasConfiguration.h"
#include "canvas/ContentBlockRules.h"
#include "editor/Binding.h"
#include "editor/CanvasLayout.h"
#include "model/Slide.h"
#include "ui/Motion.h"
#include "theme/Theme.h"
#include "ui/FocusRing.h"

#include <QPixmap>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <optional>

class QPainter;

namespace ovrin {

class ContentBlockControlButton;
class ContentBlockDisplay;
class ContentBlockDropTarget;
class ImageContentBlockHandle;
class PresentationViewModel;
class SlideViewModel;
class TableContentBlockDisplayView;
class TableContentBlockEditingView;
class TextContentBlockEditingView;
class WidgetEffect;

// One content block on the slide canvas card: its content in the display form, the focus
// tint and its controls, beside the block in a column on a wide canvas and in a row below
// it on a narrow one. It keeps its child widgets and updates them in place when the block,
// the layout, the focus or the theme change. Clicks on it are the host's (it focuses the
// block and starts editing it at the click); presses on the controls stay with the controls. Moved blocks and images dropped
// on it land before it (ContentBlockDropDelegate).
// The block is a stop of Tab, ringed round its tinted shape while it has the keys; its host
// says what the keys do there. Its editor's field is none (Return or a click enters it), yet
// Tab from inside it goes on to the block's controls.
class ContentBlockView : public QWidget, public FocusRing::Shaped {
    Q_OBJECT

public:
    ContentBlockView(ContentBlock block, Binding<Slide> slide, CanvasLayout layout, bool focused, int blockIndex,
                     SlideViewModel& viewModel, PresentationViewModel& presentationViewModel,
                     CanvasConfiguration config = {}, QWidget* parent = nullptr);
    ~ContentBlockView() override;

    const ContentBlock& contentBlock() const { return m_block; }
    void setContentBlock(const ContentBlock& block);
    const CanvasLayout& canvasLayout() const { return m_layout; }
    void setCanvasLayout(const CanvasLayout& layout);
    bool isFocused() const { return m_focused; }
    void setFocused(bool focused);
    int currentBlockIndex() const { return m_blockIndex; }
    void setCurrentBlockIndex(int index);
    // A drag is over the block: a bar above it shows where the drop goes.
    bool isDropTarget() const { return m_dropTarget; }
    void setDropTarget(bool target);
    // Reads the slide and the theme again for the colours and fonts.
    void refresh();
    // A click at `at` (in the view's coordinates) goes on into the editing form of a focused
    // text or table block: the caret lands where it was, so the next keys reach the block.
    void startEditing(const QPoint& at);
    // Return on the focused block: its text takes the keys with the caret at its end, as does
    // a table's first cell; an image has nothing to type into (false).
    bool startEditingFromKeys();

    FocusRing::Outline focusRingOutline() const override;

    ContentBlockRules::Form form() const;
    ContentBlockRules::Arrangement arrangement() const;
    // Where the parts lie, in the view's coordinates.
    QRect contentRect() const;
    QRect controlsRect() const;
    QRect dropIndicatorRect() const;
    // The rectangle of block and controls that takes the tint and the clicks.
    QRect blockRect() const;
    ContentBlockControlButton* controlButton() const { return m_controlButton; }
    // The height handle of an image block; null for other blocks.
    ImageContentBlockHandle* imageHandle() const { return m_imageHandle; }
    // The text shown by an image placeholder, if one is shown.
    std::optional<QString> placeholderText() const;
    TableContentBlockDisplayView* tableView() const { return m_table; }
    // The editing forms, present while a text or a table block is focused.
    TextContentBlockEditingView* textEditor() const { return m_textEditor; }
    TableContentBlockEditingView* tableEditor() const { return m_tableEditor; }
    // 0 unfocused, 1 focused, between while the controls fade.
    double focusProgress() const { return m_focusProgress; }
    bool controlsAcceptClicks() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Geometry {
        QRectF drop, block, content, controls, divider;
    };
    Geometry geometry() const;
    double contentHeight(double width) const;
    void placeChildren();
    void applyFocusProgress(double progress);
    void fadeControls();
    void paintDropIndicator(QPainter& painter, const QRectF& rect) const;
    // The focus look: the block's tint, and the divider and controls' well as focus comes in.
    void paintFocus(QPainter& painter, const Geometry& g) const;
    // Shows the editing form of a focused text or table block in place of its display form.
    void applyForm(const Slide& slide, const Theme& theme);
    void contentResized();

    // What the block was last drawn from.
    struct Inputs {
        ContentBlock block;
        CanvasLayout layout;
        Theme theme;
        std::optional<RGBColor> slideColor;
        bool alternative = false;
        friend bool operator==(const Inputs&, const Inputs&) = default;
    };
    std::optional<Inputs> m_lastInputs;
    // The fully focused look, drawn once for what it was drawn from.
    struct FocusedLookKey {
        QRectF block, controls, divider;
        QSize size;
        double ratio = 0;
        QColor tint, separator;
        friend bool operator==(const FocusedLookKey&, const FocusedLookKey&) = default;
    };
    QPixmap m_focusedLook;
    std::optional<FocusedLookKey> m_focusedLookKey;

    ContentBlock m_block;
    Binding<Slide> m_slide;
    CanvasLayout m_layout;
    bool m_focused;
    int m_blockIndex;
    SlideViewModel& m_viewModel;
    PresentationViewModel& m_presentationViewModel;
    CanvasConfiguration m_config;
    // The inset of the content (ContentBlockRules::contentPadding).
    QMarginsF m_padding;
    bool m_dropTarget = false;

    ContentBlockDisplay* m_display = nullptr;
    TableContentBlockDisplayView* m_table = nullptr;
    TextContentBlockEditingView* m_textEditor = nullptr;
    TableContentBlockEditingView* m_tableEditor = nullptr;
    QWidget* m_controls = nullptr;
    ContentBlockControlButton* m_controlButton = nullptr;
    ImageContentBlockHandle* m_imageHandle = nullptr;
    ContentBlockDropTarget* m_drops = nullptr;
    QVariantAnimation m_focusAnimation;
    double m_focusProgress = 0;
    // The stacked form's indicator grows in from its centre and fades in, with a quick spring.
    SpringAnimation m_dropAnimation{Spring{0.3, 0.7}};
    double m_dropProgress = 1;
};

} // namespace ovrin

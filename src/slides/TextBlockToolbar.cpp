/*
 * Shows the focused block's style and text colour and applies the choices made for them. A click
 * on a style row goes to chooseStyle(), a picked colour to the lambda given to the colour button,
 * and both change the slide inside environment().edit(). refresh() then brings the style name, the
 * marked row, the colour and the visibility of the colour section back in line with the focused
 * block.
 */
#include "slides/TextBlockToolbar.h"

#include "canvas/ContentBlockRules.h"
#include "editor/SlideViewModel.h"
#include "platform/ErrorBoundary.h"
#include "platform/NamedColors.h"
#include "render/SlideLayout.h"
#include "slides/AlignmentButtons.h"
#include "slides/BlockDeleteItem.h"
#include "slides/TextStyleRow.h"
#include "slides/ToolbarColorButton.h"
#include "slides/ToolbarSection.h"
#include "slides/ToolbarTextStyleButton.h"

namespace ovrin {

QList<BlockType> TextBlockToolbar::rowTypes()
{
    return {BlockType::h1, BlockType::h2, BlockType::h3, BlockType::quote, BlockType::body, BlockType::presenterNotes};
}

TextBlockToolbar::TextBlockToolbar(const ToolbarEnvironment& environment, QWidget* parent)
    : SlideToolbar(environment, parent)
{
    setObjectName(QStringLiteral("textBlockToolbar"));
    const int padding = ToolbarEnvironment::itemsPadding;
    // The same rows go into two lists: this one for the popover's contents, m_rows with the
    // concrete type for refresh().
    QList<QWidget*> rowWidgets;
    for (BlockType type : rowTypes()) {
        auto* row = new TextStyleRow(type);
        connect(row, &QAbstractButton::clicked, this,
                ErrorBoundary::guarded(QStringLiteral("TextStyleRow"), [this, type] { chooseStyle(type); }));
        m_rows.append(row);
        rowWidgets.append(row);
    }
    m_style = new ToolbarTextStyleButton(currentStyleName(), rowWidgets, styleCornerRadius, environment.presentingChanged());
    // Only the closing is passed on here. The lambda copies environment, as the constructor's
    // parameter is a reference that need not outlive it.
    connect(m_style, &ToolbarTextStyleButton::popoverShownChanged, this, [environment](bool shown) {
        if (!shown)
            environment.setPresenting(false);
    });
    addSection(new ToolbarSection({}, {m_style}, padding));

    m_alignment = new AlignmentButtons(environment);
    addSection(new ToolbarSection(tr("Align"), {m_alignment}, padding));

    // The colour is given as a function, so it can be read again when the focus or slide changes.
    m_color = new ToolbarColorButton(
        tr("Text Color"), environment, [this] { return currentTextColor(); },
        [environment](const QColor& colour) {
            // A colour that cannot be converted leaves the slide untouched, with no edit begun.
            const std::optional<RGBColor> picked = RGBColor::fromColor(colour);
            if (!picked)
                return;
            environment.edit([&](Slide& slide) {
                if (const std::optional<QUuid>& id = environment.viewModel().focusedContentBlockId())
                    environment.viewModel().updateTextColor(slide, *id, picked);
            });
        });
    m_color->setObjectName(QStringLiteral("textColorButton"));
    // Kept as a member because refresh() hides the whole section, its title included.
    m_colorSection = new ToolbarSection(tr("Color"), {m_color}, padding);
    addSection(m_colorSection);

    m_delete = new BlockDeleteItem(environment);
    addSection(m_delete);
    // Comes last because refresh() uses the widgets created above.
    follow();
}

QString TextBlockToolbar::currentStyleName() const
{
    const std::optional<ContentBlock> block = environment().focusedBlock();
    return block ? ContentBlockRules::styleName(block->type()) : tr("Style");
}

QColor TextBlockToolbar::currentTextColor() const
{
    const std::optional<ContentBlock> block = environment().focusedBlock();
    // A focused block of another kind gets the accent too, since only a text block has a colour to
    // resolve.
    if (!block || !block->textBlock())
        return NamedColors::accentColor();
    return SlideLayout::textColor(*block->textBlock(), environment().theme(), environment().slide().get().usesAltScheme);
}

// With a focused block this changes its type; without one it adds a block of the chosen type. That
// is why refresh() never disables the style button for lack of focus.
void TextBlockToolbar::chooseStyle(BlockType type)
{
    SlideViewModel& viewModel = environment().viewModel();
    environment().edit([&](Slide& slide) {
        if (const std::optional<QUuid> id = viewModel.focusedContentBlockId())
            viewModel.setTextBlockType(slide, *id, type);
        else
            viewModel.addContentBlock(slide, type, std::nullopt, true);
    });
    m_style->setPopoverShown(false);
}

void TextBlockToolbar::refresh()
{
    const std::optional<ContentBlock> block = environment().focusedBlock();
    m_style->setCurrentStyleName(currentStyleName());
    // The row types are distinct, so at most one row is marked; without focus, or with a type that
    // has no row, none is.
    for (TextStyleRow* row : m_rows)
        row->setCurrent(block && block->type() == row->type());
    m_alignment->refresh();
    m_colorSection->setVisible(
        !environment().viewModel().isFocusedBlockType(environment().slide().get(), BlockType::presenterNotes));
    m_color->setDisabled(!environment().hasFocus());
    m_color->refresh();
    m_delete->refresh();
}

} // namespace ovrin

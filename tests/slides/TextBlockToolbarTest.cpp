/*
 * Checks the text toolbar: its style popover, colour control, alignment buttons and delete button.
 * Most tests put a text block on a slide, focus it, build the toolbar and compare the slide before
 * and after a click. What a style row does depends on the focus: it restyles the focused block,
 * adds a block when nothing is focused, and does nothing when the focused id matches no block. The
 * rows are addressed by index, in the order the first test pins down.
 */
#include "canvas/ContentBlockRules.h"
#include "slides/AlignmentButtons.h"
#include "slides/BlockDeleteItem.h"
#include "slides/TextBlockToolbar.h"
#include "slides/TextStyleRow.h"
#include "slides/ToolbarColorButton.h"
#include "slides/ToolbarDeleteButton.h"
#include "slides/ToolbarSection.h"
#include "slides/ToolbarTextStyleButton.h"
#include "platform/NamedColors.h"
#include "ui/CircleColorButton.h"

#include "ToolbarFixtures.h"

using namespace ovrin;
using namespace ovrin::test;

namespace {

class TextBlockToolbarTest : public ToolbarTest {
protected:
    TextBlockToolbar* build() { return place(new TextBlockToolbar(environment())); }
};

TEST_F(TextBlockToolbarTest, StyleNamesRowsAndCheckmark)
{
    QStringList names;
    for (BlockType type : TextBlockToolbar::rowTypes())
        names.append(ContentBlockRules::styleName(type));
    // The other tests rely on this order: row 1 is Heading, row 3 Emphasis and row 4 Body.
    EXPECT_EQ(names, (QStringList{"Title", "Heading", "Subheading", "Emphasis", "Body", "Presenter Notes"}));

    const struct {
        BlockType type;
        const char* name;
        int checked;
    } cases[] = {{BlockType::h1, "Title", 0}, {BlockType::quote, "Emphasis", 3}, {BlockType::presenterNotes, "Presenter Notes", 5}};
    for (const auto& c : cases) {
        start({textBlock(c.type, QStringLiteral("Words"))});
        focus(0);
        TextBlockToolbar* toolbar = build();
        EXPECT_EQ(toolbar->styleButton()->currentStyleName(), QString::fromLatin1(c.name));
        for (int i = 0; i < toolbar->rows().size(); ++i)
            EXPECT_EQ(toolbar->rows()[i]->isCurrent(), i == c.checked) << c.name << " row " << i;
        // Takes down the window with the toolbar in it before the next start, so the toolbar
        // pointer must not be used after this.
        window.reset();
    }
    EXPECT_EQ(TextStyleRow(BlockType::presenterNotes).labelColor(), NamedColors::gray());
    EXPECT_EQ(TextStyleRow(BlockType::body).labelColor(), NamedColors::simpleForeground());
}

TEST_F(TextBlockToolbarTest, ARowChangesOnlyTheTypeAndClosesThePopover)
{
    // Centred and with a colour of its own, so that a restyle which rebuilt the block from
    // defaults would be noticed.
    TextBlock block = textBlock(BlockType::body, QStringLiteral("Keep me"), ContentAlignment::center);
    block.overrideColor = rgb(1, 2, 3);
    start({block});
    focus(0);
    TextBlockToolbar* toolbar = build();
    click(toolbar->styleButton());
    ASSERT_TRUE(toolbar->styleButton()->isPopoverShown());
    EXPECT_TRUE(isPresenting());
    hover(toolbar->rows()[3], true);
    snapshot(toolbar->styleButton()->popover(), QStringLiteral("slides-text-style-popover"));
    click(toolbar->rows()[3]);
    // The copy has to stay alive as long as changed is used, because changed points to a block
    // inside it.
    const Slide restyled = slide();
    const TextBlock* changed = restyled.blocks[0].textBlock();
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->type, BlockType::quote);
    EXPECT_EQ(changed->id, block.id);
    EXPECT_EQ(changed->content, block.content);
    EXPECT_EQ(changed->contentAlignment, block.contentAlignment);
    EXPECT_EQ(changed->overrideColor, block.overrideColor);
    EXPECT_FALSE(toolbar->styleButton()->isPopoverShown());
    EXPECT_FALSE(isPresenting());
    EXPECT_EQ(toolbar->styleButton()->currentStyleName(), QStringLiteral("Emphasis"));
    EXPECT_TRUE(toolbar->rows()[3]->isCurrent());
}

TEST_F(TextBlockToolbarTest, WithNothingFocusedARowAddsABlock)
{
    start({textBlock(BlockType::body, QStringLiteral("One"))});
    TextBlockToolbar* toolbar = build();
    // "Style" is the neutral name shown when there is no focused block to take a style from.
    EXPECT_EQ(toolbar->styleButton()->currentStyleName(), QStringLiteral("Style"));
    EXPECT_FALSE(toolbar->alignment()->button(ContentAlignment::leading)->isEnabled());
    EXPECT_FALSE(toolbar->deleteItem()->button()->isEnabled());
    EXPECT_FALSE(toolbar->colorButton()->isEnabled());
    toolbar->styleButton()->setPopoverShown(true);
    // Row 1 has nothing to restyle, so it adds an h2 block after the existing one. That block
    // becomes both the focused and the newly created one.
    click(toolbar->rows()[1]);
    ASSERT_EQ(slide().blocks.size(), 2);
    EXPECT_EQ(slide().blocks[1].type(), BlockType::h2);
    EXPECT_EQ(slideViewModel->focusedContentBlockId(), slide().blocks[1].id());
    EXPECT_EQ(slideViewModel->newlyCreatedBlockId(), slide().blocks[1].id());
}

TEST_F(TextBlockToolbarTest, ColourSectionAndColourRules)
{
    const Theme theme = probeTheme();
    start({textBlock(BlockType::presenterNotes, QStringLiteral("Say this"))}, theme);
    focus(0);
    TextBlockToolbar* toolbar = build();
    // Presenter notes offer no colour, so the section stays hidden until the block becomes Body.
    EXPECT_FALSE(toolbar->colorSection()->isVisible());
    toolbar->styleButton()->setPopoverShown(true);
    click(toolbar->rows()[4]);
    EXPECT_TRUE(toolbar->colorSection()->isVisible()) << "Body brings the colour back";
    EXPECT_EQ(toolbar->colorButton()->tintColor(), theme.textColor(BlockType::body, false));
    window.reset();

    // The last argument of start goes with the second argument of textColor: here both are true,
    // while the first half leaves it out and expects the false variant.
    start({textBlock(BlockType::h1, QStringLiteral("Title"))}, theme, {}, true);
    focus(0);
    toolbar = build();
    EXPECT_EQ(toolbar->currentTextColor(), theme.textColor(BlockType::h1, true));
    click(toolbar->colorButton());
    ASSERT_TRUE(toolbar->colorButton()->isPickerShown());
    CircleColorButton* swatch = toolbar->colorButton()->picker()->swatches().last();
    click(swatch);
    ASSERT_TRUE(slide().blocks[0].textBlock()->overrideColor);
    // The swatch's colour takes the same trip through RGBColor as the stored one, so any rounding
    // is the same on both sides.
    EXPECT_EQ(slide().blocks[0].textBlock()->overrideColor->color(), RGBColor::fromColor(swatch->item())->color());
    EXPECT_EQ(toolbar->colorButton()->tintColor(), slide().blocks[0].textBlock()->overrideColor->color());
    // An open picker counts as presenting, so it is closed before that state is checked.
    toolbar->colorButton()->setPickerShown(false);
    EXPECT_FALSE(isPresenting());
}

TEST_F(TextBlockToolbarTest, AStaleFocusedId)
{
    start({textBlock(BlockType::h1, QStringLiteral("Title"))});
    // A fresh UUID matches no block, which is what a focus left on a deleted block looks like.
    slideViewModel->focusBlock(QUuid::createUuid());
    TextBlockToolbar* toolbar = build();
    EXPECT_EQ(toolbar->styleButton()->currentStyleName(), QStringLiteral("Style"));
    // With no block to ask for a colour, the toolbar falls back to the accent colour.
    EXPECT_EQ(toolbar->currentTextColor(), NamedColors::accentColor());
    for (TextStyleRow* row : toolbar->rows())
        EXPECT_FALSE(row->isCurrent());
    for (ContentAlignment a : ContentAlignment::allCases())
        EXPECT_FALSE(toolbar->alignment()->button(a)->isActive());
    const Slide before = slide();
    toolbar->styleButton()->setPopoverShown(true);
    click(toolbar->rows()[2]);
    // Unlike having no focus at all, a stale focus does not let a row add a block.
    EXPECT_EQ(slide(), before);
    click(toolbar->deleteItem()->button());
    EXPECT_EQ(slide(), before);
    // The slide is untouched, but the id that matched nothing has been dropped from the focus by
    // now.
    EXPECT_FALSE(slideViewModel->focusedContentBlockId());
}

TEST_F(TextBlockToolbarTest, AlignmentAndPicture)
{
    start({textBlock(BlockType::h2, QStringLiteral("Heading"))});
    focus(0);
    TextBlockToolbar* toolbar = build();
    EXPECT_TRUE(toolbar->alignment()->button(ContentAlignment::leading)->isActive());
    click(toolbar->alignment()->button(ContentAlignment::trailing));
    EXPECT_EQ(slide().blocks[0].contentAlignment(), ContentAlignment::trailing);
    // Exactly one alignment may be active, so the loop also checks that leading was switched off.
    for (ContentAlignment a : ContentAlignment::allCases())
        EXPECT_EQ(toolbar->alignment()->button(a)->isActive(), a == ContentAlignment::trailing);
    snapshot(window.get(), QStringLiteral("slides-text-toolbar"));
}

} // namespace

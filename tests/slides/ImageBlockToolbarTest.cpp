/*
 * Checks the toolbar for an image block: which buttons work with and without a focused image, and
 * what Replace, Markup and Crop do. The slide holds a single image, focused by index. Markup and a
 * cancelled crop must leave it equal to a copy taken before the click.
 */
#include "slides/AlignmentButtons.h"
#include "slides/BlockDeleteItem.h"
#include "slides/ImageBlockToolbar.h"
#include "slides/ToolbarButton.h"
#include "slides/ToolbarDeleteButton.h"
#include "canvas/CropImageView.h"
#include "document/ImagePickerService.h"

#include "ToolbarFixtures.h"

#include <QPushButton>

using namespace ovrin;
using namespace ovrin::test;

namespace {

class ImageBlockToolbarTest : public ToolbarTest {
protected:
    ImageBlockToolbar* build() { return place(new ImageBlockToolbar(environment())); }
};

TEST_F(ImageBlockToolbarTest, EnablementByFocus)
{
    start({image(QStringLiteral("/nowhere.png"))});
    ImageBlockToolbar* toolbar = build();
    for (ToolbarButton* b : {toolbar->replaceButton(), toolbar->cropButton(), toolbar->markupButton()})
        EXPECT_FALSE(b->isEnabled());
    EXPECT_FALSE(toolbar->deleteItem()->button()->isEnabled());
    // Active and enabled are separate states: Replace is active even while it is disabled for want
    // of a focused block.
    EXPECT_TRUE(toolbar->replaceButton()->isActive());
    focus(0);
    for (ToolbarButton* b : {toolbar->replaceButton(), toolbar->cropButton(), toolbar->markupButton()})
        EXPECT_TRUE(b->isEnabled());
    EXPECT_TRUE(toolbar->replaceButton()->isActive());
    EXPECT_FALSE(toolbar->cropButton()->isActive());
    EXPECT_TRUE(toolbar->alignment()->button(ContentAlignment::center)->isActive());
    snapshot(window.get(), QStringLiteral("slides-image-toolbar"));
}

TEST_F(ImageBlockToolbarTest, ReplaceAsksForThePickerAndMarkupDoesNothing)
{
    start({image(QStringLiteral("/nowhere.png"))});
    focus(0);
    ImageBlockToolbar* toolbar = build();
    const Slide before = slide();
    click(toolbar->markupButton());
    EXPECT_EQ(slide(), before);
    EXPECT_FALSE(slideViewModel->isShowingImagePicker());
    EXPECT_EQ(toolbar->markupButton()->toolTip(), QStringLiteral("Markup"));
    click(toolbar->replaceButton());
    EXPECT_TRUE(slideViewModel->isShowingImagePicker());
    // The pending block is the focused one already on the slide, not a new one.
    EXPECT_EQ(slideViewModel->pendingImageBlockId(), before.blocks[0].id());
}

TEST_F(ImageBlockToolbarTest, CropOpensTheSheetAndCancelChangesNothing)
{
    // The crop sheet loads its picture, so this test needs a real file where the others get by
    // with a bare path.
    const QString path = quarters(ImagePickerService::tempImagesDirectory() + QStringLiteral("/picture.png"));
    start({image(path)});
    focus(0);
    ImageBlockToolbar* toolbar = build();
    const Slide before = slide();
    click(toolbar->cropButton());
    ASSERT_TRUE(toolbar->isImageCropperShown());
    EXPECT_TRUE(isPresenting());
    CropImageView* sheet = toolbar->cropSheet();
    // The sheet is still loading when it opens; waiting makes this a cancel of a loaded picture.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->isLoading(); }, 5000));
    click(sheet->cancelButton());
    // The sheet may close after the click has returned, and presenting must have ended by then
    // too.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !toolbar->isImageCropperShown(); }, 10000));
    EXPECT_FALSE(isPresenting());
    EXPECT_EQ(slide(), before);
}

} // namespace

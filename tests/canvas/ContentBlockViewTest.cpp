/*
 * Checks how blocks on the slide canvas get their form, size, colours and layout, first through
 * the static rules alone and then through real views. The rule tests pass in plain layouts, slides
 * and a theme and compare the answers. The canvas tests call start with the blocks, then showAt
 * with a window size, and only then ask viewAt for views, since the geometry follows that size.
 * Slide edits are set through the presentation view model, and results are read from view
 * geometry, grabbed pixels or the shared picture cache. Animated, queued or decoded results need
 * settleFocus, a bounded wait, processEvents or awaitPictures first.
 */
#include "canvas/ContentBlockControlButton.h"
#include "canvas/ContentBlockRules.h"
#include "canvas/ContentBlockView.h"
#include "document/ImagePickerService.h"
#include "platform/NamedColors.h"
#include "platform/NamedImages.h"
#include "platform/Text.h"
#include "render/DecodedPictureCache.h"
#include "render/SlideImageSource.h"
#include "support/ShownPicturesWait.h"
#include "theme/Color.h"

#include "CanvasFixtures.h"

#include <QFile>
#include <QTest>

using namespace ovrin;
using namespace ovrin::test;

namespace {

// Only the last margin varies, because the arrangement cases turn on it: 54 goes with the side
// form and 0 with the stacked one.
CanvasLayout layoutOf(QSizeF available, double trailing)
{
    return CanvasLayout{available, {36, 0, 10, trailing}};
}

TEST(ContentBlockRules, FormAndArrangement)
{
    using Form = ContentBlockRules::Form;
    EXPECT_EQ(ContentBlockRules::form(BlockType::table, true), Form::tableEditing);
    EXPECT_EQ(ContentBlockRules::form(BlockType::quote, true), Form::textEditing);
    EXPECT_EQ(ContentBlockRules::form(BlockType::presenterNotes, true), Form::textEditing);
    // An image stays in its display form even with the flag set; only text and tables have an
    // editing form here. The images test below sees the same on a focused view.
    EXPECT_EQ(ContentBlockRules::form(BlockType::image, true), Form::display);
    EXPECT_EQ(ContentBlockRules::form(BlockType::h1, false), Form::display);
    EXPECT_EQ(ContentBlockRules::form(BlockType::table, false), Form::display);

    // The width 80 comes under both arrangements to show the floor: content is laid out at 100
    // when less is available, while 926 and 480 pass through unchanged.
    const struct {
        CanvasLayout layout;
        ContentBlockRules::Arrangement arrangement;
        double contentWidth;
    } cases[] = {
        {layoutOf({926, 684}, 54), ContentBlockRules::Arrangement::side, 926},
        {layoutOf({80, 100}, 54), ContentBlockRules::Arrangement::side, 100},
        {layoutOf({480, 184}, 0), ContentBlockRules::Arrangement::stacked, 480},
        {layoutOf({80, 100}, 0), ContentBlockRules::Arrangement::stacked, 100},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ContentBlockRules::arrangement(c.layout), c.arrangement);
        EXPECT_EQ(ContentBlockRules::contentWidth(c.layout), c.contentWidth);
    }
}

TEST(ContentBlockRules, ImageHeightAndRadiusFollowTheCanvasScale)
{
    const ImageBlock block = image(QString(), 400, 10);
    // Sizes scale from a slide 1920 wide: 960 gives 0.5, so a height of 400 becomes 200, and 420
    // gives 0.21875, so it becomes 87.5 although 784 points of height are free. The radius setting
    // of 10 comes out as a tenth of the scaled height, as in 125 and 12.5.
    const struct {
        QSizeF available;
        double height, radius;
    } cases[] = {{{960, 540}, 200, 20}, {{600, 338}, 125, 12.5}, {{1920, 1080}, 400, 40}, {{420, 784}, 87.5, 8.75}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(ContentBlockRules::imageHeight(block, layoutOf(c.available, 0)), c.height);
        EXPECT_DOUBLE_EQ(ContentBlockRules::imageCornerRadius(block, layoutOf(c.available, 0)), c.radius);
    }
}

TEST(ContentBlockRules, Colours)
{
    const Theme theme = probeTheme();
    // Each slide copies an earlier one and changes a single property, so a wrong colour points at
    // that property. The last carries both the alternative scheme and an override, to show which
    // of them wins.
    Slide light(QUuid::createUuid(), {});
    Slide dark = light;
    dark.overrideColor = rgb(0, 0, 0);
    Slide alternative = light;
    alternative.usesAltScheme = true;
    Slide overridden = alternative;
    overridden.overrideColor = rgb(250, 250, 250);

    EXPECT_EQ(ContentBlockRules::slideBackgroundColor(light, theme), QColor(255, 255, 255));
    EXPECT_EQ(ContentBlockRules::slideBackgroundColor(alternative, theme), QColor(20, 20, 40));
    EXPECT_EQ(ContentBlockRules::slideBackgroundColor(overridden, theme), QColor(250, 250, 250)) << "override first";
    // Contrast follows the background that results, whatever its source: the black override and
    // the alternative scheme's (20, 20, 40) both ask for white, the plain white slide for black.
    EXPECT_EQ(ContentBlockRules::contrastColor(dark, theme), QColor(Qt::white));
    EXPECT_EQ(ContentBlockRules::contrastColor(alternative, theme), QColor(Qt::white));
    EXPECT_EQ(ContentBlockRules::contrastColor(light, theme), QColor(Qt::black));
    // The placeholder is the contrast colour at 0.6 opacity: 0.6 * 255 = 153.
    EXPECT_EQ(ContentBlockRules::placeholderColor(dark, theme), QColor(255, 255, 255, 153));
    EXPECT_EQ(ContentBlockRules::placeholderColor(light, theme), QColor(0, 0, 0, 153));

    TextBlock body = textBlock(BlockType::body, QStringLiteral("x"));
    // The same body block is asked three times: the slide's scheme decides its colour, (200, 0, 0)
    // or (0, 200, 0), until the block has an override of its own, which then wins over the scheme.
    EXPECT_EQ(ContentBlockRules::blockTextColor(body, light, theme), QColor(200, 0, 0));
    EXPECT_EQ(ContentBlockRules::blockTextColor(body, alternative, theme), QColor(0, 200, 0));
    body.overrideColor = rgb(1, 2, 3);
    EXPECT_EQ(ContentBlockRules::blockTextColor(body, alternative, theme), QColor(1, 2, 3));
    TextBlock notes = textBlock(BlockType::presenterNotes, QStringLiteral("n"));
    notes.overrideColor = rgb(200, 0, 0);
    EXPECT_EQ(ContentBlockRules::blockTextColor(notes, dark, theme), QColor(255, 255, 255, 153))
        << "notes take the placeholder colour whatever their own";

    EXPECT_EQ(ContentBlockRules::tableColors(light, theme).secondaryFill, QColor(0, 0, 250));
    EXPECT_FALSE(ContentBlockRules::tableColors(alternative, theme).secondaryFill)
        << "the standard scheme's secondary fill never stands in";
    EXPECT_EQ(ContentBlockRules::tableColors(alternative, theme).emphasisFill, QColor(250, 250, 0));
}

using ContentBlocks = CanvasTest;

// Tests pick these blocks by position: title 0, body 1, table 2. The empty cell in the last table
// row is row 3, column 1 with the header as row 0, and the in-place edit test fills it, so keep
// the order and the shape.
QList<ContentBlock> threeBlocks()
{
    return {textBlock(BlockType::h1, QStringLiteral("Why small teams ship faster")),
            textBlock(BlockType::body, QStringLiteral("Fewer hand-offs, shorter feedback loops and one shared picture of "
                                                 "the goal. Every extra team adds a meeting.")),
            table({{QStringLiteral("Team"), QStringLiteral("Size"), QStringLiteral("Lead time")},
                   {QStringLiteral("Alpha"), QStringLiteral("4"), QStringLiteral("2 days")},
                   {QStringLiteral("Beta"), QStringLiteral("12"), QStringLiteral("9 days")},
                   {QStringLiteral("Gamma"), QString(), QStringLiteral("5 days")}})};
}

TEST_F(ContentBlocks, SideFormKeepsAnInvisibleControlColumn)
{
    start(threeBlocks(), Theme::defaultTheme());
    // Of the 1000 points 20 go to the margins, leaving a view of 980: 926 for the content and 54
    // for the control column, which keeps its room even while nothing is drawn in it.
    host->showAt({1000, 800});
    ContentBlockView* title = viewAt(0);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->arrangement(), ContentBlockRules::Arrangement::side);
    EXPECT_EQ(title->width(), 926 + 54);
    EXPECT_EQ(title->contentRect().width(), 926);
    EXPECT_EQ(title->controlsRect(), QRect(926, title->blockRect().top(), 54, title->blockRect().height()));
    EXPECT_FALSE(title->controlsAcceptClicks()) << "unfocused controls are invisible and click-through";
    saveSnapshot(host->canvas()->grab().toImage(), QStringLiteral("canvas-side-unfocused"));

    // A click on the block focuses it through the view model; the controls fade in.
    QTest::mouseClick(title, Qt::LeftButton, {}, title->contentRect().center());
    // The click goes to the view, yet both view models must name the same block, or the slide and
    // the presentation would disagree about the focus.
    EXPECT_EQ(slideViewModel->focusedContentBlockId(), title->contentBlock().id());
    EXPECT_EQ(presentationViewModel->focusedContentBlockId(), title->contentBlock().id());
    // The controls fade in, so the progress, the click check and the snapshot below need the
    // animation finished first.
    host->settleFocus();
    EXPECT_EQ(title->focusProgress(), 1);
    EXPECT_TRUE(title->controlsAcceptClicks());
    EXPECT_EQ(title->form(), ContentBlockRules::Form::textEditing) << "its editing form joins later";
    const QImage focused = snapshot(host->canvas(), QStringLiteral("canvas-side-focused"));
    // The tint: gray at 0.1 over the white slide.
    const QPoint inside = title->mapTo(host->canvas(), QPoint(title->contentRect().right() - 4, title->blockRect().top() + 3));
    // White reads 255 and a tint at 0.1 cannot take it below about 230, so the bound has to sit
    // this close to white.
    EXPECT_LT(focused.pixelColor(inside).red(), 250);
}

// A screen reader reads a painted text block by its name: a long text gives a name cut to a
// sane length.
TEST_F(ContentBlocks, ALongTextNamesItsBlockCut)
{
    QString words;
    // Each turn adds 33 characters, so the loop ends after 607 sentences with 20031 characters.
    while (words.size() < 20000)
        words += QStringLiteral("Every extra team adds a meeting. ");
    start({textBlock(BlockType::body, words)}, Theme::defaultTheme());
    host->showAt({1000, 800});
    // The painted child is looked up by its object name; renaming that object leaves a null here
    // and the assertion ends the test before the name is read.
    auto* display = viewAt(0)->findChild<QWidget*>(QStringLiteral("contentBlockDisplay"));
    ASSERT_TRUE(display);
    EXPECT_EQ(display->accessibleName(), text::elided(words));
}

// Heights are kept between layouts: an edit of the text or of a table must measure again.
TEST_F(ContentBlocks, RowsGrowWithTheirTextWhenEditedInPlace)
{
    start(threeBlocks(), Theme::defaultTheme());
    host->showAt({1000, 800});
    ContentBlockView* title = viewAt(0);
    ContentBlockView* grid = viewAt(2);
    // Both heights are taken before the edit, because the same view objects are measured again
    // after it.
    const int titleHeight = title->contentRect().height(), gridHeight = grid->contentRect().height();
    // A copy is edited, so nothing on the canvas changes until the whole slide is set through the
    // binding; the event loop must then run before the new heights can be read.
    Slide edited = slide();
    edited.blocks[0].textBlock()->content += QStringLiteral("\nand a second line\nand a third");
    TableBlock* table = edited.blocks[2].tableBlock();
    table->updateCell(3, 1, QStringLiteral("one\ntwo\nthree"));
    presentationViewModel->selectedSlideBinding().set(edited);
    QApplication::processEvents();
    EXPECT_EQ(viewAt(0), title) << "the same views, updated in place";
    EXPECT_GT(title->contentRect().height(), titleHeight);
    EXPECT_GT(grid->contentRect().height(), gridHeight);
    // The height the view has must be the one it asks for at its width; a height kept from before
    // the edit would make the two differ.
    EXPECT_EQ(title->height(), title->heightForWidth(title->width()));
}

// At 560 wide the view gets 540 and there is no side column. The controls go below the content
// instead, and cost height only while the block has the focus: 4 + 1 + 4 + 38 = 47.
TEST_F(ContentBlocks, StackedFormShowsTheControlRowOnlyWhileFocused)
{
    start(threeBlocks(), Theme::defaultTheme());
    host->showAt({560, 700});
    ContentBlockView* body = viewAt(1);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->arrangement(), ContentBlockRules::Arrangement::stacked);
    EXPECT_EQ(body->width(), 540);
    const int unfocusedHeight = body->height();
    EXPECT_EQ(body->blockRect().height(), body->contentRect().height());
    EXPECT_FALSE(body->controlsAcceptClicks());
    saveSnapshot(host->canvas()->grab().toImage(), QStringLiteral("canvas-stacked-unfocused"));

    // The focus is set through the view model without a click, so the row has to open from the
    // changed state alone.
    slideViewModel->focusBlock(body->contentBlock().id(), presentationViewModel.get());
    // The row opens with an animation: wait for its end, however long a loaded machine takes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return body->controlsAcceptClicks() && body->height() == unfocusedHeight + 4 + 1 + 4 + 38; }, 5000));
    // The wait above joins two conditions; checking them again one by one shows which of them
    // failed when it times out.
    EXPECT_TRUE(body->controlsAcceptClicks());
    EXPECT_EQ(body->height(), unfocusedHeight + 4 + 1 + 4 + 38) << "space, divider, space and the control row";
    // The row is inset by 8 on both sides, which leaves 524 of the 540.
    EXPECT_EQ(body->controlsRect().left(), 8);
    EXPECT_EQ(body->controlsRect().width(), 540 - 16);
    snapshot(host->canvas(), QStringLiteral("canvas-stacked-focused"));

    // Focusing another block takes the focus from this one. Its row closes with an animation too,
    // so the old height is waited for rather than read at once.
    slideViewModel->focusBlock(viewAt(0)->contentBlock().id(), presentationViewModel.get());
    EXPECT_TRUE(QTest::qWaitFor([&] { return body->height() == unfocusedHeight; }, 5000));
    EXPECT_EQ(body->height(), unfocusedHeight);
}

TEST_F(ContentBlocks, ImagesPlaceholdersAndResources)
{
    // This lookup is shared by every image source, so the end of the test clears it again to keep
    // it from reaching other tests.
    SlideImageSource::setNamedImages([](const QString& name) { return NamedImages::image(name, QSize(400, 400)); });
    const QString folder = ImagePickerService::tempImagesDirectory();
    const QString picture = quarters(folder + QStringLiteral("/quarters.png"));
    // The directory is deleted when this object goes out of scope, so it has to live as long as
    // the views that refer to it. The file in it is made the same way as the valid picture, so
    // only its location sets the two apart.
    QTemporaryDir elsewhere;
    const QString outside = quarters(elsewhere.filePath(QStringLiteral("outside.png")));
    start({image(QString(), 250, 10), image(folder + QStringLiteral("/missing.png"), 250), image(outside, 250),
           image(QStringLiteral("Ovrin_Monochrome"), 250), image(picture, 250, 10)},
          Theme::defaultTheme());
    host->showAt({1000, 1400});
    // Decoding runs off the GUI thread; without this wait the pixel samples below could be taken
    // before the picture has landed.
    ASSERT_TRUE(awaitPictures());
    EXPECT_EQ(viewAt(0)->placeholderText(), QStringLiteral("No image selected"));
    EXPECT_EQ(viewAt(1)->placeholderText(), QStringLiteral("Image not found"));
    EXPECT_EQ(viewAt(2)->placeholderText(), QStringLiteral("Image not found"))
        << "an absolute path outside the image folder is not opened";
    EXPECT_EQ(viewAt(3)->placeholderText(), std::nullopt) << "a resource image";
    EXPECT_EQ(viewAt(4)->placeholderText(), std::nullopt);

    // 1000 wide: available 926 x 1284, scale 926 / 1920.
    const double s = 926.0 / 1920;
    // 250 * 926 / 1920 is about 120.6, and 16 of padding makes 136.6; the tolerance of 1 allows
    // for rounding to whole pixels.
    EXPECT_NEAR(viewAt(4)->contentRect().height(), 250 * s + 16, 1);
    const QImage shot = snapshot(host->canvas(), QStringLiteral("canvas-images"));
    ContentBlockView* shown = viewAt(4);
    const QPoint centre = shown->mapTo(host->canvas(), shown->contentRect().center());
    // Half the shown height, about 60, equals a quarter of the shown width. Sampling at half of
    // that, 30 across and 20 up or down from the centre, lands well inside a coloured quarter and
    // away from the seams.
    const int quarterX = qRound(250 * s / 2); // the picture is twice as wide as high
    EXPECT_TRUE(near(shot.pixelColor(centre + QPoint(-quarterX / 2, -20)), QColor(220, 40, 40)));
    EXPECT_TRUE(near(shot.pixelColor(centre + QPoint(quarterX / 2, 20)), QColor(240, 200, 40)));

    // A focused image keeps its display form and gets the tint and the controls.
    slideViewModel->focusBlock(shown->contentBlock().id(), presentationViewModel.get());
    host->settleFocus();
    EXPECT_EQ(shown->form(), ContentBlockRules::Form::display);
    EXPECT_TRUE(shown->controlsAcceptClicks());
    EXPECT_EQ(shown->controlButton()->geometry().top(), 6) << "the room below is the height handle's";
    SlideImageSource::setNamedImages({});
}

// Large pictures shown small: the canvas is built at once with a quiet fill where each goes, the
// pictures are decoded off the GUI thread, and each lands at the size it is shown.
TEST_F(ContentBlocks, LargePicturesLandAfterTheCanvasShowsAtTheSizeShown)
{
    const QString folder = ImagePickerService::tempImagesDirectory();
    // One byte per pixel and a single palette entry keep the source cheap to build; filling with
    // index 0 makes every pixel that red.
    QImage large(4000, 4000, QImage::Format_Indexed8);
    large.setColorTable({qRgb(220, 40, 40)});
    large.fill(0);
    const QString first = folder + QStringLiteral("/large-0.png");
    ASSERT_TRUE(large.save(first));
    QList<ContentBlock> blocks{image(first, 60)};
    for (int i = 1; i < 6; ++i) {
        const QString path = folder + QStringLiteral("/large-%1.png").arg(i);
        // QFile::copy does not overwrite, so a file of this name left in the folder fails the test
        // here.
        ASSERT_TRUE(QFile::copy(first, path));
        blocks.append(image(path, 60));
    }
    // Decodes still under way would add to the shared cache after the reading below and be counted
    // against this test, so they are let finish first.
    ASSERT_TRUE(awaitPictures());
    const qsizetype keptBefore = DecodedPictureCache::shared().usedBytes();
    start(blocks, Theme::defaultTheme());
    host->showAt({1000, 1400});
    // Each call takes a fresh grab and samples the centre of every view, so the same function
    // serves before and after the pictures land.
    const auto centres = [&] {
        const QImage shot = host->canvas()->grab().toImage();
        QList<QColor> colours;
        for (int i = 0; i < blocks.size(); ++i) {
            ContentBlockView* view = viewAt(i);
            colours.append(shot.pixelColor(view->mapTo(host->canvas(), view->contentRect().center())));
        }
        return colours;
    };
    for (const QColor& colour : centres())
        EXPECT_FALSE(near(colour, QColor(220, 40, 40))) << "no picture is decoded while the canvas is built";
    ASSERT_TRUE(awaitPictures());
    for (const QColor& colour : centres())
        EXPECT_TRUE(near(colour, QColor(220, 40, 40))) << colour.name().toStdString();
    // Six pictures of 64 MB each when whole; about 40 pixels tall on the canvas.
    EXPECT_LT(DecodedPictureCache::shared().usedBytes() - keptBefore, 6 * 64 * 64 * 4);
}

TEST_F(ContentBlocks, FollowTheThemeAndTheSlideInPlace)
{
    TextBlock notes = textBlock(BlockType::presenterNotes, QStringLiteral("Pause here."));
    notes.overrideColor = rgb(200, 0, 0);
    start({textBlock(BlockType::h2, QStringLiteral("Title")), notes});
    host->showAt({1000, 800});
    ContentBlockView* title = viewAt(0);
    ContentBlockControlButton* button = title->controlButton();
    EXPECT_EQ(button->contrastColor(), QColor(Qt::black));

    Slide dark = slide();
    dark.overrideColor = rgb(10, 10, 10);
    presentationViewModel->selectedSlideBinding().set(dark);
    // No events are processed after the slide is set, so the view, its button and the card must
    // have taken the new colours by the time set returns.
    EXPECT_EQ(viewAt(0), title) << "the same view, updated in place";
    EXPECT_EQ(title->controlButton(), button);
    EXPECT_EQ(button->contrastColor(), QColor(Qt::white));
    EXPECT_EQ(host->card()->backgroundColor(), QColor(10, 10, 10));
    const QImage shot = snapshot(host->canvas(), QStringLiteral("canvas-dark-notes"));
    // The notes are drawn in white at 0.6 over the dark slide, whatever their own colour.
    ContentBlockView* notesView = viewAt(1);
    const QRect textArea = notesView->contentRect().adjusted(24, 8, -24, -8);
    // White at 0.6 over (10, 10, 10) gives about 157 in each channel, which counts as light; the
    // block's own (200, 0, 0) would count as reddish. The light count is needed as well, since an
    // area with no text at all would also have no reddish pixels.
    int reddish = 0, light = 0;
    for (int y = textArea.top(); y <= textArea.bottom(); ++y) {
        for (int x = textArea.left(); x < textArea.left() + 150; ++x) {
            const QColor c = shot.pixelColor(notesView->mapTo(host->canvas(), QPoint(x, y)));
            reddish += c.red() > c.green() + 60 ? 1 : 0;
            light += c.green() > 120 ? 1 : 0;
        }
    }
    EXPECT_EQ(reddish, 0);
    EXPECT_GT(light, 20);
}

TEST_F(ContentBlocks, DropIndicatorPushesTheBlockDown)
{
    start(threeBlocks());
    host->showAt({1000, 800});
    ContentBlockView* body = viewAt(1);
    const int height = body->height();
    body->setDropTarget(true);
    QApplication::processEvents();
    // The indicator adds its 40 to the view's height instead of covering the block.
    EXPECT_EQ(body->height(), height + 40);
    // It spans the full 980 of the view, controls included, less 12 on each side.
    EXPECT_EQ(body->dropIndicatorRect(), QRect(12, 0, 926 + 54 - 24, 40));
    // The content is centred in the block's height, and the block itself now starts 40 lower.
    EXPECT_EQ(body->contentRect().top(), 40 + (body->blockRect().height() - body->contentRect().height()) / 2);
    snapshot(host->canvas(), QStringLiteral("canvas-drop-indicator"));
    body->setDropTarget(false);
    QApplication::processEvents();
    EXPECT_EQ(body->height(), height);
}

} // namespace

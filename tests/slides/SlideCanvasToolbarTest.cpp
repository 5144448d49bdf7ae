/*
 * Tests the canvas toolbar, which shows a toolbar to suit the focused block of the slide shown and
 * also runs the image picker. The choice is tested first as a plain function, then through the
 * widget as the focus and the selected slide change. For a pick, a button raises a flag and sets a
 * pending block id in the slide view model; the bar answers by calling its picker with a
 * completion. That completion fills the pending block, or ends the pick with an error line. The
 * fixture's picker only stores the completion, so a test decides when and how the pick ends.
 */
#include "slides/DefaultToolbar.h"
#include "slides/ImageBlockToolbar.h"
#include "slides/SlideCanvasToolbar.h"
#include "slides/TableBlockToolbar.h"
#include "slides/TextBlockToolbar.h"
#include "slides/ToolbarButton.h"
#include "slides/ToolbarInsertButton.h"
#include "slides/ToolbarTextStyleButton.h"
#include "document/ImagePickerService.h"
#include "editor/UndoRedoManager.h"
#include "document/OvrnFileManager.h"
#include "document/PresentationDocument.h"
#include "model/StoredContent.h"
#include "support/Await.h"
#include "support/CapturedOutput.h"

#include "ToolbarFixtures.h"
#include "support/PostedWork.h"

#include <QScrollBar>
#include <QTemporaryDir>

using namespace ovrin;
using namespace ovrin::test;

namespace {

using Kind = SlideCanvasToolbar::Kind;

// kindFor() needs only a slide and an optional id, so no window or view model is set up here.
TEST(SlideCanvasToolbarChoice, ByTheFocusedBlock)
{
    Slide slide(QUuid::createUuid(), {textBlock(BlockType::h1, "t"), textBlock(BlockType::quote, "q"),
                                      textBlock(BlockType::presenterNotes, "n"), image("/a.png"), table({{"x"}})});
    // An id found on no block of the slide counts as no focus, as happens when the focus stays on
    // another slide's block. Quotes and presenter notes count as text.
    const struct {
        std::optional<QUuid> focus;
        Kind kind;
    } cases[] = {
        {std::nullopt, Kind::slide},
        {QUuid::createUuid(), Kind::slide},
        {slide.blocks[0].id(), Kind::text},
        {slide.blocks[1].id(), Kind::text},
        {slide.blocks[2].id(), Kind::text},
        {slide.blocks[3].id(), Kind::image},
        {slide.blocks[4].id(), Kind::table},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SlideCanvasToolbar::kindFor(slide, c.focus), c.kind);
    for (BlockType type : {BlockType::h2, BlockType::h3, BlockType::body}) {
        Slide one(QUuid::createUuid(), {textBlock(type, "x")});
        EXPECT_EQ(SlideCanvasToolbar::kindFor(one, one.blocks[0].id()), Kind::text);
    }
}

class SlideCanvasToolbarTest : public ToolbarTest {
protected:
    SlideCanvasToolbar* build()
    {
        auto* toolbar = new SlideCanvasToolbar(environment(), [] {});
        // Stands in for the file chooser. Nothing opens, and the pick stays pending until the test
        // calls the completion, so time can pass or the block can go in between.
        toolbar->setImagePicker([this](QWidget* parent, ImagePickerService::PickCompletion completion) {
            pickerParents.append(parent);
            this->completion = std::move(completion);
        });
        toolbar->setMinimumWidth(1300);
        return place(toolbar);
    }

    QList<QWidget*> pickerParents;
    // Empty until the bar calls the picker, so tests use it as a bool to see whether a pick has
    // started.
    ImagePickerService::PickCompletion completion;
};

TEST_F(SlideCanvasToolbarTest, KeepsItsToolbarWithinAKindAndDropsItAcross)
{
    start({textBlock(BlockType::h1, "one"), textBlock(BlockType::body, "two"), table({{"a"}})});
    SlideCanvasToolbar* bar = build();
    EXPECT_EQ(bar->height(), 42);
    EXPECT_EQ(bar->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    auto* slideToolbar = qobject_cast<DefaultToolbar*>(bar->toolbar());
    ASSERT_TRUE(slideToolbar);
    // Opened so that the last check can tell a new toolbar, which starts collapsed, from this one.
    slideToolbar->setInsertToggled(true);

    focus(0);
    auto* text = qobject_cast<TextBlockToolbar*>(bar->toolbar());
    ASSERT_TRUE(text);
    // The open popover has to survive the move from the h1 to the body block, and to go when the
    // table takes the focus.
    text->styleButton()->setPopoverShown(true);
    focus(1);
    EXPECT_EQ(bar->toolbar(), text) << "same kind: same toolbar";
    EXPECT_TRUE(text->styleButton()->isPopoverShown());
    EXPECT_EQ(text->styleButton()->currentStyleName(), QStringLiteral("Body"));

    focus(2);
    ASSERT_TRUE(qobject_cast<TableBlockToolbar*>(bar->toolbar()));
    // The dropped toolbar's popover may close only as queued events run.
    QApplication::processEvents();
    EXPECT_FALSE(isPresenting()) << "the dropped toolbar's popover closed with it";

    slideViewModel->setFocusedContentBlockId(std::nullopt);
    auto* again = qobject_cast<DefaultToolbar*>(bar->toolbar());
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->isInsertToggled()) << "a new default toolbar starts collapsed";
}

// Another slide shown with an image still focused on the first: that slide holds no focused
// block, so it gets the slide's own toolbar, following the slide shown; back on the first,
// the image's toolbar returns.
TEST_F(SlideCanvasToolbarTest, FollowsTheSlideShown)
{
    start({image("/a.png")});
    presentationViewModel->addSlideAfterSelected();
    // Adding a slide selects it, so the selection goes back to the first, which holds the image.
    presentationViewModel->setSelectedSlideIndex(0);
    SlideCanvasToolbar* bar = build();
    focus(0);
    ASSERT_TRUE(qobject_cast<ImageBlockToolbar*>(bar->toolbar()));

    presentationViewModel->setSelectedSlideIndex(1);
    auto* second = qobject_cast<DefaultToolbar*>(bar->toolbar());
    ASSERT_TRUE(second);
    presentationViewModel->setSelectedSlideIndex(0);
    EXPECT_TRUE(qobject_cast<ImageBlockToolbar*>(bar->toolbar()));

    // The slide's own toolbar shows the arrangement of the slide shown.
    slideViewModel->setFocusedContentBlockId(std::nullopt);
    Presentation p = presentationViewModel->presentation();
    p.arc.sections[0].blocks[0].slides[1].contentArrangement = ContentArrangement::bottom;
    presentationViewModel->setPresentation(p);
    auto* own = qobject_cast<DefaultToolbar*>(bar->toolbar());
    ASSERT_TRUE(own);
    // The first slide is still the one shown, so the change made to the second must not light the
    // button yet.
    EXPECT_FALSE(own->arrangementButton(ContentArrangement::bottom)->isActive());
    presentationViewModel->setSelectedSlideIndex(1);
    // Read through the pointer taken before the switch: the toolbar is kept and updated, not built
    // anew.
    EXPECT_TRUE(own->arrangementButton(ContentArrangement::bottom)->isActive());
}

TEST_F(SlideCanvasToolbarTest, CancelledPickAfterImageRemovesTheEmptyBlockAndLeavesNothingToSave)
{
    // Set before start(), so that undo bursts go by this clock and end through advance() instead
    // of real waiting.
    manualClock.emplace();
    start({textBlock(BlockType::h1, "one")});
    // The presentation as a document read from its file.
    QTemporaryDir folder;
    const QUrl url = QUrl::fromLocalFile(folder.filePath(QStringLiteral("talk.ovrn")));
    // Saved and read back, so that the document begins equal to its file and any trace left by the
    // cancelled pick shows as an unsaved change.
    OvrnFileManager::savePresentation(presentationViewModel->presentation(), url);
    const PresentationDocument::Pointer document = await(PresentationDocument::load(url));
    presentationViewModel->attachDocument(*document);
    SlideCanvasToolbar* bar = build();
    auto* slideToolbar = qobject_cast<DefaultToolbar*>(bar->toolbar());
    slideToolbar->setInsertToggled(true);
    click(slideToolbar->imageButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(completion); }, 2000)) << "the picker starts at once";
    // One call only, with the whole window as the chooser's parent and not the bar.
    EXPECT_EQ(pickerParents, (QList<QWidget*>{bar->window()}));
    // The new empty block is focused straight away, so the image toolbar is up while the pick is
    // still pending.
    EXPECT_TRUE(qobject_cast<ImageBlockToolbar*>(bar->toolbar()));
    ASSERT_EQ(slide().blocks.size(), 2);
    // The insertion can be undone for now; the cancel has to take this step back as well, as the
    // last check shows.
    EXPECT_TRUE(presentationViewModel->canUndo());

    // The panel stays open longer than an edit's burst lasts.
    manualClock->advance(10 * UndoRedoManager::debounceInterval);
    CapturedOutput output;
    const ImagePickerError cancelled(ImagePickerError::Kind::userCancelled);
    // A failed pick passes an empty URL and an error. A successful one passes the URL and a null
    // pointer.
    completion({}, &cancelled);
    // Goes past any burst the removal might have opened, so a step recorded late would still be
    // seen below.
    manualClock->advance(10 * UndoRedoManager::debounceInterval);
    EXPECT_TRUE(output.lines().contains(QStringLiteral("[SlideCanvasToolbar] Image picker error: userCancelled")));
    EXPECT_EQ(slide().blocks.size(), 1);
    EXPECT_FALSE(slideViewModel->focusedContentBlockId());
    EXPECT_FALSE(slideViewModel->isShowingImagePicker());
    EXPECT_TRUE(qobject_cast<DefaultToolbar*>(bar->toolbar()));
    // Nothing changed: nothing to save, nothing to undo.
    EXPECT_FALSE(document->isDirty());
    EXPECT_TRUE(sameStoredContent(document->presentation(), OvrnFileManager::loadPresentation(url)));
    EXPECT_FALSE(presentationViewModel->canUndo());
}

TEST_F(SlideCanvasToolbarTest, APickFillsThePendingBlockAndIsUndoneWithIt)
{
    manualClock.emplace();
    start({textBlock(BlockType::h1, "one")});
    const Slide before = slide();
    SlideCanvasToolbar* bar = build();
    auto* slideToolbar = qobject_cast<DefaultToolbar*>(bar->toolbar());
    slideToolbar->setInsertToggled(true);
    click(slideToolbar->imageButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(completion); }, 10000));
    const QUrl copy = ImagePickerService::copyImageToTemp(
        QUrl::fromLocalFile(quarters(ImagePickerService::tempImagesDirectory() + QStringLiteral("/source.png"))));
    // Ten intervals on, the burst of the insertion is over, yet the picture must still join the
    // placeholder's undo step.
    manualClock->advance(10 * UndoRedoManager::debounceInterval);
    completion(copy, nullptr);
    EXPECT_EQ(slide().blocks[1].imageBlock()->imagePath, copy.toLocalFile());
    EXPECT_FALSE(slideViewModel->isShowingImagePicker());
    EXPECT_TRUE(qobject_cast<ImageBlockToolbar*>(bar->toolbar()));
    snapshot(bar, QStringLiteral("slides-canvas-toolbar-image"));

    // One undo takes the picture away with its placeholder; the next edit is a step of its own.
    manualClock->advance(10 * UndoRedoManager::debounceInterval);
    presentationViewModel->undo();
    EXPECT_EQ(slide(), before);
    presentationViewModel->redo();
    EXPECT_EQ(slide().blocks[1].imageBlock()->imagePath, copy.toLocalFile());
    // A burst left open here would let the next edit merge into the step just redone.
    EXPECT_FALSE(presentationViewModel->undoManager().isInBurst());
}

TEST_F(SlideCanvasToolbarTest, ReplaceThenCancelKeepsTheImage)
{
    start({image(QStringLiteral("/old.png"))});
    focus(0);
    SlideCanvasToolbar* bar = build();
    auto* imageToolbar = qobject_cast<ImageBlockToolbar*>(bar->toolbar());
    ASSERT_TRUE(imageToolbar);
    const Slide before = slide();
    click(imageToolbar->replaceButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(completion); }, 10000));
    CapturedOutput output;
    const ImagePickerError cancelled(ImagePickerError::Kind::userCancelled);
    completion({}, &cancelled);
    // Unlike a block inserted for the pick, this one was there with its picture before, so a
    // cancel must neither remove it nor take its focus.
    EXPECT_EQ(slide(), before);
    EXPECT_EQ(slideViewModel->focusedContentBlockId(), before.blocks[0].id());
    EXPECT_FALSE(slideViewModel->isShowingImagePicker());
}

TEST_F(SlideCanvasToolbarTest, APickForABlockNoLongerOnTheSlideWritesNothing)
{
    start({textBlock(BlockType::h1, "one")});
    SlideCanvasToolbar* bar = build();
    qobject_cast<DefaultToolbar*>(bar->toolbar())->setInsertToggled(true);
    click(qobject_cast<DefaultToolbar*>(bar->toolbar())->imageButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(completion); }, 10000));
    // The block goes while the panel is open.
    Slide changed = slide();
    // removeBlock() edits the copy it is given; the presentation changes only when the binding
    // writes that copy back.
    slideViewModel->removeBlock(changed, changed.blocks[1].id());
    presentationViewModel->selectedSlideBinding().set(changed);
    CapturedOutput output;
    // A pick that succeeds, but with no block left to take it. It has to end as an error and must
    // not add a block or touch another one.
    completion(QUrl::fromLocalFile(QStringLiteral("/tmp/x.png")), nullptr);
    EXPECT_TRUE(output.lines().contains(QStringLiteral("[SlideCanvasToolbar] Image picker error: pendingBlockMissing")));
    EXPECT_EQ(slide(), changed);
    EXPECT_FALSE(slideViewModel->isShowingImagePicker());
    // The flag and the pending id are both cleared, so nothing of this request is left for the
    // next pick.
    EXPECT_FALSE(slideViewModel->pendingImageBlockId());
}

TEST_F(SlideCanvasToolbarTest, TheFlagBeforeTheToolbarIsNotFollowed)
{
    start({image(QStringLiteral("/old.png"))});
    focus(0);
    // Raised before the bar exists. The bar answers a change of the flag, not a value it finds
    // already set when it is built.
    slideViewModel->replaceFocusedImage();
    build();
    // A picker call may wait in the queue, so the queue is run before the completion is taken as
    // never given.
    ASSERT_TRUE(test::handlePostedWork());
    EXPECT_FALSE(completion);
}

} // namespace

namespace {

// Without a panel to show, the picking ends as a failed one: no empty block is left behind.
TEST_F(SlideCanvasToolbarTest, NoPanelEndsThePickingAsAFailure)
{
    start({textBlock(BlockType::h1, "one")});
    SlideCanvasToolbar* bar = build();
    // Replaces the picker that build() installed. The exception has to be caught by the bar and
    // end the pick as a failed completion does, with its text in the error line.
    bar->setImagePicker([](QWidget*, ImagePickerService::PickCompletion) {
        throw Error(QStringLiteral("No image file chooser is installed"));
    });
    auto* slideToolbar = qobject_cast<DefaultToolbar*>(bar->toolbar());
    slideToolbar->setInsertToggled(true);
    QStringList lines;
    {
        CapturedOutput output;
        click(slideToolbar->imageButton());
        // Run while the output is still captured, since the picker may be called, and throw, only
        // from queued work.
        ASSERT_TRUE(test::handlePostedWork());
        lines = output.lines();
    }
    EXPECT_TRUE(lines.contains(
        QStringLiteral("[SlideCanvasToolbar] Image picker error: No image file chooser is installed")));
    EXPECT_EQ(slide().blocks.size(), 1);
    EXPECT_FALSE(slideViewModel->isShowingImagePicker());
    EXPECT_TRUE(qobject_cast<DefaultToolbar*>(bar->toolbar()));
}

} // namespace

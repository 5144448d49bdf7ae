/*
 * Drives the slide's own toolbar with clicks and checks what comes of them: a posted mode switch,
 * appended blocks, an arrangement, a colour, a delete callback, a table. The tests call start()
 * with the slide's blocks first and build() after it, then read the outcome back through slide(),
 * the slide view model or the toolbar's own state. Popovers also have to report themselves as
 * presenting while they are open. Where one test runs several cases, it drops the window between
 * them and starts again.
 */
#include "slides/DefaultToolbar.h"
#include "slides/TableInsertButton.h"
#include "slides/ToolbarButton.h"
#include "slides/ToolbarColorButton.h"
#include "slides/ToolbarDeleteButton.h"
#include "slides/ToolbarInsertButton.h"
#include "platform/HapticFeedback.h"
#include "platform/NotificationCenter.h"
#include "platform/Notifications.h"
#include "ui/CircleColorButton.h"
#include "ui/FocusIndicator.h"

#include "ToolbarFixtures.h"
#include "support/PostedWork.h"

using namespace ovrin;
using namespace ovrin::test;

namespace {

class DefaultToolbarTest : public ToolbarTest {
protected:
    // place() hands the toolbar back, so tests can reach its buttons directly. The default action
    // does nothing; only the test that counts deletes passes one of its own.
    DefaultToolbar* build(std::function<void()> deleteSlide = [] {})
    {
        return place(new DefaultToolbar(environment(), std::move(deleteSlide)));
    }
};

TEST_F(DefaultToolbarTest, ArcPostsTheSwitchAndSlidesPostsNothing)
{
    start({textBlock(BlockType::h1, QStringLiteral("Hello"))});
    DefaultToolbar* toolbar = build();
    QList<QVariantMap> posts;
    QObject observer;
    NotificationCenter::shared().observe(Notifications::switchEditorMode, &observer,
                                         [&](const QVariantMap& info) { posts.append(info); });
    QList<HapticFeedback::Pattern> haptics;
    HapticFeedback::setRecorderForTesting([&](HapticFeedback::Pattern p) { haptics.append(p); });

    EXPECT_TRUE(toolbar->slidesButton()->isActive());
    EXPECT_FALSE(toolbar->arcButton()->isActive());
    const Slide before = slide();
    click(toolbar->slidesButton());
    // The post of the Arc click below is waited for, so a post may come after its click returns.
    // Running the queued work first keeps the empty list from merely meaning that the check came
    // too early.
    ASSERT_TRUE(test::handlePostedWork());
    EXPECT_TRUE(posts.isEmpty());
    click(toolbar->arcButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return posts.size() == 1; }, 10000));
    EXPECT_EQ(Notifications::payloadValue<QUuid>(posts[0], Notifications::documentIdKey), presentationViewModel->documentId());
    // Two clicks, two patterns: the click on the Slides button, already active, is felt too
    // although it posts nothing.
    EXPECT_EQ(haptics.size(), 2);
    EXPECT_EQ(slide(), before);
    // The recorder writes to the local list by reference, so it must not outlive this test.
    HapticFeedback::setRecorderForTesting({});
}

TEST_F(DefaultToolbarTest, InsertRowCollapsesAndExpands)
{
    start({textBlock(BlockType::h1, QStringLiteral("Hello"))});
    DefaultToolbar* toolbar = build();
    // Adds 1 for a visible item and 0 for a hidden one. isVisible() is also false below a hidden
    // ancestor, so the count means something only while the window is shown.
    const auto shown = [&] {
        int count = 0;
        for (QWidget* item : toolbar->insertItems())
            count += item->isVisible();
        return count;
    };
    EXPECT_EQ(toolbar->insertToggle()->iconName(), QStringLiteral("plus"));
    EXPECT_EQ(shown(), 0);
    snapshot(window.get(), QStringLiteral("slides-default-toolbar"));
    click(toolbar->insertToggle());
    EXPECT_EQ(toolbar->insertToggle()->iconName(), QStringLiteral("xmark"));
    EXPECT_EQ(shown(), 3);
    // Read straight after the click, before the wait for the row to open fully, as the base for
    // the growth check.
    const int collapsedWidth = toolbar->width();
    ASSERT_TRUE(QTest::qWaitFor([&] { return toolbar->insertRowOpening() == 1; }, 10000));
    // The last step of the opening can leave a layout request in the queue, and the width is
    // settled only once that has run.
    QApplication::processEvents();
    EXPECT_GT(toolbar->width(), collapsedWidth + 200) << "the section grows with the row";
    EXPECT_TRUE(toolbar->textButton()->isVisible() && toolbar->notesButton()->isVisible());
    EXPECT_EQ(toolbar->tableButton()->text(), QStringLiteral("Table"));
    snapshot(window.get(), QStringLiteral("slides-default-toolbar-expanded"));
    click(toolbar->insertToggle());
    EXPECT_EQ(toolbar->insertToggle()->iconName(), QStringLiteral("plus"));
    // The icon is back at once, but the items may stay visible until the row has closed, hence the
    // wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == 0; }, 10000));
}

TEST_F(DefaultToolbarTest, InsertButtonsAppendFocusedBlocks)
{
    const struct {
        const char* name;
        BlockType type;
    } cases[] = {{"insertTextButton", BlockType::body}, {"insertNotesButton", BlockType::presenterNotes},
                 {"insertImageButton", BlockType::image}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start({textBlock(BlockType::h1, QStringLiteral("Hello"))});
        DefaultToolbar* toolbar = build();
        // The insert buttons are hidden while the row is collapsed, so it is opened before one is
        // clicked.
        toolbar->setInsertToggled(true);
        click(toolbar->findChild<QAbstractButton*>(QString::fromLatin1(c.name)));
        ASSERT_EQ(slide().blocks.size(), 2);
        const ContentBlock added = slide().blocks[1];
        EXPECT_EQ(added.type(), c.type);
        EXPECT_EQ(slideViewModel->focusedContentBlockId(), added.id());
        // An image block starts without a path, and the pending id ties the coming pick to it.
        // Text and notes blocks are marked as newly created instead.
        if (c.type == BlockType::image) {
            EXPECT_TRUE(added.imageBlock()->imagePath.isEmpty());
            EXPECT_TRUE(slideViewModel->isShowingImagePicker());
            EXPECT_EQ(slideViewModel->pendingImageBlockId(), added.id());
        } else {
            EXPECT_EQ(slideViewModel->newlyCreatedBlockId(), added.id());
        }
        // Dropped before the next start(), so no toolbar of this case is left when the next one is
        // built.
        window.reset();
    }
}

TEST_F(DefaultToolbarTest, ExactlyOneArrangementIsActiveAndAClickWritesIt)
{
    start({textBlock(BlockType::h1, QStringLiteral("Hello"))});
    DefaultToolbar* toolbar = build();
    // The choices follow one another on the same toolbar, so a button that stayed active after
    // another was chosen would be caught.
    for (ContentArrangement chosen : ContentArrangement::allCases()) {
        click(toolbar->arrangementButton(chosen));
        EXPECT_EQ(slide().contentArrangement, chosen);
        for (ContentArrangement other : ContentArrangement::allCases())
            EXPECT_EQ(toolbar->arrangementButton(other)->isActive(), other == chosen);
    }
}

TEST_F(DefaultToolbarTest, ColourButtonShowsTheSlideColourAndAPickWritesIt)
{
    const Theme theme = probeTheme();
    // An override comes first, then the flag picks between the theme's two backgrounds. The last
    // row sets both, and 10, 120, 30 wins over the alternative background.
    const struct {
        std::optional<RGBColor> overrideColor;
        bool alternative;
        QColor shown;
    } cases[] = {
        {{}, false, theme.backgroundColor.color()},
        {{}, true, theme.altBackgroundColor.color()},
        {rgb(10, 120, 30), true, rgb(10, 120, 30).color()},
    };
    for (const auto& c : cases) {
        start({textBlock(BlockType::h1, QStringLiteral("Hello"))}, theme, c.overrideColor, c.alternative);
        DefaultToolbar* toolbar = build();
        EXPECT_EQ(toolbar->colorButton()->tintColor(), c.shown);
        EXPECT_TRUE(toolbar->colorButton()->isActive());
        window.reset();
    }

    start({textBlock(BlockType::h1, QStringLiteral("Hello"))}, theme);
    DefaultToolbar* toolbar = build();
    click(toolbar->colorButton());
    ASSERT_TRUE(toolbar->colorButton()->isPickerShown());
    EXPECT_TRUE(isPresenting());
    snapshot(toolbar->colorButton()->popover(), QStringLiteral("slides-slide-color-popover"));
    CircleColorButton* swatch = toolbar->colorButton()->picker()->swatches().last();
    click(swatch);
    ASSERT_TRUE(slide().overrideColor.has_value());
    // The swatch's colour goes through RGBColor as the stored one did, so rounding in that
    // conversion cannot make the two differ.
    EXPECT_EQ(slide().overrideColor->color(), RGBColor::fromColor(swatch->item())->color());
    EXPECT_EQ(toolbar->colorButton()->tintColor(), slide().overrideColor->color());
    toolbar->colorButton()->popover()->close();
    EXPECT_FALSE(isPresenting());
}

TEST_F(DefaultToolbarTest, DeleteSlideRunsTheGivenAction)
{
    start({textBlock(BlockType::h1, QStringLiteral("Hello"))});
    int deletes = 0;
    DefaultToolbar* toolbar = build([&] { ++deletes; });
    EXPECT_TRUE(toolbar->deleteSlideButton()->isEnabled());
    click(toolbar->deleteSlideButton());
    EXPECT_EQ(deletes, 1);
    // The button only runs the action it was given; the slide itself keeps its block.
    EXPECT_EQ(slide().blocks.size(), 1);
}

TEST_F(DefaultToolbarTest, TablePickerInsertsAFocusedTable)
{
    start({textBlock(BlockType::h1, QStringLiteral("Hello"))});
    DefaultToolbar* toolbar = build();
    toolbar->setInsertToggled(true);
    click(toolbar->tableButton());
    ASSERT_TRUE(toolbar->tableButton()->isSizePickerShown());
    EXPECT_TRUE(isPresenting());
    snapshot(toolbar->tableButton()->popover(), QStringLiteral("slides-table-size-popover"));
    TableSizePicker* picker = toolbar->tableButton()->picker();
    // Cells count from zero: row 1, column 4 asks for 2 rows and 5 columns.
    const QPoint cell = picker->cellRect(1, 4).center().toPoint();
    QTest::mouseClick(picker, Qt::LeftButton, {}, cell);
    // Kept in a named copy because the table pointer below points into its blocks.
    const Slide inserted = slide();
    ASSERT_EQ(inserted.blocks.size(), 2);
    const TableBlock* table = inserted.blocks[1].tableBlock();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->rows.size(), 2);
    EXPECT_EQ(table->columnCount, 5);
    // Row 0 is the header, numbered from 1: k = 0 reads "Header 1" and k = 4 reads "Header 5". Row
    // 1 starts empty.
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(table->rows[0][k].content, QStringLiteral("Header %1").arg(k + 1));
        EXPECT_TRUE(table->rows[1][k].content.isEmpty());
    }
    EXPECT_EQ(slideViewModel->focusedContentBlockId(), table->id);
    // Picking a size closes the popover by itself, and the presenting state ends with it.
    EXPECT_FALSE(toolbar->tableButton()->isSizePickerShown());
    EXPECT_FALSE(isPresenting());
}

// The size picker of a popover the mouse opened holds the keys without a ring; the first arrow
// or Tab on it puts the keys in use, and the ring goes round it, though Tab stays on it.
TEST_F(DefaultToolbarTest, TheSizePickerTheMouseOpenedShowsTheRingOnceTheKeysAreUsed)
{
    start({textBlock(BlockType::h1, QStringLiteral("Hello"))});
    DefaultToolbar* toolbar = build();
    toolbar->setInsertToggled(true);
    // Each key gets its own opening by the mouse, so no round inherits the ring of the one before.
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Tab}) {
        SCOPED_TRACE(key);
        click(toolbar->tableButton());
        ASSERT_TRUE(toolbar->tableButton()->isSizePickerShown());
        TableSizePicker* picker = toolbar->tableButton()->picker();
        // Without this wait the check for no ring could pass just because the picker did not have
        // the keys yet.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == picker; }, 5000));
        QCoreApplication::processEvents();
        EXPECT_EQ(FocusIndicator::ringedWidget(), nullptr) << "no ring while only the mouse was used";
        QTest::keyClick(picker, key);
        EXPECT_EQ(QApplication::focusWidget(), picker);
        EXPECT_TRUE(QTest::qWaitFor([&] { return FocusIndicator::ringedWidget() == picker; }, 2000));
        toolbar->tableButton()->popover()->close();
        QCoreApplication::processEvents();
    }
}

} // namespace

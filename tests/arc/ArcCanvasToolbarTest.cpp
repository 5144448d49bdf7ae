/*
 * Checks the two toolbars of the arc canvas by building each one on its own, outside the canvas,
 * then reading its buttons and clicking them. For the length of a test the fixture listens for the
 * editor-mode notification and keeps the payloads that arrive, so a click that posts can be told
 * from one that only plays haptics. The model, the document and the recorded haptics are inherited
 * from the shared arc fixture.
 */
#include "ArcFixture.h"

#include "arc/ArcCanvasToolbar.h"
#include "arc/ArcDraftingToolbar.h"
#include "arc/StoryColors.h"
#include "platform/NamedColors.h"
#include "platform/NotificationCenter.h"
#include "platform/Notifications.h"
#include "slides/ToolbarButton.h"
#include "slides/ToolbarSection.h"
#include "theme/Color.h"

#include <QLabel>
#include <QLayout>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace ovrin;
using namespace ovrin::test;

namespace {

class ArcCanvasToolbarTest : public ArcFixture {
protected:
    ArcCanvasToolbarTest()
    {
        // The address of the member serves as the key for the registration, so the same address
        // must be handed back when the observer is removed.
        NotificationCenter::shared().observe(Notifications::switchEditorMode, &observer,
                                             [this](const QVariantMap& userInfo) { switches.append(userInfo); });
    }
    // The notification center is shared and outlives the test, while the callback writes through
    // this pointer. Left registered, it would append to a destroyed list at the next post.
    ~ArcCanvasToolbarTest() override { NotificationCenter::shared().removeObserver(&observer); }

    QObject observer;
    QList<QVariantMap> switches;
};

TEST_F(ArcCanvasToolbarTest, ButtonsCarryTheirTextsLooksAndColours)
{
    ArcCanvasToolbar toolbar(*model);
    const struct {
        ToolbarButton* button;
        const char* title;
        const char* help;
        bool active;
        QList<QColor> gradient;
    } rows[] = {
        {toolbar.arcButton(), "Arc", "Switch to Arc Mode", true, StoryColors::goldGradient()},
        {toolbar.slidesButton(), "Slides", "Switch to Slides Mode", false, StoryColors::goldGradient()},
        {toolbar.ideaDumpButton(), "Idea Dump", "Turn ideas into blocks", true,
         {Color::fromHex("DF2348"), NamedColors::curtainRed()}},
        {toolbar.wildcardButton(), "Wildcard", "Get a wildcard suggestion", true, {Color::fromHex("FFC400"), NamedColors::accentColor()}},
        {toolbar.analysisButton(), "Analysis", "Director Analysis", true,
         {NamedColors::wallPurpleHighlight(), Color::fromHex("77204E")}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.button->text(), row.title);
        EXPECT_EQ(row.button->toolTip(), row.help);
        EXPECT_EQ(row.button->isActive(), row.active) << row.title;
        EXPECT_EQ(row.button->gradientColors(), row.gradient) << row.title;
        // The colours must come from the gradient alone, with no tint set. Slides is the one
        // inactive row, yet it has the same gold gradient as Arc and must stay enabled: inactive
        // is a look here, not a blocked button.
        EXPECT_FALSE(row.button->tintColor()) << row.title;
        EXPECT_TRUE(row.button->isEnabled()) << row.title;
    }
    // The search covers children at every depth, so a section nested inside another would be
    // counted too.
    EXPECT_EQ(toolbar.findChildren<ToolbarSection*>().size(), 4);
}

TEST_F(ArcCanvasToolbarTest, PaddingOfCapsulesAndTheEditorLabel)
{
    ArcCanvasToolbar toolbar(*model, 4);
    for (ToolbarSection* capsule : toolbar.findChildren<ToolbarSection*>()) {
        // The 4 given to the constructor must come back as the margin on all four sides.
        EXPECT_EQ(capsule->row()->contentsMargins(), QMargins(4, 4, 4, 4));
        EXPECT_EQ(capsule->height(), 42);
    }
    // The label is found by its object name, so renaming the object fails this test even when the
    // text is unchanged.
    auto* editor = toolbar.findChild<QLabel*>("editorLabel");
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), "Editor");
    EXPECT_EQ(editor->contentsMargins().left(), 8);
}

TEST_F(ArcCanvasToolbarTest, NarrowWindowScrollsTheRowWithoutBars)
{
    ArcCanvasToolbar toolbar(*model);
    toolbar.resize(200, 42);
    toolbar.show();
    // The layout has to run before the row's width and the scroll range mean anything.
    QCoreApplication::processEvents();
    EXPECT_EQ(toolbar.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_GT(toolbar.row()->width(), 200);
    // The bar is hidden but still holds the range. A maximum above 0 means that part of the row
    // lies outside the 200 pixels and can be scrolled to.
    EXPECT_GT(toolbar.horizontalScrollBar()->maximum(), 0);
}

TEST_F(ArcCanvasToolbarTest, OnlySlidesPostsTheSwitchAndArcOnlyPlaysHaptics)
{
    ArcCanvasToolbar toolbar(*model);
    // Taken before the first click, to show at the end that changing modes does not count as an
    // edit of the presentation.
    const QDateTime stamped = model->presentation().modifiedAt;
    for (ToolbarButton* button : {toolbar.ideaDumpButton(), toolbar.wildcardButton(), toolbar.analysisButton()})
        QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(switches.isEmpty());
    EXPECT_TRUE(haptics.patterns.isEmpty());

    QTest::mouseClick(toolbar.arcButton(), Qt::LeftButton);
    EXPECT_TRUE(switches.isEmpty());
    EXPECT_EQ(haptics.patterns, QList{HapticFeedback::Pattern::alignment});

    QTest::mouseClick(toolbar.slidesButton(), Qt::LeftButton);
    ASSERT_EQ(switches.size(), 1);
    EXPECT_EQ(Notifications::payloadValue<QUuid>(switches[0], Notifications::documentIdKey), model->documentId());
    // The list is not cleared in between, so 2 is one pattern from Arc plus one from Slides.
    EXPECT_EQ(haptics.count(HapticFeedback::Pattern::alignment), 2);
    EXPECT_EQ(model->presentation().modifiedAt, stamped);
    EXPECT_FALSE(document->isDirty());
}

TEST_F(ArcCanvasToolbarTest, DraftingToolbarHasOneCancel)
{
    int cancelled = 0;
    ArcDraftingToolbar toolbar([&] { ++cancelled; });
    ToolbarButton* cancel = toolbar.cancelButton();
    EXPECT_EQ(cancel->text(), "Cancel");
    EXPECT_EQ(cancel->iconName(), "xmark");
    EXPECT_EQ(cancel->toolTip(), "Return to the empty arc placeholder");
    EXPECT_FALSE(cancel->isActive());
    EXPECT_EQ(cancel->gradientColors(), StoryColors::goldGradient());
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(cancelled, 1);
    // In Qt, disabling a parent disables its children as well, so the next click must leave the
    // count at 1.
    toolbar.setDisabled(true);
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(cancelled, 1);
}

} // namespace

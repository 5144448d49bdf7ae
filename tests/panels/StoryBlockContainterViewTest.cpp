/*
 * Tests the widget that shows one story block: which parts are visible for given flags, what
 * clicks and slide drags do, and how parts animate in and out. A test seeds the model with
 * start(), turns a block into a Configuration with configurationOf(), and lets place() show a
 * container for it in a real window. From there it drives the container by new configurations,
 * clicks or synthetic drag events, and reads the result from the widget's accessors or from the
 * model. The configuration is a snapshot, so a test that wants another state changes its copy and
 * hands it over again.
 */
#include "PanelsFixtures.h"

#include "canvas/AddSlideView.h"
#include "model/SlideTransferable.h"
#include "model/TransferType.h"
#include "panels/StoryBlockActionButton.h"
#include "panels/StoryBlockContainterView.h"
#include "panels/InspectorMainIdeaCard.h"
#include "panels/StoryBlockMainIdeaView.h"
#include "support/ClippedTexts.h"
#include "support/Motions.h"
#include "ui/ClipBox.h"
#include "ui/LineLimitedLabel.h"
#include "ui/KeyedWidgetList.h"
#include "ui/Transition.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

using namespace ovrin;
using namespace ovrin::test;

namespace {

class StoryBlockContainterViewTest : public PanelsTest {
protected:
    // The returned pointer is not owning: the layout makes the container a child of `window`, so
    // it dangles once another place() replaces that window.
    StoryBlockContainterView* place(StoryBlockContainterView::Configuration configuration)
    {
        window = std::make_unique<QWidget>();
        window->resize(340, 500);
        auto* layout = new QVBoxLayout(window.get());
        auto* container = new StoryBlockContainterView(*viewModel);
        // Configured before the window is shown, so the first state appears without motion;
        // PartsComeAndGoWithTheirSpring relies on this.
        container->setConfiguration(configuration);
        layout->addWidget(container);
        // The stretch takes the spare height of the 500-pixel window. Without it the container
        // could be given that height, and the header test's limit of 40 pixels would say nothing
        // about the container itself.
        layout->addStretch();
        window->show();
        // Delivers the pending show and layout events, so that sizes and visibility can be read as
        // soon as this returns.
        QApplication::processEvents();
        return container;
    }

    // Selection, collapse and jumpstart flags are not set here and keep the defaults of
    // Configuration; tests set them on the result. The block's type must have a predefined type,
    // as its icon is read without a check.
    StoryBlockContainterView::Configuration configurationOf(const StoryBlock& block)
    {
        StoryBlockContainterView::Configuration configuration;
        configuration.title = block.name;
        configuration.iconName = block.blockType.predefinedType()->iconName();
        configuration.blockId = block.id;
        configuration.blockMainIdea = block.mainIdea;
        configuration.slidesCount = block.slides.size();
        configuration.isCollapsible = !block.slides.isEmpty();
        configuration.hasConnector = true;
        return configuration;
    }
};

// The caller owns the result; the tests hold it in a unique_ptr that outlives the drag events it
// is sent with. Just the slide's id is meaningful here: the other two fields are filled with a
// null id and 0.
QMimeData* payload(const QUuid& slideId)
{
    auto* data = new QMimeData;
    data->setData(TransferType::slide(), SlideTransferable{slideId, QUuid(), 0}.encode());
    return data;
}

} // namespace

// In each row the slide count and five flags are the input and the last seven flags the expected
// visibility. Collapsing needs both flags: "collapsed selected" hides the thumbnails, while
// "collapsed flag without slides", which is not collapsible, keeps them. A drag replaces the empty
// or selected row and the chevron with the placeholder.
TEST_F(StoryBlockContainterViewTest, RowsFollowTheFlags)
{
    start({section({storyBlock("Idea", {textSlide("One")})})});
    const struct {
        const char* name;
        qsizetype slides;
        bool selected, jumpstart, collapsible, collapsed, dropTarget;
        bool emptyRow, selectedRow, selectedJumpstart, thumbnails, ideaButton, chevron, placeholder;
    } cases[] = {
        {"empty block", 0, false, false, false, false, false, true, false, false, true, true, false, false},
        {"empty selected block", 0, true, true, false, false, false, true, false, true, true, false, false, false},
        {"selected with jumpstart", 1, true, true, true, false, false, false, true, true, true, false, true, false},
        {"selected without jumpstart", 1, true, false, true, false, false, false, true, false, true, false, true, false},
        {"not selected with slides", 2, false, true, true, false, false, false, false, true, true, true, true, false},
        {"collapsed selected", 2, true, true, true, true, false, false, false, true, false, false, true, false},
        {"collapsed flag without slides", 0, false, false, false, true, false, true, false, false, true, true, false, false},
        {"drag over", 1, true, true, true, false, true, false, false, true, true, false, false, true},
        {"drag over empty block", 0, false, false, false, false, true, false, false, false, true, true, false, true},
    };
    for (const auto& c : cases) {
        StoryBlockContainterView::Configuration configuration = configurationOf(block(0, 0));
        // The count is set apart from the model, whose block holds one slide throughout; the rows
        // thus depend on the configuration, not on the slides really there.
        configuration.slidesCount = c.slides;
        configuration.isSelectedBlock = c.selected;
        configuration.showsSelectedBlockJumpstart = c.jumpstart;
        configuration.isCollapsible = c.collapsible;
        configuration.isCollapsed = c.collapsed;
        // A new container for each case, so the drop target state left by a drag does not carry
        // over into the next one.
        StoryBlockContainterView* container = place(configuration);
        std::unique_ptr<QMimeData> data(payload(QUuid::createUuid()));
        if (c.dropTarget)
            sendDrag(container, QEvent::DragEnter, data.get());
        EXPECT_EQ(container->emptyBlockRow()->isVisibleTo(window.get()), c.emptyRow) << c.name;
        EXPECT_EQ(container->selectedBlockRow()->isVisibleTo(window.get()), c.selectedRow) << c.name;
        // Asked relative to the row, so a hidden row does not matter: "not selected with slides"
        // expects the button as shown although its row is not. The placeholder is likewise asked
        // relative to the body.
        EXPECT_EQ(container->selectedRowJumpstartButton()->isVisibleTo(container->selectedBlockRow()), c.selectedJumpstart) << c.name;
        EXPECT_EQ(container->thumbnails()->isVisibleTo(window.get()), c.thumbnails) << c.name;
        EXPECT_EQ(container->ideaButton()->isVisibleTo(window.get()), c.ideaButton) << c.name;
        EXPECT_EQ(container->chevronButton()->isVisibleTo(window.get()), c.chevron) << c.name;
        EXPECT_EQ(container->dropPlaceholder()->isVisibleTo(container->body()), c.placeholder) << c.name;
    }
}

TEST_F(StoryBlockContainterViewTest, HeaderTogglesCollapseAndTheConnectorFollowsItsFlag)
{
    start({section({storyBlock("Idea", {textSlide("One")})})});
    StoryBlockContainterView::Configuration configuration = configurationOf(block(0, 0));
    StoryBlockContainterView* container = place(configuration);
    int toggles = 0;
    // The callback just counts. The container does not collapse by itself here; the collapsed
    // state comes later, through setConfiguration().
    container->setOnToggleCollapsed([&] { ++toggles; });
    // Clicks 5 pixels from the button's right edge, so that its far end must react and not just
    // the part near its start.
    QTest::mouseClick(container->titleButton(), Qt::LeftButton, {}, QPoint(container->titleButton()->width() - 5, 8));
    container->chevronButton()->click();
    EXPECT_EQ(toggles, 2);
    EXPECT_TRUE(container->connector()->isVisible());
    EXPECT_EQ(container->connector()->size(), QSize(2, 14));
    configuration.isCollapsed = true;
    configuration.hasConnector = false;
    container->setConfiguration(configuration);
    // The layout has to run again before the reduced height can be measured.
    QApplication::processEvents();
    EXPECT_FALSE(container->connector()->isVisible());
    EXPECT_FALSE(container->body()->isVisible());
    EXPECT_LE(container->height(), 40); // the header alone
}

TEST_F(StoryBlockContainterViewTest, ADroppedSlideMovesToTheBlocksEnd)
{
    const Slide other = textSlide("Other");
    const Slide own = textSlide("Own");
    start({section({storyBlock("A", {own, textSlide("Second")}), storyBlock("B", {other, textSlide("Keep")})})});
    StoryBlockContainterView* container = place(configurationOf(block(0, 0)));
    // First a slide from the other block, then one the block already holds. A goes from own,
    // Second to own, Second, Other, and then to Second, Other, own: moving its own slide reorders
    // and adds no copy. That leaves 3 slides in A and 1 in B.
    for (const QUuid& moved : {other.id, own.id}) {
        std::unique_ptr<QMimeData> data(payload(moved));
        // Cleared for each slide, so the two level changes expected below belong to this one enter
        // and drop.
        haptics.clear();
        EXPECT_TRUE(sendDrag(container, QEvent::DragEnter, data.get()));
        EXPECT_TRUE(container->isDropTarget());
        EXPECT_TRUE(sendDrag(container, QEvent::Drop, data.get()));
        EXPECT_FALSE(container->isDropTarget());
        EXPECT_EQ(levelChanges(), 2);
        EXPECT_EQ(slideIds(0, 0).last(), moved);
    }
    EXPECT_EQ(slideIds(0, 0).size(), 3);
    EXPECT_EQ(slideIds(0, 1).size(), 1);
    // A slide that no longer exists is refused.
    std::unique_ptr<QMimeData> gone(payload(QUuid::createUuid()));
    sendDrag(container, QEvent::DragEnter, gone.get());
    EXPECT_FALSE(sendDrag(container, QEvent::Drop, gone.get()));
}

TEST_F(StoryBlockContainterViewTest, TheTemplatePopoverAddsToThisBlockAndTheIdeaPopoverShowsTheIdea)
{
    start({section({storyBlock("The whole point", {textSlide("One")}), storyBlock("", {})})});
    StoryBlockContainterView* container = place(configurationOf(block(0, 0)));
    // click() does not need a visible button, which matters because a block with one slide does
    // not show its empty row.
    container->emptyRowSlideButton()->click();
    ASSERT_TRUE(container->showAddPopover());
    auto* templates = qobject_cast<AddSlideView*>(container->addPopover()->content());
    ASSERT_TRUE(templates);
    // Hands over the second template directly instead of clicking in the popover. The new slide
    // lands after the existing one, at index 1, becomes the selected slide, and the popover
    // closes.
    container->addSlide(AddSlideView::pick(templates->templateSlides()[1]));
    EXPECT_FALSE(container->showAddPopover());
    ASSERT_EQ(block(0, 0).slides.size(), 2);
    EXPECT_EQ(viewModel->selectedSlide().id, block(0, 0).slides[1].id);

    container->ideaButton()->click();
    ASSERT_TRUE(container->showIdeaPopover());
    auto* idea = qobject_cast<StoryBlockMainIdeaView*>(container->ideaPopover()->content());
    ASSERT_TRUE(idea);
    EXPECT_EQ(idea->heading()->text(), "Main Idea");
    EXPECT_EQ(idea->idea()->text(), "The whole point");
    snapshot(container->ideaPopover(), QStringLiteral("panels-main-idea-popover"));
    container->ideaButton()->click();
    EXPECT_FALSE(container->showIdeaPopover());

    // This view is never shown, so isVisible() would be false whatever the text; isVisibleTo()
    // tells whether the label itself is hidden for an empty idea.
    StoryBlockMainIdeaView empty(QString{});
    EXPECT_FALSE(empty.idea()->isVisibleTo(&empty));
}

// A main idea longer than its lines: the popover shows ten, the sidebar's card five, the last
// ending in an ellipsis, each as high as the lines it shows.
TEST_F(StoryBlockContainterViewTest, ALongMainIdeaShowsItsLinesUpToTheLimitWithAnEllipsis)
{
    // 81 characters eight times over make 648, so ten lines would need about 65 characters each to
    // hold them, more than fit in the width of 300 used below.
    const QString idea = QStringLiteral("Walls alone will not save the harbour: the town has to learn to live with water. ").repeated(8);
    StoryBlockMainIdeaView popover(idea);
    InspectorMainIdeaCard card;
    card.setMainIdea(idea);
    const struct {
        QWidget* view;
        LineLimitedLabel* text;
        int lines;
    } shown[] = {{&popover, qobject_cast<LineLimitedLabel*>(popover.idea()), StoryBlockMainIdeaView::maximumLines},
                 {&card, qobject_cast<LineLimitedLabel*>(card.idea()), InspectorMainIdeaCard::maximumLines}};
    for (const auto& [view, text, lines] : shown) {
        ASSERT_NE(text, nullptr);
        // The height comes from the view's own heightForWidth(), so textsWhole() below fails if
        // that height is too small for the lines shown.
        view->resize(300, view->heightForWidth(300));
        view->show();
        QApplication::processEvents();
        EXPECT_EQ(text->shownLines().size(), lines);
        EXPECT_TRUE(text->shownLines().last().endsWith(QChar(0x2026)));
        // The ellipsis belongs to the shown lines alone; text() still returns the whole idea.
        EXPECT_EQ(text->text(), idea);
        EXPECT_TRUE(textsWhole(view));
    }
}

// Parts that come with selection, targeting or collapsing show at once and fade in on the
// change's spring; parts that go are hidden at once and fade out as pictures; the selected
// row comes and goes by its height (the bottom compression) and a collapsing body shrinks
// away under the header. Nothing moves before the container is shown, and nothing is left
// behind.
TEST_F(StoryBlockContainterViewTest, PartsComeAndGoWithTheirSpring)
{
    start({section({storyBlock("Idea", {textSlide("One")})})});
    StoryBlockContainterView::Configuration configuration = configurationOf(block(0, 0));
    configuration.isCollapsible = true;
    StoryBlockContainterView* container = place(configuration);
    EXPECT_TRUE(motionsSettled(container)) << "nothing moves when first shown";
    // Both boxes are reached as the parent of the part they clip: one closes over the selected
    // row, the other over the whole body.
    const auto compression = [&] { return qobject_cast<ClipBox*>(container->selectedBlockRow()->parentWidget()); };
    const auto bodyBox = [&] { return qobject_cast<ClipBox*>(container->body()->parentWidget()); };

    configuration.isSelectedBlock = true;
    container->setConfiguration(configuration);
    // Checked straight after the change, with no events processed in between, to catch the motions
    // at their start.
    EXPECT_TRUE(container->selectedBlockRow()->isVisible());
    EXPECT_TRUE(Transition::isEntering(container->selectedBlockRow()));
    EXPECT_TRUE(compression()->isMoving());
    EXPECT_TRUE(container->ideaButton()->isHidden());
    // A QPointer turns null when its widget is deleted, which is how the check after settling
    // knows that the picture is gone.
    QPointer<QWidget> ideaPicture = Transition::leavingPicture(container->ideaButton());
    ASSERT_TRUE(ideaPicture);
    // The picture lies where the live button was, so it must let clicks through to what is beneath
    // it.
    EXPECT_TRUE(ideaPicture->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_LT(presenceAt(ideaPicture, 0.5).opacity, 1);
    saveSnapshot(frameAt(container, 0.25), QStringLiteral("panels-container-selecting"));
    // Runs the event loop until the motions settle; the 10 seconds are an upper bound, not a fixed
    // wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return motionsSettled(container); }, 10000));
    EXPECT_FALSE(container->selectedBlockRow()->graphicsEffect()) << "the fade leaves no effect behind";
    EXPECT_TRUE(ideaPicture.isNull());

    // Collapsing alone is not animated: the card shows only its header at once, and opens
    // again at once with its parts as they were.
    configuration.isCollapsed = true;
    container->setConfiguration(configuration);
    EXPECT_TRUE(bodyBox()->isHidden());
    EXPECT_FALSE(bodyBox()->isMoving());
    EXPECT_FALSE(Transition::leavingPicture(container->body()));
    configuration.isCollapsed = false;
    container->setConfiguration(configuration);
    EXPECT_TRUE(container->body()->isVisible());
    EXPECT_TRUE(container->selectedBlockRow()->isVisible());
    EXPECT_FALSE(bodyBox()->isMoving());
    ASSERT_TRUE(QTest::qWaitFor([&] { return motionsSettled(container); }, 10000));
    // Once settled, the box is as high as the body again, so nothing of the reopened body stays
    // clipped.
    EXPECT_EQ(bodyBox()->height(), container->body()->height());

    // Deselected: the row goes by its height, as a picture inside its own box.
    configuration.isSelectedBlock = false;
    container->setConfiguration(configuration);
    EXPECT_TRUE(container->selectedBlockRow()->isHidden());
    QPointer<QWidget> rowPicture = Transition::leavingPicture(container->selectedBlockRow());
    ASSERT_TRUE(rowPicture);
    EXPECT_EQ(rowPicture->parentWidget(), compression());
    EXPECT_TRUE(Transition::isEntering(container->ideaButton()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return motionsSettled(container); }, 10000));
    // The box is hidden along with its row.
    EXPECT_TRUE(compression()->isHidden());

    // Targeting: the placeholder comes, the chevron goes, and back.
    std::unique_ptr<QMimeData> data(payload(QUuid::createUuid()));
    sendDrag(container, QEvent::DragEnter, data.get());
    EXPECT_TRUE(container->dropPlaceholder()->isVisible());
    EXPECT_TRUE(Transition::isEntering(container->dropPlaceholder()));
    EXPECT_TRUE(Transition::leavingPicture(container->chevronButton()));
    // Leaving comes while the motions of entering still run, so this also covers a change reversed
    // midway. A drag leave event carries no data, hence the null.
    sendDrag(container, QEvent::DragLeave, nullptr);
    EXPECT_TRUE(container->dropPlaceholder()->isHidden());
    EXPECT_TRUE(container->chevronButton()->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return motionsSettled(container); }, 10000));
    // Searches the whole tree by object name, so a picture left by any of the changes above would
    // be found.
    EXPECT_TRUE(container->findChildren<QWidget*>(QStringLiteral("transitionPicture")).isEmpty());
}

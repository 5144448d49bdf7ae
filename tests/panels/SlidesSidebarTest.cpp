#include "PanelsFixtures.h"

#include "editor/ClipboardRecords.h"
#include "model/SlideTransferable.h"
#include "model/TransferType.h"
#include "document/PackageLimits.h"
#include "panels/InspectorMainIdeaCard.h"
#include "panels/PresentationInspectorContentView.h"
#include "panels/SlidePreviewView.h"
#include "panels/SlidesTimelineSidebarView.h"
#include "panels/StoryBlockActionButton.h"
#include "panels/StoryBlockContainterView.h"
#include "platform/Defaults.h"
#include "platform/NotificationCenter.h"
#include "platform/Notifications.h"
#include "platform/Text.h"
#include "render/SlideLayout.h"
#include "support/Motions.h"
#include "support/WindowInput.h"
#include "ui/DragRunner.h"
#include "ui/FocusIndicator.h"
#include "ui/FocusRegions.h"
#include "ui/KeyedWidgetList.h"
#include "ui/VanishEffect.h"

#include <QAbstractButton>
#include <QBackingStore>
#include <QDrag>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cstdlib>

using namespace ovrin;
using namespace ovrin::test;

namespace {

class SlidesSidebarTest : public PanelsTest {
protected:
    PresentationInspectorContentView* show(QSize size = {340, 900})
    {
        window = std::make_unique<QWidget>();
        window->resize(size);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        host = new SlidesTimelineSidebarView(*viewModel);
        layout->addWidget(host);
        window->show();
        QApplication::processEvents();
        host->sidebar()->setFocus();
        return host->sidebar();
    }

    // Three blocks: A (slides a1, a2), B (b1, the only one in its section's second block), C empty.
    void startThree(const QString& ideaA = QStringLiteral("Open strong"), QList<Slide> extraA = {})
    {
        QList<Slide> a{textSlide("a1"), textSlide("a2")};
        a += extraA;
        start({section({storyBlock(ideaA, a, 0)}), section({storyBlock("Proof", {textSlide("b1")}, 12), storyBlock("", {}, 13)},
                                                            StorySectionType::core)});
    }

    // Seven slides over three blocks, more than a list 560 high shows: the first six given.
    QList<Slide> startSevenSlides()
    {
        QList<Slide> many;
        for (int i = 0; i < 6; ++i)
            many.append(textSlide(QStringLiteral("s%1").arg(i)));
        start({section({storyBlock("Open strong", many.mid(0, 3), 0), storyBlock("Proof", many.mid(3), 12)}),
               section({storyBlock("Close", {textSlide("c1")}, 13)}, StorySectionType::core)});
        return many;
    }

    void key(int key, bool autoRepeat = false)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(host->sidebar(), &press);
    }

    QString cardText() const { return host->sidebar()->card()->mainIdea(); }

    SlidesTimelineSidebarView* host = nullptr;
};

} // namespace

TEST_F(SlidesSidebarTest, ContainersFollowTheArcWithTheSelectedBlockAndItsMainIdea)
{
    startThree(QStringLiteral("  Open strong \n"));
    PresentationInspectorContentView* sidebar = show();
    ASSERT_EQ(sidebar->containers()->ids().size(), 3);
    StoryBlockContainterView* a = sidebar->container(block(0, 0).id);
    StoryBlockContainterView* b = sidebar->container(block(1, 0).id);
    StoryBlockContainterView* c = sidebar->container(block(1, 1).id);
    EXPECT_TRUE(a->configuration().isSelectedBlock);
    EXPECT_FALSE(b->configuration().isSelectedBlock);
    EXPECT_EQ(a->configuration().blockMainIdea, "  Open strong \n"); // untrimmed for the container
    EXPECT_EQ(cardText(), "Open strong");
    EXPECT_EQ(a->configuration().iconName, block(0, 0).blockType.predefinedType()->iconName());
    EXPECT_TRUE(a->configuration().hasConnector);
    EXPECT_TRUE(b->configuration().hasConnector);
    EXPECT_FALSE(c->configuration().hasConnector);
    EXPECT_FALSE(c->configuration().isCollapsible);
    EXPECT_EQ(a->thumbnails()->ids(), slideIds(0, 0));
    EXPECT_TRUE(sidebar->thumbnail(block(0, 0).slides[0].id)->isSelected());
    // The list starts 12 below the card, and what scrolls in it is clipped to corners of 16.
    EXPECT_EQ(sidebar->list()->widget()->layout()->contentsMargins().top(), sidebar->card()->panelRect().height() + 12);
    const QRect list = sidebar->list()->rect();
    EXPECT_FALSE(sidebar->list()->mask().contains(list.topLeft() + QPoint(2, 2)));
    EXPECT_FALSE(sidebar->list()->mask().contains(list.bottomRight() - QPoint(2, 2)));
    EXPECT_TRUE(sidebar->list()->mask().contains(list.topLeft() + QPoint(16, 2)));
    EXPECT_TRUE(sidebar->list()->mask().contains(list.center()));

    // A tap on B's thumbnail selects it; the card follows, the list does not scroll.
    SlidePreviewView* b1 = sidebar->thumbnail(block(1, 0).slides[0].id);
    QTest::mouseClick(b1, Qt::LeftButton, {}, b1->pictureRect().center());
    EXPECT_EQ(viewModel->selectedSlide().id, block(1, 0).slides[0].id);
    EXPECT_EQ(cardText(), "Proof");
    EXPECT_TRUE(sidebar->container(block(1, 0).id)->configuration().isSelectedBlock);
    EXPECT_EQ(sidebar->list()->verticalScrollBar()->value(), 0);

    // A custom block shows the dashed circle; when the last section has no blocks every
    // container keeps its connector.
    Presentation changed = viewModel->presentation();
    changed.arc.sections[1].blocks[1].blockType = StoryBlockType::custom();
    changed.arc.sections.append(section({}));
    viewModel->setPresentation(changed);
    EXPECT_EQ(c->configuration().iconName, "circle.dashed");
    EXPECT_TRUE(c->configuration().hasConnector);

    // Collapse: only blocks with slides; the set outlives a block losing its slides.
    sidebar->toggleCollapsed(block(0, 0).id);
    EXPECT_TRUE(a->configuration().isCollapsed);
    sidebar->toggleCollapsed(block(1, 1).id);
    EXPECT_FALSE(sidebar->collapsedBlockIds().contains(block(1, 1).id));
    ASSERT_TRUE(QTest::qWaitFor([&] { return motionsSettled(window.get()); }, 10000));
    snapshot(window.get(), QStringLiteral("panels-sidebar-collapsed-and-selected"));
    sidebar->toggleCollapsed(block(0, 0).id);
    EXPECT_FALSE(a->configuration().isCollapsed);

    // A slide dragged over a container: the placeholder at the bottom of its body.
    auto data = std::make_unique<QMimeData>();
    data->setData(TransferType::slide(), SlideTransferable{block(0, 0).slides[0].id, block(0, 0).id, 0}.encode());
    sendDrag(c, QEvent::DragEnter, data.get());
    EXPECT_TRUE(c->dropPlaceholder()->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return motionsSettled(window.get()); }, 10000));
    snapshot(window.get(), QStringLiteral("panels-sidebar-slide-dragged-over-container"));
    sendDrag(c, QEvent::DragLeave, nullptr);
}

// Drops each drag on a widget through the widget's own drop target, as the drag's loop does,
// and answers what the drop took.
class DroppingDragRunner : public DragRunner {
public:
    Qt::DropAction run(QDrag& drag, Qt::DropActions) override
    {
        ++drags;
        if (!onto || !sendDrag(onto, QEvent::DragEnter, drag.mimeData()))
            return Qt::IgnoreAction;
        return sendDrag(onto, QEvent::Drop, drag.mimeData()) ? Qt::MoveAction : Qt::IgnoreAction;
    }
    QPointer<QWidget> onto;
    int drags = 0;
};

// A slide dragged into another story block leaves its block, whose list drops the thumbnail
// the drag started from while the drag still runs: the drag ends cleanly all the same, and
// the thumbnail that stands for the slide in its new block drags it on.
TEST_F(SlidesSidebarTest, ASlideDraggedIntoAnotherBlockLandsThoughItsThumbnailGoesMidDrag)
{
    startThree();
    PresentationInspectorContentView* sidebar = show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    DroppingDragRunner drags;
    ScopedShared<DragRunner> installed(drags);
    const QUuid a1 = block(0, 0).slides[0].id;
    const QUuid a2 = block(0, 0).slides[1].id;
    const QUuid b1 = block(1, 0).slides[0].id;
    const auto dragFrom = [&](SlidePreviewView* thumbnail) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return motionsSettled(window.get()); }, 10000));
        // Laid out as settled.
        QApplication::processEvents();
        const QPoint from = thumbnail->pictureRect().center();
        const QPoint to = from + QPoint(0, 3 * QApplication::startDragDistance());
        pressAt(thumbnail, from);
        const QPoint release = thumbnail->mapTo(window.get(), to);
        moveTo(thumbnail, to);
        releaseAt(window.get(), release);
        // The drag and whatever the drop let go of are deleted once the loop has them back.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    };

    drags.onto = sidebar->container(block(1, 0).id);
    QPointer<SlidePreviewView> source = sidebar->thumbnail(a1);
    dragFrom(source);
    EXPECT_EQ(drags.drags, 1);
    EXPECT_FALSE(source) << "the move rebuilt the list the drag started from";
    EXPECT_EQ(slideIds(0, 0), QList<QUuid>{a2});
    EXPECT_EQ(slideIds(1, 0), (QList<QUuid>{b1, a1}));

    // Back to the start of its first block, from the thumbnail it has now.
    drags.onto = sidebar->thumbnail(a2);
    dragFrom(sidebar->thumbnail(a1));
    EXPECT_EQ(drags.drags, 2);
    EXPECT_EQ(slideIds(0, 0), (QList<QUuid>{a1, a2}));
    EXPECT_EQ(slideIds(1, 0), QList<QUuid>{b1});
}

// A custom block's name of megabytes, as a file may hold it, heads its container cut to a sane
// length.
TEST_F(SlidesSidebarTest, ABlockNamedInMegabytesHeadsItsContainerCut)
{
    startThree();
    Presentation named = viewModel->presentation();
    StoryBlock& custom = named.arc.sections[1].blocks[1];
    custom.blockType = StoryBlockType::custom();
    custom.name = QString(3 * 1024 * 1024, QLatin1Char('N'));
    viewModel->setPresentation(named);
    PresentationInspectorContentView* sidebar = show();
    const QString title = sidebar->container(custom.id)->configuration().title;
    // Compared, not printed: a failure would print megabytes.
    EXPECT_TRUE(title == text::elided(custom.name)) << title.size() << " characters";
}

TEST_F(SlidesSidebarTest, NoMainIdeaAndNoSlides)
{
    start({section({storyBlock("   \n", {}), storyBlock("", {})})});
    PresentationInspectorContentView* sidebar = show();
    EXPECT_FALSE(sidebar->selectedStoryBlock());
    EXPECT_EQ(cardText(), "No main idea yet for this block.");
    for (const QUuid& id : sidebar->containers()->ids())
        EXPECT_FALSE(sidebar->container(id)->configuration().isSelectedBlock);

    // Copy puts the stand-in slide on the clipboard; Cut does nothing; Paste records nothing.
    EXPECT_TRUE(sidebar->copySelectedSlide());
    EXPECT_TRUE(sidebar->canPaste());
    const QByteArray copied = clipboard.records.value(TransferType::slide());
    EXPECT_FALSE(sidebar->cutSelectedSlide());
    EXPECT_EQ(clipboard.records.value(TransferType::slide()), copied);
    const bool couldUndo = viewModel->undoManager().canUndo();
    sidebar->pasteSlidesAfterSelection();
    EXPECT_TRUE(viewModel->presentation().allSlides().isEmpty());
    EXPECT_EQ(viewModel->undoManager().canUndo(), couldUndo);
}

// With every slide undone the canvas stands in for the slide that would come first again, in
// the arc's first story block: the card shows that block's main idea, not that it has none.
TEST_F(SlidesSidebarTest, WithNoSlideLeftTheCardShowsTheFirstBlocksMainIdea)
{
    startThree();
    show();
    viewModel->setSelectedSlideIndex(1);
    Presentation emptied = viewModel->presentation();
    for (StorySection& section : emptied.arc.sections)
        for (StoryBlock& block : section.blocks)
            block.slides.clear();
    viewModel->setPresentation(emptied);
    EXPECT_EQ(cardText(), "Open strong");
    Presentation unsaid = emptied;
    unsaid.arc.sections[0].blocks[0].mainIdea = QStringLiteral(" ");
    viewModel->setPresentation(unsaid);
    EXPECT_EQ(cardText(), "No main idea yet for this block.");
}

TEST_F(SlidesSidebarTest, TheJumpstartFlagNeedsOneSlideTheTipSeenAndAFirstMainIdea)
{
    start({section({storyBlock("Idea", {textSlide("only")}), storyBlock("", {})})});
    PresentationInspectorContentView* sidebar = show();
    EXPECT_FALSE(sidebar->showsSelectedBlockJumpstart());
    Defaults::shared().setBool(PresentationInspectorContentView::defaultTutorialKey, true);
    viewModel->setPresentation(viewModel->presentation());
    EXPECT_TRUE(sidebar->showsSelectedBlockJumpstart());
    for (const QUuid& id : sidebar->containers()->ids())
        EXPECT_TRUE(sidebar->container(id)->configuration().showsSelectedBlockJumpstart);
    viewModel->addSlide(block(0, 0).id);
    EXPECT_FALSE(sidebar->showsSelectedBlockJumpstart());
    for (const QUuid& id : sidebar->containers()->ids())
        EXPECT_FALSE(sidebar->container(id)->configuration().showsSelectedBlockJumpstart);
}

TEST_F(SlidesSidebarTest, KeysSelectAndDeleteWithAutoRepeatDownToTheLastSlide)
{
    startThree();
    show();
    const QList<Slide> all = viewModel->presentation().allSlides();
    key(Qt::Key_Down);
    key(Qt::Key_Down, true);
    EXPECT_EQ(viewModel->selectedSlide().id, all[2].id);
    key(Qt::Key_Down, true);
    EXPECT_EQ(viewModel->selectedSlide().id, all[2].id);
    key(Qt::Key_Up);
    EXPECT_EQ(viewModel->selectedSlide().id, all[1].id);
    // Any other key is taken too, doing nothing.
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(host->sidebar(), &letter);
    EXPECT_TRUE(letter.isAccepted());
    EXPECT_EQ(viewModel->presentation().allSlides().size(), 3);
    // The window's shortcuts are not overridden.
    QKeyEvent shortcut(QEvent::ShortcutOverride, Qt::Key_C, Qt::ControlModifier);
    shortcut.ignore();
    QApplication::sendEvent(host->sidebar(), &shortcut);
    EXPECT_FALSE(shortcut.isAccepted());

    // Tab still moves the focus on, to the first block's title; an arrow it leaves alone is not
    // the list's.
    QApplication::setActiveWindow(window.get());
    host->sidebar()->setFocus();
    QTest::keyClick(host->sidebar(), Qt::Key_Tab);
    QWidget* title = QApplication::focusWidget();
    ASSERT_NE(title, host->sidebar());
    ASSERT_TRUE(host->sidebar()->isAncestorOf(title));
    QTest::keyClick(title, Qt::Key_Down);
    EXPECT_EQ(viewModel->selectedSlide().id, all[1].id);

    host->sidebar()->setFocus();
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace, true);
    key(Qt::Key_Delete, true);
    key(Qt::Key_Delete, true);
    EXPECT_EQ(viewModel->presentation().allSlides().size(), 1);
}

// Home and End select the first and the last slide.
TEST_F(SlidesSidebarTest, HomeAndEndSelectTheFirstAndTheLastSlide)
{
    startThree();
    show();
    const QList<Slide> all = viewModel->presentation().allSlides();
    viewModel->selectSlide(all[1].id);
    key(Qt::Key_End);
    EXPECT_EQ(viewModel->selectedSlide().id, all[2].id);
    EXPECT_EQ(cardText(), "Proof");
    key(Qt::Key_Home);
    EXPECT_EQ(viewModel->selectedSlide().id, all[0].id);
    EXPECT_EQ(cardText(), "Open strong");
}

// Ctrl+Shift+N in the list, then Ctrl+Z: the new slide goes and the slide it was added after is
// selected again, its block's main idea on the card, the keys still in the list; not the slide
// of another block that now fills the new one's place.
TEST_F(SlidesSidebarTest, UndoingANewSlideSelectsAgainTheSlideItWasAddedAfter)
{
    startThree();
    PresentationInspectorContentView* sidebar = show();
    QApplication::setActiveWindow(window.get());
    sidebar->setFocus();
    const QList<Slide> all = viewModel->presentation().allSlides();
    viewModel->selectSlide(all[1].id); // a2, the last of block A
    viewModel->addSlideAfterSelected();
    ASSERT_EQ(viewModel->presentation().allSlides().size(), 4);
    ASSERT_EQ(viewModel->selectedSlideIndex(), 2);

    viewModel->undo();
    EXPECT_EQ(viewModel->selectedSlide().id, all[1].id);
    EXPECT_EQ(cardText(), "Open strong");
    EXPECT_EQ(QApplication::focusWidget(), sidebar);
}

TEST_F(SlidesSidebarTest, CopyCutAndPasteSlides)
{
    startThree();
    PresentationInspectorContentView* sidebar = show();
    QApplication::setActiveWindow(window.get());
    sidebar->setFocus();
    // The Edit menu offers Paste to the focused sidebar only while the clipboard holds slides.
    EXPECT_FALSE(sidebar->canPaste());
    EXPECT_EQ(QApplication::focusWidget(), sidebar);
    EXPECT_FALSE(EditCommands::canPasteInFocusWidget());
    const QList<Slide> all = viewModel->presentation().allSlides();
    viewModel->selectSlide(all[1].id); // a2
    sidebar->copy();
    EXPECT_TRUE(EditCommands::canPasteInFocusWidget());
    const SlideClipboardData record =
        SlideClipboardData::fromJson(QJsonDocument::fromJson(clipboard.records.value(TransferType::slide())).object());
    ASSERT_EQ(record.slides.size(), 1);
    EXPECT_EQ(record.slides[0].id, all[1].id);

    // Three slides pasted after b1 land there in order, the last selected, one undo step for all.
    SlideClipboardData three;
    three.slides = {textSlide("p1"), textSlide("p2"), textSlide("p3")};
    ASSERT_TRUE(pasteboardService.copySlides(three));
    viewModel->selectSlide(all[2].id);
    sidebar->paste();
    const QList<Slide> inB = block(1, 0).slides;
    ASSERT_EQ(inB.size(), 4);
    EXPECT_EQ(inB[0].id, all[2].id);
    const auto textOf = [](const Slide& slide) { return slide.blocks[0].textBlock()->content; };
    EXPECT_EQ(textOf(inB[1]), "p1");
    EXPECT_EQ(textOf(inB[2]), "p2");
    EXPECT_EQ(textOf(inB[3]), "p3");
    EXPECT_EQ(viewModel->selectedSlide().id, inB[3].id);
    viewModel->undo();
    EXPECT_EQ(block(1, 0).slides.size(), 1);
    EXPECT_FALSE(viewModel->canUndo());

    // Cut copies, then deletes; with the presentation down to one slide it does nothing.
    viewModel->selectSlide(all[0].id);
    sidebar->cut();
    EXPECT_EQ(viewModel->presentation().allSlides().size(), 2);
    EXPECT_TRUE(sidebar->canPaste());
    viewModel->selectSlide(all[1].id);
    sidebar->cut();
    clipboard.records.clear();
    sidebar->cut();
    EXPECT_EQ(viewModel->presentation().allSlides().size(), 1);
    EXPECT_TRUE(clipboard.records.isEmpty());
    // Bytes that are no slide record paste nothing.
    clipboard.replace(TransferType::slide(), "not json");
    sidebar->paste();
    EXPECT_EQ(viewModel->presentation().allSlides().size(), 1);
}

// A paste that would take the presentation past the slides it may hold is refused whole, with
// the reason; one that fills it to the cap goes in whole.
TEST_F(SlidesSidebarTest, APastePastTheSlidesAPresentationHoldsIsRefusedWhole)
{
    startThree();
    PresentationInspectorContentView* sidebar = show();
    const Presentation before = viewModel->presentation();
    const bool couldUndo = viewModel->canUndo();
    QSignalSpy refusals(viewModel.get(), &PresentationViewModel::editRefused);
    const auto clipboardOf = [&](qsizetype count) {
        SlideClipboardData many;
        for (qsizetype i = 0; i < count; ++i)
            many.slides.append(textSlide(QStringLiteral("p%1").arg(i)));
        ASSERT_TRUE(pasteboardService.copySlides(many));
    };

    clipboardOf(PackageLimits::maximumSlides - 2);
    sidebar->paste();
    QApplication::processEvents();
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_EQ(refusals.at(0).at(0).toString(),
              QStringLiteral("Nothing was pasted: a presentation holds at most %1 slides, and this one would hold %2.")
                  .arg(PackageLimits::counted(PackageLimits::maximumSlides), PackageLimits::counted(PackageLimits::maximumSlides + 1)));
    EXPECT_EQ(viewModel->presentation().allSlides(), before.allSlides());
    EXPECT_EQ(viewModel->canUndo(), couldUndo);

    clipboardOf(PackageLimits::maximumSlides - 3);
    sidebar->paste();
    QApplication::processEvents();
    EXPECT_EQ(refusals.size(), 1);
    EXPECT_EQ(viewModel->presentation().allSlides().size(), PackageLimits::maximumSlides);
}

// Far more slides than the history keeps steps, pasted at once: one Undo takes them all away,
// and the steps before the paste are still there to undo.
TEST_F(SlidesSidebarTest, APasteOfManySlidesIsOneStepAndKeepsTheHistoryBeforeIt)
{
    startThree();
    PresentationInspectorContentView* sidebar = show();
    const QList<Slide> all = viewModel->presentation().allSlides();
    viewModel->selectSlide(all[0].id);
    viewModel->addSlideAfterSelected();
    viewModel->addSlideAfterSelected();
    ASSERT_EQ(viewModel->presentation().allSlides().size(), 5);

    SlideClipboardData many;
    for (int i = 0; i < 300; ++i)
        many.slides.append(textSlide(QStringLiteral("p%1").arg(i)));
    ASSERT_TRUE(pasteboardService.copySlides(many));
    sidebar->paste();
    const QList<Slide> pasted = viewModel->presentation().allSlides();
    ASSERT_EQ(pasted.size(), 305);
    EXPECT_EQ(pasted[3].blocks[0].textBlock()->content, "p0");
    EXPECT_EQ(pasted[302].blocks[0].textBlock()->content, "p299");
    EXPECT_EQ(viewModel->selectedSlide().id, pasted[302].id);

    const QList<qsizetype> counts{5, 4, 3};
    for (const qsizetype count : counts) {
        ASSERT_TRUE(viewModel->canUndo());
        viewModel->undo();
        EXPECT_EQ(viewModel->presentation().allSlides().size(), count);
    }
    EXPECT_FALSE(viewModel->canUndo());
    for (int i = 0; i < 3; ++i)
        viewModel->redo();
    EXPECT_EQ(viewModel->presentation().allSlides().size(), 305);
}

TEST_F(SlidesSidebarTest, DeletionsAnnouncedForThisPresentationOnly)
{
    startThree();
    PresentationInspectorContentView* sidebar = show();
    const QUuid a2 = block(0, 0).slides[1].id;
    const auto announce = [&](QVariantMap userInfo) {
        NotificationCenter::shared().post(Notifications::deleteSlide, userInfo);
        QApplication::processEvents();
    };
    announce({{Notifications::slideIdKey, QVariant::fromValue(a2)}});
    announce({{Notifications::slideIdKey, QVariant::fromValue(a2)},
              {Notifications::documentIdKey, QVariant::fromValue(QUuid::createUuid())}});
    announce({{Notifications::slideIdKey, a2.toString()},
              {Notifications::documentIdKey, QVariant::fromValue(viewModel->documentId())}});
    announce({{Notifications::slideIdKey, QVariant::fromValue(a2)},
              {Notifications::documentIdKey, viewModel->documentId().toString()}});
    EXPECT_EQ(block(0, 0).slides.size(), 2);
    QWidget* thumbnail = sidebar->thumbnail(a2);
    const QRect where = thumbnail->geometry();
    announce({{Notifications::slideIdKey, QVariant::fromValue(a2)},
              {Notifications::documentIdKey, QVariant::fromValue(viewModel->documentId())}});
    EXPECT_EQ(slideIds(0, 0).size(), 1);
    // The removed thumbnail dissolves where it stood.
    auto* effect = sidebar->container(block(0, 0).id)->thumbnails()->findChild<VanishEffect*>();
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->geometry(), where);
    EXPECT_EQ(effect->particleColour(), SlideLayout::backgroundColor(textSlide("x"), viewModel->presentation().theme));
}

TEST_F(SlidesSidebarTest, TheOverflowBadgeFollowsTheSelectedSlidesOwnReport)
{
    startThree();
    PresentationInspectorContentView* sidebar = show();
    const QList<Slide> all = viewModel->presentation().allSlides();
    sidebar->recordSlideOverflow(all[1].id, true); // not selected: kept, not applied
    EXPECT_FALSE(viewModel->selectedSlideHasOverflow());
    viewModel->selectSlide(all[1].id);
    EXPECT_TRUE(viewModel->selectedSlideHasOverflow());
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(sidebar, &up);
    EXPECT_FALSE(viewModel->selectedSlideHasOverflow());
    sidebar->recordSlideOverflow(all[0].id, true);
    EXPECT_TRUE(viewModel->selectedSlideHasOverflow());
    // Deleting the selected slide moves the selection to a slide without a report of overflow.
    viewModel->selectSlide(all[1].id);
    viewModel->deleteSlide(all[1].id);
    EXPECT_EQ(viewModel->selectedSlideHasOverflow(), viewModel->selectedSlide().id == all[0].id);
    viewModel->selectSlide(all[2].id);
    EXPECT_FALSE(viewModel->selectedSlideHasOverflow());
}

// The thumbnails are one stop of Tab: the list takes the keys with the ring round the selected
// slide, seen only below the main-idea card; the slide the arrows select comes into view clear
// of the card, and so does a slide selected elsewhere (the canvas) and a control of the list
// that Tab reaches; Return hands the keys to the canvas.
TEST_F(SlidesSidebarTest, TheSlidesListIsOneStopAndShowsWhatTheKeysReach)
{
    const QList<Slide> many = startSevenSlides();
    PresentationInspectorContentView* sidebar = show({340, 560});
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QScrollBar* bar = sidebar->list()->verticalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return motionsSettled(window.get()) && bar->maximum() > 0; }, 10000))
        << "the list scrolls";
    int toCanvas = 0;
    QObject::connect(sidebar, &PresentationInspectorContentView::keysToSlideCanvas, window.get(), [&] { ++toCanvas; });
    const auto clearOfCard = [&](const QWidget* part, const QRect& inPart) {
        const QRect shown(part->mapTo(sidebar, inPart.topLeft()), inPart.size());
        return sidebar->clearOfCard().contains(shown);
    };
    const auto selectedThumbnail = [&] { return sidebar->thumbnail(viewModel->selectedSlide().id); };

    // Selected elsewhere, the slide comes into view too.
    bar->setValue(bar->maximum());
    viewModel->selectSlide(many[1].id);
    EXPECT_TRUE(QTest::qWaitFor([&] { return clearOfCard(selectedThumbnail(), selectedThumbnail()->pictureRect()); }, 2000))
        << "the slide selected elsewhere";

    // Escape on the canvas hands the keys back: the ring round the selected slide, in view.
    bar->setValue(bar->maximum());
    sidebar->clearFocus();
    sidebar->takeKeys();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), sidebar);
    EXPECT_EQ(FocusIndicator::ringedWidget(), sidebar);
    SlidePreviewView* shown = selectedThumbnail();
    EXPECT_TRUE(clearOfCard(shown, shown->pictureRect()));
    const FocusRing::Outline outline = sidebar->focusRingOutline();
    EXPECT_EQ(outline.rect, QRectF(QRect(shown->mapTo(sidebar, shown->pictureRect().topLeft()), shown->pictureRect().size())));
    EXPECT_EQ(outline.view, QRectF(sidebar->clearOfCard()));

    // The arrows go down into the next block, its thumbnail brought clear of the card where the
    // rows come to rest.
    const auto restsClearOfCard = [&] {
        return QTest::qWaitFor([&] {
            return motionsSettled(window.get()) && clearOfCard(selectedThumbnail(), selectedThumbnail()->pictureRect());
        }, 10000);
    };
    for (int press = 0; press < 3; ++press)
        QTest::keyClick(sidebar, Qt::Key_Down);
    EXPECT_EQ(viewModel->selectedSlide().id, many[4].id);
    EXPECT_TRUE(restsClearOfCard()) << "the slide the arrows selected";
    QTest::keyClick(sidebar, Qt::Key_Up);
    QTest::keyClick(sidebar, Qt::Key_Up);
    QTest::keyClick(sidebar, Qt::Key_Up);
    EXPECT_TRUE(restsClearOfCard()) << "back up again";

    // A control Tab reaches comes out from under the card.
    bar->setValue(bar->maximum());
    QTest::keyClick(sidebar, Qt::Key_Tab);
    QWidget* title = QApplication::focusWidget();
    ASSERT_TRUE(sidebar->isAncestorOf(title));
    EXPECT_TRUE(clearOfCard(title, title->rect())) << qPrintable(title->objectName());

    sidebar->setFocus(Qt::TabFocusReason);
    QTest::keyClick(sidebar, Qt::Key_Return);
    EXPECT_EQ(toCanvas, 1);
}

// Slides added after the selected one, as the canvas's New Slide adds them, each selected as it
// comes: the list shows the last one clear of the card, though the keys are elsewhere.
TEST_F(SlidesSidebarTest, ASlideSelectedAsItIsAddedComesIntoView)
{
    startSevenSlides();
    PresentationInspectorContentView* sidebar = show({340, 560});
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    sidebar->clearFocus();
    for (int added = 0; added < 5; ++added)
        viewModel->addSlideAfterSelected();
    ASSERT_EQ(viewModel->selectedSlide().id, block(0, 0).slides[5].id);
    const auto seen = [&] {
        const SlidePreviewView* shown = sidebar->thumbnail(viewModel->selectedSlide().id);
        const QRect picture(shown->mapTo(sidebar, shown->pictureRect().topLeft()), shown->pictureRect().size());
        return sidebar->clearOfCard().contains(picture);
    };
    EXPECT_TRUE(QTest::qWaitFor(seen, 2000)) << "the new slide seen whole";
}

// Down or End from the last slide of a block into the next block: the block left closes its
// row under the slide and the next one opens its own, so the slide reached moves up as the list
// settles; the one ring goes round that slide where it comes to rest, nowhere else.
TEST_F(SlidesSidebarTest, TheRingGoesRoundTheSlideReachedInTheNextBlockWhereItSettles)
{
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_End}) {
        SCOPED_TRACE(key);
        window.reset();
        QApplication::processEvents();
        startThree();
        PresentationInspectorContentView* sidebar = show({340, 900});
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        viewModel->selectSlide(block(0, 0).slides[1].id);
        sidebar->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return motionsSettled(window.get()); }, 10000));
        QTest::keyClick(sidebar, key);
        ASSERT_EQ(viewModel->selectedSlide().id, block(1, 0).slides[0].id);
        ASSERT_TRUE(QTest::qWaitFor([&] { return motionsSettled(window.get()); }, 10000)) << "the list at rest";
        ASSERT_EQ(FocusIndicator::ringedWidget(), sidebar);
        const QWidget* layer = window->findChild<QWidget*>(QStringLiteral("focusRing"));
        ASSERT_TRUE(layer);
        const SlidePreviewView* shown = sidebar->thumbnail(viewModel->selectedSlide().id);
        const auto picture = [&] {
            return QRect(shown->mapTo(window.get(), shown->pictureRect().topLeft()), shown->pictureRect().size());
        };
        const auto off = [&] { return layer->geometry().center() - picture().center(); };
        // The ring follows the list on its next turn.
        EXPECT_TRUE(QTest::qWaitFor([&] { return off().manhattanLength() <= 2; }, 10000))
            << "the ring lies " << off().x() << ", " << off().y() << " off the slide";
        EXPECT_GE(layer->height(), picture().height());
        EXPECT_LE(layer->height(), picture().height() + 12);
    }
}

// Slides added one after another from the "Slide" button under the selected slide, as its
// popover adds them, the keys coming back to the button each time: the button holding the keys
// stays in view as the new slides push it down the list, the new slide above it as far as fits.
TEST_F(SlidesSidebarTest, TheSlideButtonHoldingTheKeysStaysInViewAsSlidesComeAboveIt)
{
    startSevenSlides();
    PresentationInspectorContentView* sidebar = show({340, 560});
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    viewModel->selectSlide(block(0, 0).slides[2].id);
    StoryBlockActionButton* button = sidebar->container(block(0, 0).id)->selectedRowSlideButton();
    ASSERT_TRUE(QTest::qWaitFor([&] { return motionsSettled(window.get()) && button->isVisible(); }, 10000));
    button->setFocus(Qt::TabFocusReason);
    const auto buttonSeen = [&] {
        return sidebar->clearOfCard().contains(QRect(button->mapTo(sidebar, QPoint(0, 0)), button->size()));
    };
    ASSERT_TRUE(QTest::qWaitFor(buttonSeen, 2000)) << "the button that took the keys";
    for (int added = 1; added <= 3; ++added) {
        SCOPED_TRACE(added);
        viewModel->addSlideAfterSelected();
        EXPECT_TRUE(QTest::qWaitFor([&] { return motionsSettled(window.get()) && buttonSeen(); }, 10000))
            << "the button holding the keys, seen whole";
        ASSERT_EQ(QApplication::focusWidget(), button);
        const SlidePreviewView* shown = sidebar->thumbnail(viewModel->selectedSlide().id);
        const QRect picture(shown->mapTo(sidebar, shown->pictureRect().topLeft()), shown->pictureRect().size());
        EXPECT_TRUE(sidebar->clearOfCard().intersects(picture)) << "the new slide above it";
    }
}

// In the Tab order the list, which stands for the selected slide, comes right after the header
// of that slide's block, as they show; it is still where the keys enter the panel (F6, a change
// of mode). Shift+Tab from further down reaches it with the selected slide in view and ringed.
TEST_F(SlidesSidebarTest, TheListComesAfterItsBlocksHeaderInTheTabOrder)
{
    const QList<Slide> many = startSevenSlides();
    PresentationInspectorContentView* sidebar = show({340, 560});
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The last slide of its block, further below the block's header than the list shows.
    viewModel->selectSlide(many[5].id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return motionsSettled(window.get()); }, 10000));
    StoryBlockContainterView* proof = sidebar->container(block(0, 1).id);
    StoryBlockContainterView* close = sidebar->container(block(1, 0).id);
    EXPECT_EQ(FocusRegions::firstStopIn(host), sidebar) << "the keys enter the panel on the list";
    const auto press = [](int key) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        return QApplication::focusWidget();
    };
    const auto seen = [&] {
        const SlidePreviewView* shown = sidebar->thumbnail(many[5].id);
        const QRect picture(shown->mapTo(sidebar, shown->pictureRect().topLeft()), shown->pictureRect().size());
        return sidebar->clearOfCard().contains(picture);
    };

    // Tab from the block's title goes through its header, then to the list.
    proof->titleButton()->setFocus(Qt::TabFocusReason);
    QWidget* now = proof->titleButton();
    for (int presses = 0; presses < 6 && proof->isAncestorOf(now) && !proof->body()->isAncestorOf(now); ++presses)
        now = press(Qt::Key_Tab);
    ASSERT_EQ(now, sidebar) << "after the header, " << qPrintable(now->objectName());
    QCoreApplication::processEvents();
    EXPECT_TRUE(seen()) << "the selected slide in view after Tab";
    EXPECT_EQ(FocusIndicator::ringedWidget(), sidebar);

    // Shift+Tab from the next block's title comes back to it.
    close->titleButton()->setFocus(Qt::TabFocusReason);
    now = close->titleButton();
    for (int presses = 0; presses < 6 && now != sidebar; ++presses)
        now = press(Qt::Key_Backtab);
    ASSERT_EQ(now, sidebar);
    QCoreApplication::processEvents();
    EXPECT_TRUE(seen()) << "the selected slide in view after Shift+Tab";
    EXPECT_EQ(FocusIndicator::ringedWidget(), sidebar);
}

// Delete on the list selects the slide before the deleted one, which may lie under the
// main-idea card: it comes clear of the card and stays so as the list closes up.
TEST_F(SlidesSidebarTest, TheSlideSelectedAfterADeleteIsInView)
{
    const QList<Slide> many = startSevenSlides();
    PresentationInspectorContentView* sidebar = show({340, 560});
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QScrollBar* bar = sidebar->list()->verticalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0; }, 2000)) << "the list scrolls";

    // The fourth slide just below the card, the third under it.
    viewModel->selectSlide(many[3].id);
    const auto topOf = [&](const QUuid& id) {
        const SlidePreviewView* shown = sidebar->thumbnail(id);
        return shown->mapTo(sidebar, shown->pictureRect().topLeft()).y();
    };
    bar->setValue(bar->value() + topOf(many[3].id) - sidebar->clearOfCard().top() - 4);
    ASSERT_LT(topOf(many[2].id), sidebar->clearOfCard().top()) << "the third slide lies under the card";

    sidebar->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(sidebar, Qt::Key_Delete);
    ASSERT_EQ(viewModel->selectedSlide().id, many[2].id);
    const auto clear = [&] {
        const SlidePreviewView* shown = sidebar->thumbnail(many[2].id);
        const QRect picture(shown->mapTo(sidebar, shown->pictureRect().topLeft()), shown->pictureRect().size());
        return sidebar->clearOfCard().contains(picture);
    };
    EXPECT_TRUE(QTest::qWaitFor(clear, 2000)) << "the selected slide comes clear of the card";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sidebar->thumbnail(many[3].id); }, 2000)) << "the deleted slide goes";
    EXPECT_TRUE(clear()) << "and stays clear as the list closes up";
}

namespace {

// How many pixels of what the window shows (its backing store, as last painted) differ from a
// fresh render of the window: a part left unpainted after a change shows as a difference.
int stalePixels(QWidget* window)
{
    const auto* store = static_cast<const QImage*>(window->backingStore()->paintDevice());
    const QImage shown = store->convertToFormat(QImage::Format_ARGB32);
    const QImage fresh = window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    if (shown.size() != fresh.size())
        return shown.width() * shown.height();
    int stale = 0;
    for (int y = 0; y < shown.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(fresh.constScanLine(y));
        for (int x = 0; x < shown.width(); ++x)
            stale += std::abs(qRed(a[x]) - qRed(b[x])) > 8 || std::abs(qGreen(a[x]) - qGreen(b[x])) > 8
                     || std::abs(qBlue(a[x]) - qBlue(b[x])) > 8;
    }
    return stale;
}

} // namespace

// Ctrl+Shift+N in the list and Ctrl+Z, the ring round the selected slide, at every pixel ratio:
// once the list has settled, the window shows what a fresh render of it shows, with no trace of
// the slide that went, of its ring or of its dissolve; after a slide in the middle of a block,
// and after the last slide of the list, which scrolls the list there and back.
TEST_F(SlidesSidebarTest, AtEveryPixelRatioAnUndoneSlideLeavesNoTraceOnTheScreen)
{
    startSevenSlides();
    PresentationInspectorContentView* sidebar = show({340, 560});
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    sidebar->clearFocus();
    window->setAttribute(Qt::WA_KeyboardFocusChange);
    sidebar->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return FocusIndicator::ringedWidget() == sidebar; }, 2000));
    const auto settled = [&] { return motionsSettled(window.get()) && !window->findChild<VanishEffect*>(); };

    const QList<Slide> all = viewModel->presentation().allSlides();
    for (const Slide& after : {all[1], all.last()}) {
        viewModel->selectSlide(after.id);
        viewModel->addSlideAfterSelected();
        ASSERT_TRUE(QTest::qWaitFor(settled, 3000));
        viewModel->undo();
        ASSERT_EQ(viewModel->selectedSlide().id, after.id);
        ASSERT_FALSE(settled()) << "the new slide dissolves";
        int stale = -1;
        EXPECT_TRUE(QTest::qWaitFor([&] { return settled() && (stale = stalePixels(window.get())) == 0; }, 3000))
            << stale << " pixels left unpainted after the slide added after \""
            << qPrintable(after.blocks[0].textBlock()->content) << "\" was undone";
    }
}

// The wheel leaves the selected slide mostly under the main-idea card; a click on what shows of
// it brings it out whole below the card, as a click on any other slide does.
TEST_F(SlidesSidebarTest, TheSelectedSlideClickedUnderTheCardComesClearOfIt)
{
    const QList<Slide> many = startSevenSlides();
    PresentationInspectorContentView* sidebar = show({324, 520});
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QScrollBar* bar = sidebar->list()->verticalScrollBar();
    viewModel->selectSlide(many[2].id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return motionsSettled(window.get()) && bar->maximum() > 0; }, 10000));
    SlidePreviewView* selected = sidebar->thumbnail(many[2].id);
    const auto picture = [&] {
        return QRect(selected->mapTo(sidebar, selected->pictureRect().topLeft()), selected->pictureRect().size());
    };
    QWidget* viewport = sidebar->list()->viewport();
    const QPoint inList(viewport->width() / 2, viewport->height() / 2);
    for (int turn = 0; turn < 40 && picture().top() >= sidebar->clearOfCard().top(); ++turn) {
        QWheelEvent wheel(inList, viewport->mapToGlobal(inList), QPoint(), QPoint(0, -15), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
    }
    ASSERT_LT(picture().top(), sidebar->clearOfCard().top()) << "the wheel put the slide under the card";
    ASSERT_GT(picture().bottom(), sidebar->clearOfCard().top() + 10) << "its foot still shows";

    test::clickAt(selected, selected->mapFrom(sidebar, QPoint(picture().center().x(), picture().bottom() - 4)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return motionsSettled(window.get()) && sidebar->clearOfCard().contains(picture()); }, 5000));
}

/*
 * Checks the library of story blocks in the arc's sidebar: the list page with its search and
 * favourites strip, the category pages, and the cards, by mouse and by keyboard. The fixture
 * shares one view model, one FavoritesManager and one recording drag runner among a test's
 * widgets, so a card's tap shows in blockCount, its heart in favorites and its drag in
 * drags.payloads. place puts a page in a shown window, which focus, visibility and real clicks
 * need. Tests that build an ArcBlocksSidebarView install favorites as the shared manager first,
 * since the sidebar is not handed one.
 */
#include "PanelsFixtures.h"

#include "arc/ArcDragPayloads.h"
#include "arc/StoryColors.h"
#include "document/PresentationDocument.h"
#include "model/TransferType.h"
#include "panels/ArcBlocksSidebarView.h"
#include "panels/FavoritesManager.h"
#include "panels/FavouriteStoryBlockCard.h"
#include "panels/StoryBlockCardView.h"
#include "panels/StoryBlocksCategoryRow.h"
#include "panels/StoryBlocksCategoryView.h"
#include "panels/StoryBlocksInspectorListView.h"
#include "support/Motions.h"
#include "ui/DragRunner.h"
#include "ui/FocusIndicator.h"
#include "ui/KeyedWidgetList.h"
#include "ui/SingleLineTextField.h"
#include "ui/SymbolTransition.h"

#include <QDrag>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace ovrin;
using namespace ovrin::test;

namespace {

// Takes the place of the real drag, so that a test need not steer a drop. The mime data is decoded
// during the call and the decoded value kept, because the QDrag may be gone afterwards. A payload
// that cannot be decoded is kept as an empty optional, so the count still tells how many drags
// began. IgnoreAction reports that nothing accepted the drop.
class RecordingDragRunner : public DragRunner {
public:
    Qt::DropAction run(QDrag& drag, Qt::DropActions) override
    {
        payloads.append(ArcDragPayloads::decode(drag.mimeData()));
        return Qt::IgnoreAction;
    }
    QList<std::optional<StorySectionTransferable>> payloads;
};

// The name must be a display name exactly as the kind has it: the lookup's result is dereferenced
// without a check.
PredefinedBlockType kind(const char* name) { return *PredefinedBlockType::fromDisplayName(QString::fromLatin1(name)); }

class LibraryTest : public PanelsTest {
protected:
    void SetUp() override
    {
        PanelsTest::SetUp();
        // One section with one block, so blockCount starts at 1.
        start({section({storyBlock("Idea", {textSlide("one")})})});
    }
    qsizetype blockCount() const { return viewModel->presentation().arc.allBlocks().size(); }
    // A template so that the caller gets its page back with its own type. The window owns the page
    // through the layout; a second call in the same test would destroy the first window and the
    // page in it.
    template <class Page>
    Page* place(Page* page)
    {
        window = std::make_unique<QWidget>();
        window->resize(340, 900);
        auto* layout = new QVBoxLayout(window.get());
        layout->addWidget(page);
        window->show();
        // Lets the show and layout events run, so that the page has its size before a test reads
        // positions in it.
        QTest::qWait(10);
        return page;
    }

    // Built from the store of the base fixture, whose members exist before those of this class.
    FavoritesManager favorites{defaults.store()};
    RecordingDragRunner drags;
    // Declared after drags so that it is destroyed first, while the runner it refers to still
    // exists.
    ScopedShared<DragRunner> installedDrags{drags};
    // Two layers with two meanings. The outer one is empty until a page's callback runs; the inner
    // one is the category it asked for, empty for going back to the list. After Back, chosen is
    // therefore set and *chosen is empty, while after a click on the fourth row *chosen is turn.
    std::optional<std::optional<StoryBlockCategory>> chosen;
};

QStringList namesOf(const QList<PredefinedBlockType>& kinds)
{
    QStringList names;
    for (const PredefinedBlockType k : kinds)
        names.append(k.displayName());
    return names;
}

} // namespace

TEST_F(LibraryTest, CategoryPagesGroupTheirKinds)
{
    const struct {
        StoryBlockCategory category;
        QStringList primary;
        QStringList flex;
    } cases[] = {
        {StoryBlockCategory::hook, {"Pattern Break", "Human Moment", "Big Promise", "Hard Question"}, {"Shock Stat", "Quiet Beat"}},
        {StoryBlockCategory::stakes, {"False Choice", "Hidden Enemy", "Shared Pain", "Real Cost"}, {"Time Pressure", "Moral Cost"}},
        {StoryBlockCategory::core,
         {"First Truth", "Proof Point", "Clear Path", "Deep Dive", "Fair Objection", "Reveal Moment"},
         {"Case Study", "Failure Lesson", "Framing Metaphor"}},
        {StoryBlockCategory::turn, {"New Lens", "Key Insight", "Bold Leap"}, {"Unexpected Ally", "Comic Beat"}},
        {StoryBlockCategory::audience, {"Direct Mirror", "Inner Truth", "Direct Challenge"}, {"Join In", "Pulse Check"}},
        {StoryBlockCategory::close, {"Full Circle", "Future View", "Next Step"}, {"Final Line", "Open Loop", "Call Back"}},
        {StoryBlockCategory::other, {}, {}},
    };
    // Adds up the lists in the table, 4 + 4 + 6 + 3 + 3 + 3 + 0, to guard the table itself: a kind
    // dropped both here and in the code would pass the comparisons in the loop but not the total
    // of 23.
    int primary = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(namesOf(StoryBlocksCategoryView::kinds(c.category, false)), c.primary);
        EXPECT_EQ(namesOf(StoryBlocksCategoryView::kinds(c.category, true)), c.flex);
        primary += int(c.primary.size());
        StoryBlocksCategoryView page(c.category, *viewModel, favorites, [](auto) {});
        QStringList shown;
        for (QWidget* item : page.items()) {
            // Anything that is not a QLabel is taken for a StoryBlockCardView without a check, so
            // a new sort of item on the page needs a branch here. Headers go in brackets to tell
            // them from cards: hook gives [Primary], four names, [Flex], two names.
            if (auto* header = qobject_cast<QLabel*>(item))
                shown.append("[" + header->text() + "]");
            else
                shown.append(static_cast<StoryBlockCardView*>(item)->storyBlock().name);
        }
        QStringList expected;
        // A group without kinds must not leave its header behind. For other both groups are empty,
        // so the page is expected to have no items at all.
        if (!c.primary.isEmpty())
            expected << "[Primary]" << c.primary;
        if (!c.flex.isEmpty())
            expected << "[Flex]" << c.flex;
        EXPECT_EQ(shown, expected) << StoryBlocksCategoryView::title(c.category).toStdString();
    }
    EXPECT_EQ(primary, 23);
    EXPECT_EQ(StoryBlocksCategoryView::title(StoryBlockCategory::other), "Other Blocks");
    EXPECT_EQ(StoryBlocksCategoryView::subtitle(StoryBlockCategory::other), "Everything Else");

    // A page without a category can still be built: it has nothing to go back from and shows a
    // message in place of cards.
    StoryBlocksCategoryView nothing(std::nullopt, *viewModel, favorites, [](auto) {});
    EXPECT_FALSE(nothing.backButton());
    ASSERT_TRUE(nothing.findChild<QLabel*>());
    EXPECT_EQ(nothing.findChild<QLabel*>()->text(), "No category to show");

    auto* page = place(new StoryBlocksCategoryView(StoryBlockCategory::core, *viewModel, favorites,
                                                   [this](std::optional<StoryBlockCategory> c) { chosen = c; }));
    snapshot(window.get(), QStringLiteral("panels-library-core-page"));
    page->backButton()->click();
    // The first check is that the callback ran, the second that it asked for no category.
    ASSERT_TRUE(chosen);
    EXPECT_FALSE(*chosen);
}

TEST_F(LibraryTest, TheRhetoricLineListsHighThenMiddleWeights)
{
    using Item = StoryBlockCardView::RhetoricItem;
    // The three weights stand for ethos, logos and pathos, in that order. {M, H, L} gives logos
    // first with the up arrow, then ethos with the right arrow, and leaves out pathos because it
    // is low. Among equal weights the order of the three is kept, as {M, M, H} shows with ethos
    // before logos.
    const RhetoricValue L = RhetoricValue::low, M = RhetoricValue::middle, H = RhetoricValue::high;
    const struct {
        Rhetoric rhetoric;
        QList<Item> items;
    } cases[] = {
        {{L, L, L}, {}},
        {{H, H, H}, {{"arrow.up", "ethos"}, {"arrow.up", "logos"}, {"arrow.up", "pathos"}}},
        {{M, H, L}, {{"arrow.up", "logos"}, {"arrow.right", "ethos"}}},
        {{M, M, H}, {{"arrow.up", "pathos"}, {"arrow.right", "ethos"}, {"arrow.right", "logos"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StoryBlockCardView::rhetoricItems(c.rhetoric), c.items);
}

TEST_F(LibraryTest, ACardToldTapHeartAndDragApart)
{
    auto* card = place(new StoryBlockCardView(LibraryCard::libraryBlock(kind("First Truth")), *viewModel, favorites));
    EXPECT_FALSE(card->isFavorite());
    EXPECT_EQ(card->categoryColor(), StoryColors::categoryColor(StoryBlockCategory::core));
    EXPECT_EQ(card->descriptionLabel()->text(), kind("First Truth").summary());

    // The heart is a button of its own where it shows: it paints its disc and takes the click.
    EXPECT_TRUE(QTest::qWaitFor([&] { return card->childAt(card->heartRect().center()) == card->heartButton(); }, 10000));
    const QImage heart = card->heartButton()->grab().toImage();
    // The first point lies on the vertical middle line, an eighth of the height down: in an image
    // of 32 by 32 it would be (16, 4).
    EXPECT_NE(heart.pixelColor(heart.width() / 2, heart.height() / 8), heart.pixelColor(0, 0))
        << "the heart paints its own disc, which its corner lies outside";
    EXPECT_EQ(card->childAt(card->heartRect().center()), card->heartButton());
    // Clicks go where a person's do: through the window to the widget under the pointer.
    const auto clickAt = [&](QPoint at) {
        // The event goes to the window's handle in window coordinates, hence the mapping, and Qt
        // finds the widget under it. Sent straight to the card, it would reach the card even where
        // the heart lies on top, and the test could not tell the two apart.
        QTest::mouseClick(card->window()->windowHandle(), Qt::LeftButton, {}, card->mapTo(card->window(), at));
    };
    QSignalSpy clicks(card, &QAbstractButton::clicked);
    const qsizetype before = blockCount();
    EXPECT_EQ(card->heartTransition().symbol(), "heart");
    clickAt(card->heartRect().center());
    EXPECT_TRUE(card->isFavorite());
    EXPECT_TRUE(card->heartButton()->isChecked());
    EXPECT_EQ(favorites.favoriteBlockTypes(), QStringList{"First Truth"});
    // The heart's symbol is replaced with an animation.
    EXPECT_EQ(card->heartTransition().symbol(), "heart.fill");
    EXPECT_TRUE(card->heartTransition().isReplacing());
    saveSnapshot(frameAt(card, 0.08), QStringLiteral("panels-library-heart-replacing"));
    // Let the replacement finish before the next click, so that the block count is also checked
    // after anything the animation might have set off.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !card->heartTransition().isReplacing(); }, 10000));
    EXPECT_EQ(blockCount(), before);
    // A point 12 pixels above the bottom edge, halfway across, which is on the card but off the
    // heart.
    clickAt(QPoint(card->width() / 2, card->height() - 12));
    EXPECT_EQ(blockCount(), before + 1);
    EXPECT_EQ(clicks.size(), 1) << "a click on the card is the button's one path, as Space and Return are";
    clickAt(card->heartRect().center());
    EXPECT_FALSE(card->isFavorite());
    EXPECT_EQ(clicks.size(), 1) << "the heart's click is not the card's";

    // A press moved past the drag distance drags; each drag carries new ids.
    for (int i = 0; i < 2; ++i) {
        const QPoint from(20, card->height() - 12);
        QTest::mousePress(card, Qt::LeftButton, {}, from);
        // Built by hand so that it says the left button is held while no button caused it, as in a
        // real drag. The 30 pixels to the right are well past Qt's default drag distance of 10.
        QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(30, 0)), card->mapToGlobal(QPointF(from + QPoint(30, 0))),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(card, &move);
        QTest::mouseRelease(card, Qt::LeftButton, {}, from + QPoint(30, 0));
    }
    EXPECT_EQ(blockCount(), before + 1);
    EXPECT_EQ(clicks.size(), 1) << "a drag clicks nothing";
    ASSERT_EQ(drags.payloads.size(), 2);
    // An empty entry would mean a payload that could not be decoded; both are dereferenced below.
    ASSERT_TRUE(drags.payloads[0] && drags.payloads[1]);
    const StorySectionTransferable& first = *drags.payloads[0];
    // A card from the library has no place in the arc yet, so its section is marked transient and
    // its source index is -1. The section takes the type of the card's category, core for First
    // Truth.
    EXPECT_TRUE(first.isTransient);
    EXPECT_EQ(first.sourceSectionIndex, -1);
    EXPECT_EQ(first.sectionType, StorySectionType::core);
    ASSERT_EQ(first.blocks.size(), 1);
    EXPECT_EQ(first.blocks[0].name, "First Truth");
    EXPECT_TRUE(first.blocks[0].mainIdea.isEmpty());
    // With ids made once per card, two drops of the same card would put the same ids into the arc
    // twice.
    EXPECT_NE(first.sectionId, drags.payloads[1]->sectionId);
    EXPECT_NE(first.blocks[0].id, drags.payloads[1]->blocks[0].id);

    // A custom block: dashed symbol, a plain heart that does nothing.
    StoryBlock custom = LibraryCard::libraryBlock(kind("First Truth"));
    // The name stays First Truth, a kind that can be a favourite, so the heart has to go by the
    // block's type and not by its name. The favourites are empty here because the last click on
    // the heart took the name out again.
    custom.blockType = StoryBlockType::custom();
    StoryBlockCardView customCard(custom, *viewModel, favorites);
    customCard.toggleHeart();
    EXPECT_FALSE(customCard.isFavorite());
    EXPECT_TRUE(favorites.favoriteBlockTypes().isEmpty());
}

TEST_F(LibraryTest, SearchByNameThenDescription)
{
    const struct {
        const char* query;
        QStringList names;
        bool searching;
    } cases[] = {
        {"   ", {}, false},
        {"\t", {}, false},
        {"stat", {"Shock Stat", "First Truth", "Fair Objection"}, true},
        {"SHOCK", {"Shock Stat"}, true},
        {"  shock\t", {"Shock Stat"}, true},
        {"shock\n", {}, true},
        {"zzzz", {}, true},
    };
    // Spaces and tabs at the ends are dropped, a newline is not: shock with blanks round it finds
    // Shock Stat, while shock with a newline finds nothing yet still counts as a search. For stat,
    // Shock Stat matches by name and comes first; First Truth and Fair Objection follow, as the
    // query is in their descriptions and not in their names.
    for (const auto& c : cases) {
        EXPECT_EQ(StoryBlocksInspectorListView::isSearching(c.query), c.searching) << c.query;
        EXPECT_EQ(namesOf(StoryBlocksInspectorListView::searchResults(c.query)), c.names) << c.query;
    }
    // A kind whose name and description both hold the query comes once, with the names.
    for (const PredefinedBlockType k : PredefinedBlockType::allCases()) {
        const QStringList found = namesOf(StoryBlocksInspectorListView::searchResults(k.displayName()));
        EXPECT_EQ(found.count(k.displayName()), 1);
        // This also asks that no other kind whose name contains this one be listed ahead of it,
        // which matters when a kind is added.
        EXPECT_EQ(found.first(), k.displayName());
    }
}

TEST_F(LibraryTest, TheListPageShowsResultsNoResultsAndTheFavouritesStrip)
{
    auto* list = place(new StoryBlocksInspectorListView(*viewModel, favorites, [this](std::optional<StoryBlockCategory> c) { chosen = c; }));
    EXPECT_TRUE(list->emptyFavourites()->isVisible());
    EXPECT_FALSE(list->favouritesStrip()->isVisible());
    // The tests choose rows by position, so their order counts: row 0 opens hook, row 3 turn and
    // row 5 close.
    EXPECT_EQ(list->rows().size(), 6);
    snapshot(window.get(), QStringLiteral("panels-library-list-no-favourites"));

    QTest::keyClicks(list->searchField()->lineEdit(), "stat");
    EXPECT_FALSE(list->browse()->isVisible());
    // The same three as in the search test: one found by name and two by description.
    EXPECT_EQ(list->results()->ids().size(), 3);
    snapshot(window.get(), QStringLiteral("panels-library-search-results"));
    // With the old text selected, typing replaces it; otherwise the query would grow to statzzzz.
    list->searchField()->lineEdit()->selectAll();
    QTest::keyClicks(list->searchField()->lineEdit(), "zzzz");
    EXPECT_TRUE(list->noResults()->isVisible());
    snapshot(window.get(), QStringLiteral("panels-library-search-no-results"));
    list->clearButton()->click();
    EXPECT_EQ(list->searchText(), "");
    EXPECT_TRUE(list->browse()->isVisible());
    EXPECT_FALSE(list->noResults()->isVisible());

    // Favourites toggled elsewhere (another window's page) show at once, in order.
    favorites.toggleFavorite(kind("Shock Stat"));
    favorites.toggleFavorite(kind("New Lens"));
    // The strip is given time to appear, since the change comes from the manager and not from a
    // click on this page.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->favouritesStrip()->isVisible(); }, 10000));
    EXPECT_FALSE(list->emptyFavourites()->isVisible());
    EXPECT_TRUE(list->favouritesStrip()->isVisible());
    ASSERT_EQ(list->favourites()->ids().size(), 2);
    snapshot(window.get(), QStringLiteral("panels-library-list-with-favourites"));
    // The strip card's heart takes it out and adds nothing.
    auto* card = static_cast<FavouriteStoryBlockCard*>(list->favourites()->widget(list->favourites()->ids()[0]));
    EXPECT_EQ(card->storyBlock().name, "Shock Stat");
    const qsizetype before = blockCount();
    // Clicked through the window, as in the card test: had the card taken the click in place of
    // its heart, the block count would go up.
    QTest::mouseClick(card->window()->windowHandle(), Qt::LeftButton, {},
                      card->mapTo(card->window(), card->heartRect().center()));
    EXPECT_EQ(blockCount(), before);
    EXPECT_EQ(favorites.favoriteBlockTypes(), QStringList{"New Lens"});
    EXPECT_EQ(list->favourites()->ids().size(), 1);
    // Taking out the last favourite must bring the empty state back.
    favorites.toggleFavorite(kind("New Lens"));
    EXPECT_TRUE(list->emptyFavourites()->isVisibleTo(list));

    list->rows()[3]->click();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, StoryBlockCategory::turn);
}

TEST_F(LibraryTest, TheSidebarSwitchesPagesAndComesBackWithAnEmptySearch)
{
    // The sidebar's constructor takes no manager, so favorites has to be in the shared place
    // before a sidebar is built. The second sidebar below gets the same one.
    ScopedShared<FavoritesManager> shared(favorites);
    auto* sidebar = place(new ArcBlocksSidebarView(*viewModel));
    auto* list = qobject_cast<StoryBlocksInspectorListView*>(sidebar->page());
    ASSERT_TRUE(list);
    // A search that has come and gone, so that the page is left with its rows in use again before
    // one of them is clicked.
    list->setSearchText("stat");
    list->setSearchText("");
    list->rows()[5]->click();
    StoryBlocksCategoryView* page = nullptr;
    // The switch may take a while. The cast gives null as long as the list is still the current
    // page, and the assignment inside the condition leaves page set to the new one when the wait
    // succeeds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (page = qobject_cast<StoryBlocksCategoryView*>(sidebar->page())); }, 10000));
    EXPECT_EQ(sidebar->selectedStoryBlocksCategory(), StoryBlockCategory::close);
    EXPECT_TRUE(page->graphicsEffect());
    // A heart here shows on a second window's list at once.
    ArcBlocksSidebarView other(*viewModel);
    page->card(kind("Final Line"))->toggleHeart();
    auto* otherList = qobject_cast<StoryBlocksInspectorListView*>(other.page());
    ASSERT_TRUE(otherList);
    // This sidebar is not put in a window or shown, so the count proves that the list follows the
    // manager whether it is visible or not.
    EXPECT_EQ(otherList->favourites()->ids().size(), 1);
    page->backButton()->click();
    // list is set again from the current page: the pointer from before the switch must not be
    // relied on, as the sidebar may have replaced that widget.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (list = qobject_cast<StoryBlocksInspectorListView*>(sidebar->page())); }, 10000));
    EXPECT_EQ(list->searchText(), "");
}

TEST_F(LibraryTest, ALibraryTapIsAnEditOfTheDocument)
{
    Presentation presentation = viewModel->presentation();
    // A view model of its own, tied to a real document, because the point is that the tap reaches
    // the document and makes it dirty.
    PresentationDocument document(presentation);
    PresentationViewModel edited(presentation, &document);
    StoryBlockCardView card(LibraryCard::libraryBlock(kind("Big Promise")), edited, favorites);
    card.tap();
    EXPECT_TRUE(document.isDirty());
    // Big Promise is a hook and arrives in a section of its own, ahead of the one already there:
    // the sections go from 1 to 2 and the new block is the first of the first section.
    ASSERT_EQ(edited.presentation().arc.sections.size(), 2);
    EXPECT_EQ(edited.presentation().arc.sections[0].blocks[0].name, "Big Promise");
    // A single undo takes the block away again and leaves the one that the presentation began
    // with.
    edited.undo();
    EXPECT_EQ(edited.presentation().arc.allBlocks().size(), 1);
}

// From the keyboard alone: Tab reaches each card and its heart, ringed round their shapes;
// Return on a category opens its page with the keys on Back, Space or Return on a card adds its
// block, Space on a heart makes a favourite, and Back gives the keys to the category left.
// A strip card whose heart takes it out of the favourites hands the keys on.
TEST_F(LibraryTest, TheKeyboardReachesTheCardsAndTheirHearts)
{
    ScopedShared<FavoritesManager> shared(favorites);
    auto* sidebar = place(new ArcBlocksSidebarView(*viewModel));
    // Without an active window QApplication::focusWidget() is null, and the key presses below
    // would have no widget to go to.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto* list = qobject_cast<StoryBlocksInspectorListView*>(sidebar->page());
    ASSERT_TRUE(list);
    // The ring is placed once what moved has settled.
    const auto tab = [](Qt::Key key = Qt::Key_Tab) {
        // The key goes to whichever widget holds the focus, as a person's would, and the widget
        // holding it afterwards is returned. Something must have the focus before the first call.
        QTest::keyClick(QApplication::focusWidget(), key);
        QCoreApplication::processEvents();
        return QApplication::focusWidget();
    };
    // A fixed starting point, so that the first Tab measures the step from the search field into
    // the page.
    list->searchField()->lineEdit()->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(tab(), list->rows()[0]) << "no favourites yet: the first category";

    QTest::keyClick(list->rows()[0], Qt::Key_Return);
    // Set by the condition below. Its second half runs once the cast has succeeded, so backButton
    // is not asked of a null page. Waiting for the focus as well matters because the page can be
    // current before it takes the keys.
    StoryBlocksCategoryView* page = nullptr;
    // The new page takes the keys once it shows.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (page = qobject_cast<StoryBlocksCategoryView*>(sidebar->page())) && QApplication::focusWidget() == page->backButton(); },
        10000));
    EXPECT_EQ(QApplication::focusWidget(), page->backButton()) << "the new page's first control, Back";
    EXPECT_EQ(FocusIndicator::ringedWidget(), page->backButton()) << "Back shows it has the keys";

    LibraryCard* first = page->card(kind("Pattern Break"));
    ASSERT_TRUE(first);
    EXPECT_EQ(tab(), first);
    EXPECT_EQ(FocusIndicator::ringedWidget(), first);
    // Counted before both keys, so that each must add one block and neither may add two without
    // the sum showing it.
    const qsizetype before = blockCount();
    QTest::keyClick(first, Qt::Key_Return);
    QTest::keyClick(first, Qt::Key_Space);
    EXPECT_EQ(blockCount(), before + 2) << "Return and Space each add the card's block";

    EXPECT_EQ(tab(), first->heartButton());
    EXPECT_EQ(FocusIndicator::ringedWidget(), first->heartButton());
    QTest::keyClick(first->heartButton(), Qt::Key_Space);
    EXPECT_TRUE(first->isFavorite());
    EXPECT_TRUE(first->heartButton()->isChecked());
    EXPECT_EQ(blockCount(), before + 2) << "the heart adds nothing";
    // Item 0 is the Primary header and item 1 is Pattern Break, so item 2 is Human Moment, the
    // second card.
    EXPECT_EQ(tab(), page->items()[2]) << "the next card";

    // Back, by the keyboard: the keys come to the category left.
    while (QApplication::focusWidget() != page->backButton())
        tab(Qt::Key_Backtab);
    QTest::keyClick(page->backButton(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (list = qobject_cast<StoryBlocksInspectorListView*>(sidebar->page())) && QApplication::focusWidget() == list->rows()[0]; },
        10000));
    EXPECT_EQ(QApplication::focusWidget(), list->rows()[0]);

    // The favourites strip: its card, then its heart, before the categories.
    ASSERT_EQ(list->favourites()->ids().size(), 1);
    auto* favourite = static_cast<LibraryCard*>(list->favourites()->widget(list->favourites()->ids()[0]));
    // Walked backwards from the first category, the heart comes before its card, so going forwards
    // the order is card, heart, categories.
    EXPECT_EQ(tab(Qt::Key_Backtab), favourite->heartButton());
    EXPECT_EQ(tab(Qt::Key_Backtab), favourite);
    // One step forward again, from the card to its heart, which the next key press needs to hold
    // the focus.
    tab();
    // This key press removes the very card that holds the focus. Unless the focus is handed on, a
    // keyboard user would be left with no place on the page.
    QTest::keyClick(favourite->heartButton(), Qt::Key_Space);
    EXPECT_TRUE(favorites.favoriteBlockTypes().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), list->rows()[0]) << "the keys go on to the next stop, the first category";
}

// Escape on a category page goes back where Back does, wherever on the page the keys are: the
// categories come back with the keys on the one left.
TEST_F(LibraryTest, EscapeOnACategoryPageGoesBackAsBackDoes)
{
    ScopedShared<FavoritesManager> shared(favorites);
    auto* sidebar = place(new ArcBlocksSidebarView(*viewModel));
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const struct {
        const char* where;
        // A function and not a widget, because the page it looks in does not exist until the round
        // has opened it.
        std::function<QWidget*(StoryBlocksCategoryView*)> keysOn;
    } cases[] = {
        {"on Back", [](StoryBlocksCategoryView* page) { return page->backButton(); }},
        {"on a card", [](StoryBlocksCategoryView* page) { return page->card(kind("Pattern Break")); }},
        {"on a card's heart", [](StoryBlocksCategoryView* page) { return page->card(kind("Pattern Break"))->heartButton(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        // Looked up afresh in each round, as the sidebar has switched pages twice since the last
        // one. A round must therefore end on the list, which its final wait makes sure of.
        auto* list = qobject_cast<StoryBlocksInspectorListView*>(sidebar->page());
        ASSERT_TRUE(list);
        QWidget* row = list->rows()[0];
        // The first row opens hook, the category that holds the Pattern Break card the table asks
        // for. Its position is also where the focus has to return.
        row->setFocus(Qt::TabFocusReason);
        QTest::keyClick(row, Qt::Key_Return);
        StoryBlocksCategoryView* page = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (page = qobject_cast<StoryBlocksCategoryView*>(sidebar->page())) && QApplication::focusWidget() == page->backButton(); },
            10000));
        QWidget* control = c.keysOn(page);
        ASSERT_TRUE(control);
        // Placed directly and not by Tab: the way there is the keyboard test's subject, and here
        // it matters only where the keys are when Escape comes.
        control->setFocus(Qt::TabFocusReason);
        QTest::keyClick(control, Qt::Key_Escape);
        // Both conditions are needed: the list may be the current page again before the row has
        // been given the focus.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (list = qobject_cast<StoryBlocksInspectorListView*>(sidebar->page())) && QApplication::focusWidget() == list->rows()[0]; },
            10000)) << "the categories, with the keys on the one left";
        // Escape must clear the sidebar's choice too, not just change the page shown, or the two
        // would disagree in the next round.
        EXPECT_FALSE(sidebar->selectedStoryBlocksCategory());
    }
}

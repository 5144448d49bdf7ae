/*
 * Drives the launcher's ContentView as a user would and checks what its TabBarView then shows:
 * which page is current, what the sidebar highlights, what typing in search changes, where a URL
 * to open goes and which control accessibility reports as focused. Most tests build a ContentView
 * over the fixture's binding, choose an item through the tab bar, then read the page from that
 * item's navigation stack. A stack exists only after its item is first chosen, so select() comes
 * before stack(). Tests of clicks and focus also show the window and wait for it, since geometry
 * and focus depend on that.
 */
#include "LauncherFixture.h"

#include "app/DocumentToOpen.h"
#include "launcher/ContentView.h"
#include "launcher/LauncherNavigationStack.h"
#include "launcher/LauncherScreens.h"
#include "launcher/PresentationGridItem.h"
#include "launcher/PresentationTile.h"
#include "launcher/ResourceRow.h"
#include "launcher/ResourcesInspirationView.h"
#include "launcher/ResourcesTalksView.h"
#include "launcher/ResourcesView.h"
#include "launcher/SearchView.h"
#include "ui/SingleLineTextField.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace ovrin::test {

class TabBarViewTest : public LauncherTest {
protected:
    // Hands the view a getter and a setter over the fixture's own field, so a test can see the
    // view clear the URL. Both lambdas capture this, so the view must not outlive the fixture; a
    // ContentView local to the test body meets that.
    PresentationsView::DocumentToOpen binding()
    {
        return {[this] { return documentToOpen; }, [this](const std::optional<QUrl>& url) { documentToOpen = url; }};
    }
    std::optional<QUrl> documentToOpen;
};

TEST_F(TabBarViewTest, SidebarItemsOrderAndPageTitles)
{
    ContentView content(binding());
    TabBarView* tabs = content.tabBar();
    // The section header "Resources" counts as a row here, at index 2, which is why the sidebar
    // has eight labels but only seven items with pages.
    EXPECT_EQ(tabs->sidebarLabels(),
              QStringList({"Presentations", "Search", "Resources", "Themes", "Audiences", "Blocks", "Talks", "Inspiration"}));
    // The section header cannot be chosen.
    EXPECT_EQ(tabs->sidebar()->item(2)->flags(), Qt::NoItemFlags);
    EXPECT_EQ(tabs->selectedItem(), TabBarView::Item::presentations);
    ASSERT_TRUE(tabs->presentationsView());
    // Pages are made when first chosen.
    EXPECT_FALSE(tabs->stack(TabBarView::Item::blocks));

    using Item = TabBarView::Item;
    // The title is that of the page, not the sidebar label: the row "Blocks" leads to "Story
    // Blocks".
    const struct {
        Item item;
        const char* title;
    } cases[] = {{Item::presentations, "Presentations"}, {Item::search, "Search"}, {Item::themes, "Themes"},
                 {Item::audiences, "Audiences"},         {Item::blocks, "Story Blocks"}, {Item::talks, "Talks"},
                 {Item::inspiration, "Inspiration"}};
    for (const auto& c : cases) {
        // Choosing the item is what makes its stack, so the null check has to come after this
        // call.
        tabs->select(c.item);
        ASSERT_TRUE(tabs->stack(c.item));
        EXPECT_EQ(tabs->stack(c.item)->title(), QLatin1String(c.title));
        EXPECT_EQ(tabs->stack(c.item)->depth(), 1);
        // The window is not shown in this test, so isVisible() would be false whatever the
        // button's state. isVisibleTo() asks whether the button would show if its stack did.
        EXPECT_FALSE(tabs->stack(c.item)->backButton()->isVisibleTo(tabs->stack(c.item)));
    }
    // Choosing from the sidebar itself.
    tabs->sidebar()->setCurrentRow(0);
    // The loop ended on inspiration, so row 0 was a real change of row, made through the list
    // widget rather than through select().
    EXPECT_EQ(tabs->selectedItem(), Item::presentations);
    // The stacks made in the loop are kept when another item is chosen, so their pages can still
    // be read with Presentations selected.
    auto* talks = qobject_cast<ResourcesTalksView*>(tabs->stack(Item::talks)->currentPage());
    ASSERT_TRUE(talks);
    EXPECT_EQ(talks->legalMessage(), ResourcesTalksView::legalNotice);
    EXPECT_FALSE(talks->showLegalAlert());
    EXPECT_TRUE(qobject_cast<ResourcesInspirationView*>(tabs->stack(Item::inspiration)->currentPage()));
    // Without a registered theme library the page is a plain label.
    EXPECT_EQ(tabs->stack(Item::themes)->currentPage()->objectName(), QStringLiteral("launcherPlaceholder"));
}

// The sidebar's highlight is the page shown: clicks that choose no other row (on empty space
// below the rows, on the section header, Ctrl with one on the highlighted row) keep it.
TEST_F(TabBarViewTest, TheSidebarKeepsThePageShownHighlighted)
{
    ContentView content(binding());
    content.resize(1000, 700);
    content.show();
    // Row rectangles and the viewport's height are read next, and they are dependable only once
    // the window has been laid out and exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&content));
    TabBarView* tabs = content.tabBar();
    QListWidget* sidebar = tabs->sidebar();
    // visualItemRect() answers in viewport coordinates, and the viewport is the widget that
    // receives a list's mouse events, so the clicks go there.
    QWidget* rows = sidebar->viewport();
    const QListWidgetItem* last = sidebar->item(sidebar->count() - 1);
    // The first click lands 20 pixels below the last row. If that point lay outside the viewport
    // the case would test nothing, so the test stops here instead.
    ASSERT_LT(sidebar->visualItemRect(last).bottom() + 20, rows->height()) << "empty space below the rows";
    // Reads the selection rather than the current row, because Qt can clear the first and leave
    // the second as it was.
    const auto highlighted = [&] {
        QStringList labels;
        for (const QListWidgetItem* row : sidebar->selectedItems())
            labels << row->text();
        return labels;
    };

    // Each click is one that could lose the highlight in a plain list: Ctrl on a selected row, for
    // one, normally deselects it.
    const struct {
        const char* name;
        QPoint at;
        Qt::KeyboardModifiers modifiers;
    } clicks[] = {
        {"empty space", QPoint(rows->width() / 2, sidebar->visualItemRect(last).bottom() + 20), Qt::NoModifier},
        {"the section header", sidebar->visualItemRect(sidebar->item(2)).center(), Qt::NoModifier},
        {"Ctrl on the highlighted row", sidebar->visualItemRect(sidebar->item(0)).center(), Qt::ControlModifier},
    };
    // Nothing is reset between the clicks, so each one starts from the highlight the one before it
    // had to leave in place.
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.name);
        QTest::mouseClick(rows, Qt::LeftButton, click.modifiers, click.at);
        EXPECT_EQ(highlighted(), QStringList{"Presentations"});
        EXPECT_EQ(tabs->selectedItem(), TabBarView::Item::presentations);
    }
    // Another row is chosen as before.
    QTest::mouseClick(rows, Qt::LeftButton, Qt::NoModifier, sidebar->visualItemRect(sidebar->item(1)).center());
    // Also shows that simulated clicks do reach the rows, without which the loop above would pass
    // for the wrong reason.
    EXPECT_EQ(highlighted(), QStringList{"Search"});
    EXPECT_EQ(tabs->selectedItem(), TabBarView::Item::search);
}

TEST_F(TabBarViewTest, RegisteredThemeLibraryIsShown)
{
    // The factory must be registered before the Themes item is chosen, as the page is made at that
    // moment. The object name tells this page from the placeholder.
    LauncherScreens::setThemesPage([] {
        auto* page = new QLabel(QStringLiteral("library"));
        page->setObjectName(QStringLiteral("registeredThemes"));
        return page;
    });
    ContentView content(binding());
    content.tabBar()->select(TabBarView::Item::themes);
    EXPECT_EQ(content.tabBar()->stack(TabBarView::Item::themes)->currentPage()->objectName(),
              QStringLiteral("registeredThemes"));
    // The registration is static and outlives this test. Left in place, it would break the test
    // that expects the placeholder label on the Themes page.
    LauncherScreens::setThemesPage({});
}

TEST_F(TabBarViewTest, CompactLayoutPushesAFreshPageForEachRow)
{
    ContentView content(binding(), SizeClass::compact);
    TabBarView* tabs = content.tabBar();
    EXPECT_EQ(tabs->sidebarLabels(), QStringList({"Presentations", "Resources", "Search"}));
    tabs->select(TabBarView::Item::resources);
    LauncherNavigationStack* stack = tabs->stack(TabBarView::Item::resources);
    ASSERT_TRUE(stack);
    EXPECT_EQ(stack->title(), QStringLiteral("Resources"));
    // The root of this stack is a list of rows, and each row pushes its page on top of it.
    auto* list = qobject_cast<ResourcesView*>(stack->currentPage());
    ASSERT_TRUE(list);
    QStringList rows;
    for (ResourceRow* row : list->rows())
        rows.append(row->title());
    EXPECT_EQ(rows, QStringList({"Themes", "Audiences", "Blocks", "Inspiration", "Talks"}));
    EXPECT_EQ(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // Matched to the rows by index, so the order must be the same. Only index 2 differs in
    // wording: the row "Blocks" opens "Story Blocks".
    const QStringList titles{"Themes", "Audiences", "Story Blocks", "Inspiration", "Talks"};
    for (int i = 0; i < 5; ++i) {
        list->rows()[i]->click();
        EXPECT_EQ(stack->depth(), 2);
        EXPECT_EQ(stack->title(), titles[i]);
        EXPECT_TRUE(stack->backButton()->isVisibleTo(stack));
        QWidget* first = stack->currentPage();
        stack->backButton()->click();
        EXPECT_EQ(stack->depth(), 1);
        // Going back shows the same list object, which is what keeps the list pointer usable for
        // the next rows.
        EXPECT_EQ(stack->currentPage(), list);
        // Taken after the click on Back, so it relies on the popped page being deleted later
        // rather than at once.
        QPointer<QWidget> gone(first);
        // No event loop runs here to carry out deferred deletions, so they are delivered by hand.
        // The QPointer then turns null if the page was destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(gone);
        // The first page is gone by now, so opening the row a second time has to make another one.
        list->rows()[i]->click();
        EXPECT_NE(stack->currentPage(), nullptr);
        if (auto* talks = qobject_cast<ResourcesTalksView*>(stack->currentPage())) {
            EXPECT_FALSE(talks->showLegalAlert());
            EXPECT_EQ(talks->legalMessage(), ResourcesTalksView::legalNotice);
        }
        // Brings the stack back to depth 1, so that the next row's push is again expected to give
        // depth 2.
        stack->pop();
    }
}

TEST_F(TabBarViewTest, SearchKeepsTheTextAndFiltersNothing)
{
    ContentView content(binding());
    TabBarView* tabs = content.tabBar();
    tabs->select(TabBarView::Item::search);
    QWidget* page = tabs->stack(TabBarView::Item::search)->currentPage();
    ASSERT_TRUE(qobject_cast<SearchView*>(page));
    // Collects the text of each non-empty label on the page, so that comparing two snapshots
    // reveals text that typing added, removed or reordered.
    const auto texts = [&] {
        QStringList all;
        for (QLabel* label : page->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                all.append(label->text());
        return all;
    };
    const QStringList before = texts();
    EXPECT_TRUE(before.contains(QStringLiteral("Coming Soon")));
    EXPECT_TRUE(before.contains(
        QStringLiteral("We're working on this, you can tells us what you want first in Settings > Share Feedback")));
    // The keys go straight to the inner line edit, so the window need not be shown or hold the
    // focus.
    QTest::keyClicks(tabs->searchField()->lineEdit(), QStringLiteral("icarus"));
    EXPECT_EQ(content.searchText(), QStringLiteral("icarus"));
    EXPECT_EQ(texts(), before);
    EXPECT_EQ(tabs->sidebarLabels().size(), 8);
}

TEST_F(TabBarViewTest, TheDocumentToOpenReachesThePresentationsPage)
{
    ContentView content(binding());
    documentToOpen = QUrl::fromLocalFile(QStringLiteral("/tmp/any.ovrn"));
    // The binding is plain functions over a field and sends no signal, so the view has to be told
    // after the URL is set.
    content.documentToOpenChanged();
    EXPECT_EQ(documentToOpen, std::nullopt);

    // The application's own: a URL set there is cleared by the page, which opens nothing.
    FakeWindowService windows;
    DocumentToOpen application;
    // Declared after the application object, so the view is destroyed first and does not outlive
    // what it was made from.
    std::unique_ptr<ContentView> made(ContentView::make(application));
    // Unlike the fixture's binding, this needs no separate notice: the URL is already cleared when
    // the next line reads it.
    application.setUrl(QUrl::fromLocalFile(QStringLiteral("/tmp/any.ovrn")));
    EXPECT_EQ(application.url(), std::nullopt);
    EXPECT_TRUE(windows.calls.isEmpty());
}

// Wherever Tab takes the keys in the launcher (the sidebar, Open File, each presentation's card),
// the accessibility tree tells that control as holding them, and nothing else: the sidebar's row
// only while the sidebar has the keys, so a screen reader names the control the ring is on.
TEST_F(TabBarViewTest, TheControlTheKeysAreOnIsTheOneToldAsFocused)
{
    addRecent(writePackage(QStringLiteral("Older")), QStringLiteral("Older"), 20);
    addRecent(writePackage(QStringLiteral("Newer")), QStringLiteral("Newer"), 10);
    ContentView content(binding());
    content.resize(1000, 700);
    content.show();
    // Waits for an active window, not just an exposed one, because QApplication::focusWidget() is
    // null while no window of the program is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&content));
    TabBarView* tabs = content.tabBar();
    PresentationsView* page = tabs->presentationsView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->cards().size() == 2; }, 10000));
    // Fixes the starting point of the Tab walk below: the sidebar holds the keys, so the first Tab
    // leaves it.
    ASSERT_EQ(QApplication::focusWidget(), tabs->sidebar());

    // A list row has an accessible interface but no QObject behind it, so it is described by name
    // alone, as in: item "Presentations". Widgets are described by class name and accessible name.
    const auto describe = [](QAccessibleInterface* face) {
        QObject* object = face->object();
        if (!object)
            return QStringLiteral("item \"%1\"").arg(face->text(QAccessible::Name));
        return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(object->metaObject()->className()), face->text(QAccessible::Name));
    };
    // Every object of the window told as holding the keys, outermost first.
    const auto told = [&] {
        QStringList focused;
        // A std::function, because a lambda held in auto cannot call itself by name. A face is
        // noted before its children are visited, which gives the outermost-first order.
        const std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* face) {
            if (face->state().focused)
                focused << describe(face);
            for (int index = 0; index < face->childCount(); ++index)
                if (QAccessibleInterface* child = face->child(index))
                    walk(child);
        };
        walk(QAccessible::queryAccessibleInterface(&content));
        return focused;
    };
    // Two entries are expected while the sidebar has the keys: the list itself, then its current
    // row.
    EXPECT_EQ(told().join(QStringLiteral(" | ")).toStdString(),
              (describe(QAccessible::queryAccessibleInterface(tabs->sidebar())) + QStringLiteral(" | item \"Presentations\""))
                  .toStdString())
        << "the sidebar and its row";
    QAccessibleInterface* sidebar = QAccessible::queryAccessibleInterface(tabs->sidebar());
    ASSERT_TRUE(sidebar->focusChild());
    EXPECT_EQ(sidebar->focusChild()->text(QAccessible::Name), QStringLiteral("Presentations"));

    QList<QWidget*> reached;
    const auto wasReached = [&](QWidget* control) { return reached.contains(control); };
    // Ends once the last card has been reached. The limit of 12 stops the loop if Tab goes round
    // without getting there, and the checks after it then fail.
    while (!wasReached(page->cards().last()) && reached.size() < 12) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        ASSERT_TRUE(now);
        reached << now;
        // Comparing the whole joined list, not just looking for one entry, also catches a second
        // control reported as focused.
        EXPECT_EQ(told().join(QStringLiteral(" | ")).toStdString(), describe(QAccessible::queryAccessibleInterface(now)).toStdString());
        // The sidebar still has a current row here, but must not offer it as the focused child
        // once the keys are elsewhere.
        EXPECT_FALSE(sidebar->focusChild());
    }
    EXPECT_TRUE(wasReached(page->openTile()));
    EXPECT_TRUE(wasReached(page->cards().first()));
    EXPECT_TRUE(wasReached(page->cards().last()));
}

} // namespace ovrin::test

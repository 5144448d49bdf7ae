/*
 * Lays out the launcher as a sidebar beside a stack of pages and keeps the two in step. A row
 * click and a call from code both end in select(), which records the item, moves the sidebar's
 * current row and shows the item's navigation stack. Stacks are made on first use and kept in a
 * hash, so coming back to an item finds its stack as it was left. The item list, fixed in the
 * constructor, decides which rows exist and which selections are accepted.
 */
#include "launcher/TabBarView.h"

#include "launcher/LauncherNavigationStack.h"
#include "launcher/ResourcesView.h"
#include "launcher/SearchView.h"
#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "theme/SystemFont.h"
#include "ui/SingleLineTextField.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace ovrin {

namespace {

// The label is the untranslated source text; it goes through tr() when the row is made.
struct ItemLook {
    const char* label;
    const char* symbol;
};

ItemLook lookOf(TabBarView::Item item)
{
    switch (item) {
    case TabBarView::Item::presentations: return {"Presentations", "videoprojector.fill"};
    case TabBarView::Item::resources: return {"Resources", "cabinet.fill"};
    case TabBarView::Item::search: return {"Search", "magnifyingglass"};
    case TabBarView::Item::themes: return {"Themes", "paintbrush.fill"};
    case TabBarView::Item::audiences: return {"Audiences", "person.2.fill"};
    case TabBarView::Item::blocks: return {"Blocks", "rectangle.grid.2x2.fill"};
    case TabBarView::Item::talks: return {"Talks", "music.microphone"};
    case TabBarView::Item::inspiration: return {"Inspiration", "lightbulb.fill"};
    }
    return {"", ""};
}

// The sidebar's Resources items in its own order (Talks before Inspiration) and their pages.
std::optional<ResourcesDestination> destinationOf(TabBarView::Item item)
{
    // The presentations, resources and search items have no destination and give nullopt, so a
    // caller must rule them out before using the value.
    switch (item) {
    case TabBarView::Item::themes: return ResourcesDestination::themes;
    case TabBarView::Item::audiences: return ResourcesDestination::audiences;
    case TabBarView::Item::blocks: return ResourcesDestination::blocks;
    case TabBarView::Item::talks: return ResourcesDestination::talks;
    case TabBarView::Item::inspiration: return ResourcesDestination::inspiration;
    default: return std::nullopt;
    }
}

// Holds the item's number on selectable rows. The section header never gets it, so a valid value
// under this role is what tells an item from the header.
constexpr int itemRole = Qt::UserRole + 1;
constexpr int sidebarWidth = 220;

// The sidebar's selection is the page shown, so nothing but choosing another row changes it: a
// click on empty space or on the section header, or Ctrl with a click on the selected row,
// leaves it as it was.
class SidebarList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override
    {
        // The base class decides first and its answer is only filtered, so ordinary clicks and key
        // presses keep their normal selection behaviour.
        const QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
        if (!index.isValid() || !(index.flags() & Qt::ItemIsSelectable) || command.testFlag(QItemSelectionModel::Deselect))
            return QItemSelectionModel::NoUpdate;
        return command;
    }
};

} // namespace

TabBarView::TabBarView(Binding<QString> searchText, PresentationsView::DocumentToOpen documentToOpen,
                       std::optional<SizeClass> sizeClass, QWidget* parent)
    : QWidget(parent)
    , m_searchText(std::move(searchText))
    , m_documentToOpen(std::move(documentToOpen))
    , m_sizeClass(sizeClass)
{
    setObjectName(QStringLiteral("tabBarView"));
    // A missing size class compares unequal to compact and so gets the full sidebar. Compact
    // yields three items: presentations, resources, search. Otherwise there are seven:
    // presentations, search and the five library pages.
    const bool compact = sizeClass == SizeClass::compact;
    m_items = {Item::presentations};
    if (compact)
        m_items.append(Item::resources);
    m_items.append(Item::search);
    if (!compact)
        m_items.append({Item::themes, Item::audiences, Item::blocks, Item::talks, Item::inspiration});

    // The binding is read once, for the initial text; after that, edits in the field are written
    // to it.
    m_searchField = new SingleLineTextField(m_searchText.get(), tr("Search"), QStringLiteral("magnifyingglass"), this);
    m_searchField->setObjectName(QStringLiteral("launcherSearchField"));
    connect(m_searchField, &SingleLineTextField::textChanged, this, [this](const QString& text) { m_searchText.set(text); });

    m_sidebar = new SidebarList(this);
    m_sidebar->setObjectName(QStringLiteral("launcherSidebar"));
    m_sidebar->setAccessibleName(tr("Sidebar"));
    m_sidebar->setFrameShape(QFrame::NoFrame);
    m_sidebar->setIconSize(QSize(Icons::iconSize(14), Icons::iconSize(14)));
    m_sidebar->setFont(SystemFont::font(14));
    m_sidebar->viewport()->setAutoFillBackground(false);
    for (Item item : std::as_const(m_items)) {
        // The header goes in just before themes, which must therefore stay the first item of the
        // section. The compact list has no themes item and so no header.
        if (item == Item::themes) {
            auto* header = new QListWidgetItem(tr("Resources"), m_sidebar);
            // Without flags the header can be neither selected nor made current by mouse or
            // keyboard.
            header->setFlags(Qt::NoItemFlags);
            header->setFont(SystemFont::font(11, QFont::DemiBold));
            header->setForeground(NamedColors::secondaryLabel());
            header->setSizeHint(QSize(0, 30));
        }
        const ItemLook look = lookOf(item);
        // In the accent, and white on the selection's accent fill.
        const QString symbol = QString::fromLatin1(look.symbol);
        QIcon icon;
        for (const auto& [mode, colour] : {std::pair{QIcon::Normal, NamedColors::accentColor()},
                                           std::pair{QIcon::Selected, NamedColors::white()}})
            icon.addPixmap(Icons::pixmap(symbol, 14, colour, Icons::Weight::regular, devicePixelRatioF()), mode);
        // Passing the list as parent appends the row and gives the list ownership, so rows appear
        // in the order of m_items.
        auto* row = new QListWidgetItem(icon, tr(look.label), m_sidebar);
        row->setData(itemRole, int(item));
        row->setSizeHint(QSize(0, 30));
    }
    m_pages = new QStackedWidget(this);

    auto* side = new QWidget(this);
    side->setObjectName(QStringLiteral("launcherSidebarColumn"));
    side->setFixedWidth(sidebarWidth);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(10, 12, 10, 10);
    sideLayout->setSpacing(10);
    sideLayout->addWidget(m_searchField);
    sideLayout->addWidget(m_sidebar, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(side);
    layout->addWidget(m_pages, 1);

    // Connected only after the rows and m_pages exist, because the handler reaches showSelected(),
    // which uses both the selection and the page stack. The current item may be null, and the
    // header carries no item number; both are ignored.
    connect(m_sidebar, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* current) {
        if (current && current->data(itemRole).isValid())
            select(Item(current->data(itemRole).toInt()));
    });
    // Creates the first page and marks its row, so the view never appears without a page.
    select(Item::presentations);
}

void TabBarView::showEvent(QShowEvent* event)
{
    // Runs on every show, but focus is moved only the first time; hiding and showing the window
    // again leaves it where the user put it.
    QWidget::showEvent(event);
    // The window opens on the list, not in the search field.
    if (!m_shownOnce) {
        m_shownOnce = true;
        m_sidebar->setFocus();
    }
}

// Includes the header's text, so the full layout returns eight labels for its seven items.
QStringList TabBarView::sidebarLabels() const
{
    QStringList labels;
    for (int i = 0; i < m_sidebar->count(); ++i)
        labels.append(m_sidebar->item(i)->text());
    return labels;
}

void TabBarView::select(Item item)
{
    // Items outside this layout are ignored and the selection stays; asking for themes in the
    // compact layout does nothing, for example.
    if (!m_items.contains(item))
        return;
    m_selected = item;
    for (int i = 0; i < m_sidebar->count(); ++i) {
        QListWidgetItem* row = m_sidebar->item(i);
        // Setting the current row fires currentItemChanged, which calls select() again for the
        // same item. That inner call finds the row already current and goes no further round, so
        // this check is what ends the recursion.
        if (row->data(itemRole).isValid() && Item(row->data(itemRole).toInt()) == item && m_sidebar->currentItem() != row)
            m_sidebar->setCurrentItem(row);
    }
    showSelected();
}

// Safe to repeat for the same item: select() can reach it twice for one choice, and the second
// time the hash already holds the stack.
void TabBarView::showSelected()
{
    LauncherNavigationStack* stack = m_stacks.value(m_selected);
    if (!stack) {
        stack = makeStack(m_selected);
        // The hash only looks stacks up; m_pages takes ownership of the widget in the next step.
        m_stacks.insert(m_selected, stack);
        m_pages->addWidget(stack);
    }
    m_pages->setCurrentWidget(stack);
}

LauncherNavigationStack* TabBarView::makeStack(Item item)
{
    switch (item) {
    case Item::presentations:
        return new LauncherNavigationStack(new PresentationsView(m_documentToOpen), tr("Presentations"));
    case Item::resources: {
        auto* list = new ResourcesView;
        auto* stack = new LauncherNavigationStack(list, tr("Resources"));
        // Every choice builds a fresh page and pushes it on this stack. With the stack as context
        // object, the connection ends when the stack is destroyed.
        connect(list, &ResourcesView::destinationChosen, stack, [stack](ResourcesDestination destination) {
            const ResourcesView::Page page = ResourcesView::makePage(destination);
            stack->push(page.widget, page.title);
        });
        return stack;
    }
    case Item::search:
        return new LauncherNavigationStack(new SearchView, tr("Search"));
    default:
        break;
    }
    // The dereference relies on the cases above having returned for each item without a
    // destination. A new item needs either a case there or an entry in destinationOf.
    const ResourcesView::Page page = ResourcesView::makePage(*destinationOf(item));
    return new LauncherNavigationStack(page.widget, page.title);
}

// Null when the stack does not exist or its current page is of another type, so callers must check
// the result.
PresentationsView* TabBarView::presentationsView() const
{
    LauncherNavigationStack* stack = m_stacks.value(Item::presentations);
    return stack ? qobject_cast<PresentationsView*>(stack->currentPage()) : nullptr;
}

// Passes the news on only while the presentations page is the current one of its stack; otherwise
// nothing happens.
void TabBarView::documentToOpenChanged()
{
    if (PresentationsView* page = presentationsView())
        page->documentToOpenChanged();
}

} // namespace ovrin

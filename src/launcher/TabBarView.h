#pragma once

#include "editor/Binding.h"
#include "launcher/PresentationsView.h"

#include <QHash>
#include <QString>
#include <QWidget>

#include <optional>

class QListWidget;
class QStackedWidget;

namespace ovrin {

class LauncherNavigationStack;
class SingleLineTextField;

// The width class of a window. Linux gives none; tests set one to reach the compact layout.
enum class SizeClass { compact, regular };

// The launcher's frame: a sidebar of items under a search field (which filters nothing) beside
// the selected item's page. Each page sits in a navigation stack of its own, made when its
// item is first chosen; every window starts on "Presentations". A compact size class offers
// one "Resources" item with the resources list in place of the sidebar's Resources section.
class TabBarView : public QWidget {
    Q_OBJECT

public:
    enum class Item { presentations, resources, search, themes, audiences, blocks, talks, inspiration };

    TabBarView(Binding<QString> searchText, PresentationsView::DocumentToOpen documentToOpen,
               std::optional<SizeClass> sizeClass = std::nullopt, QWidget* parent = nullptr);

    // The sidebar's rows as shown: item labels, and the section header.
    QStringList sidebarLabels() const;
    QList<Item> items() const { return m_items; }
    Item selectedItem() const { return m_selected; }
    void select(Item item);
    // The item's navigation stack, once the item was chosen.
    LauncherNavigationStack* stack(Item item) const { return m_stacks.value(item); }
    PresentationsView* presentationsView() const;
    QListWidget* sidebar() const { return m_sidebar; }
    SingleLineTextField* searchField() const { return m_searchField; }

    // The application changed its document to open.
    void documentToOpenChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    LauncherNavigationStack* makeStack(Item item);
    void showSelected();

    Binding<QString> m_searchText;
    PresentationsView::DocumentToOpen m_documentToOpen;
    std::optional<SizeClass> m_sizeClass;
    QList<Item> m_items;
    Item m_selected = Item::presentations;
    bool m_shownOnce = false;
    QHash<Item, LauncherNavigationStack*> m_stacks;
    SingleLineTextField* m_searchField;
    QListWidget* m_sidebar;
    QStackedWidget* m_pages;
};

} // namespace ovrin

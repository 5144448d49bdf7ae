/*
 * Answers accessibility queries for a QListWidget by presenting its rows that are not hidden as
 * numbered children. A child keeps its number rather than a model index and asks the list's
 * interface for the row behind it at each query, so its answers follow rows that are added,
 * removed or hidden. rowOf and childOf translate between the two numberings in opposite
 * directions, both leaving hidden rows out. Lookups by screen position and by focus go through
 * childOf first and then child.
 */
#include "ui/ListWidgetAccessible.h"

#include "ui/AccessibleListItem.h"

#include <QListWidget>

namespace ovrin {

namespace {

// One row, read from the list each time it is asked about.
class RowAccessible : public AccessibleListItem {
public:
    RowAccessible(QListWidget* list, int index) : AccessibleListItem(list), m_index(index) {}

    bool isValid() const override { return list() && row().isValid(); }

    QString text(QAccessible::Text t) const override
    {
        const QModelIndex shown = row();
        if (!shown.isValid())
            return {};
        if (t == QAccessible::Name) {
            const QString told = shown.data(Qt::AccessibleTextRole).toString();
            return told.isEmpty() ? shown.data(Qt::DisplayRole).toString() : told;
        }
        if (t == QAccessible::Description)
            return shown.data(Qt::AccessibleDescriptionRole).toString();
        return {};
    }

    QRect rect() const override
    {
        QListWidget* view = listWidget();
        const QModelIndex shown = row();
        if (!view || !shown.isValid())
            return {};
        // visualRect answers in the viewport's coordinates, while accessibility interfaces report
        // places on the screen. An empty rectangle is not mapped, as it covers no place there.
        const QRect place = view->visualRect(shown);
        return place.isEmpty() ? QRect() : QRect(view->viewport()->mapToGlobal(place.topLeft()), place.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        QListWidget* view = listWidget();
        const QModelIndex shown = row();
        if (!view || !shown.isValid()) {
            // A number with no row behind it is told as invalid before any flag or selection is
            // read.
            state.invalid = true;
            return state;
        }
        const Qt::ItemFlags flags = shown.flags();
        state.disabled = !(flags & Qt::ItemIsEnabled);
        if (flags & Qt::ItemIsSelectable) {
            state.selectable = true;
            state.focusable = true;
            state.multiSelectable = view->selectionMode() == QAbstractItemView::MultiSelection;
            state.extSelectable = view->selectionMode() == QAbstractItemView::ExtendedSelection;
        }
        state.selected = view->selectionModel()->isSelected(shown);
        // Both checks are needed: the current row stays current when the keys move to another
        // widget.
        state.focused = view->hasFocus() && view->currentIndex() == shown;
        state.checkable = flags & Qt::ItemIsUserCheckable;
        state.checked = shown.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        // A row scrolled wholly out of the viewport is told as invisible, yet it remains a child
        // and keeps its number.
        state.invisible = !view->isVisible() || !view->viewport()->rect().intersects(view->visualRect(shown));
        return state;
    }

private:
    QListWidget* listWidget() const { return static_cast<QListWidget*>(list()); }
    QModelIndex row() const
    {
        // The cast relies on the list's interface being the one listFactory makes. Without an
        // interface the row is invalid, and the callers then give their empty answers.
        auto* face = static_cast<ListWidgetAccessible*>(QAccessible::queryAccessibleInterface(list()));
        return face ? face->rowOf(m_index) : QModelIndex();
    }

    int m_index;
};

QAccessibleInterface* listFactory(const QString&, QObject* object)
{
    // Never while the widget is being destroyed: by then it is no longer one of these.
    auto* list = qobject_cast<QListWidget*>(object);
    return list ? new ListWidgetAccessible(list) : nullptr;
}

} // namespace

ListWidgetAccessible::ListWidgetAccessible(QListWidget* list) : QAccessibleWidget(list, QAccessible::List) {}

void ListWidgetAccessible::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(listFactory);
        return true;
    }();
    (void)installed;
}

QListWidget* ListWidgetAccessible::list() const { return static_cast<QListWidget*>(widget()); }

QModelIndex ListWidgetAccessible::rowOf(int index) const
{
    // Qt tells a row's moves by its place among the rows shown (QListView::visualIndex).
    const QListWidget* view = list();
    // With row 1 of four hidden, index 1 gives row 2: row 0 brings shown to 1, row 1 is skipped,
    // and row 2 matches. A negative index never enters the loop and one past the last shown row
    // runs out of it, both ending in an invalid index.
    for (int row = 0, shown = 0; index >= 0 && row < view->count(); ++row) {
        if (view->isRowHidden(row))
            continue;
        if (shown++ == index)
            return view->model()->index(row, 0, view->rootIndex());
    }
    return {};
}

int ListWidgetAccessible::childOf(const QModelIndex& row) const
{
    const QListWidget* view = list();
    if (!row.isValid() || row.model() != view->model() || view->isRowHidden(row.row()))
        return -1;
    int shown = 0;
    // Counts the shown rows above this one, the reverse of rowOf: with row 1 hidden, row 2 is
    // child 1.
    for (int before = 0; before < row.row(); ++before)
        shown += view->isRowHidden(before) ? 0 : 1;
    return shown;
}

int ListWidgetAccessible::childCount() const
{
    const QListWidget* view = list();
    int shown = 0;
    for (int row = 0; row < view->count(); ++row)
        shown += view->isRowHidden(row) ? 0 : 1;
    return shown;
}

QAccessibleInterface* ListWidgetAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    return m_rows.child(index, [&] { return new RowAccessible(list(), index); });
}

int ListWidgetAccessible::indexOfChild(const QAccessibleInterface* child) const { return m_rows.indexOf(child); }

QAccessibleInterface* ListWidgetAccessible::childAt(int x, int y) const
{
    const QListWidget* view = list();
    // The point comes in screen coordinates and indexAt takes the viewport's. Where no row lies
    // there the index is invalid, which childOf turns into -1.
    const QModelIndex at = view->indexAt(view->viewport()->mapFromGlobal(QPoint(x, y)));
    const int index = childOf(at);
    return index < 0 ? nullptr : child(index);
}

QAccessibleInterface* ListWidgetAccessible::focusChild() const
{
    const QListWidget* view = list();
    const int index = view->hasFocus() ? childOf(view->currentIndex()) : -1;
    return index < 0 ? nullptr : child(index);
}

} // namespace ovrin

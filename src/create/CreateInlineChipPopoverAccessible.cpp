/*
 * Presents the painted rows of a popover list to assistive technologies as list items, asking the
 * widget afresh on each query for its options, row rectangles and active row. Row interfaces are
 * made on demand through m_rows and know their answer by index alone, so each checks that index
 * before reading. While the widget has the keyboard focus, its active row is told as the focused
 * child; without the focus no row is.
 */
#include "create/CreateInlineChipPopoverAccessible.h"

#include "create/CreateInlineChipPopover.h"
#include "ui/AccessibleListItem.h"

namespace ovrin {

namespace {

// Turns the active option back into a position, since accessibility calls name children by index.
// The first match wins; an empty list or one with no active row gives none.
std::optional<int> activeRow(const CreateInlineChipPopover& list)
{
    const QList<CreateInlineChipOption>& options = list.options();
    for (int i = 0; i < int(options.size()); ++i)
        if (list.isActive(options[i]))
            return i;
    return std::nullopt;
}

// One answer of the list: a list item named by its text.
class ChipOptionAccessible : public AccessibleListItem {
public:
    ChipOptionAccessible(CreateInlineChipPopover* list, int row) : AccessibleListItem(list), m_row(row) {}

    // The index holds only while there is a list long enough for it: with 3 options, rows 0 to 2
    // are valid and row 3 is not.
    bool isValid() const override { return list() && m_row < list()->options().size(); }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        const CreateInlineChipOption& option = list()->options().at(m_row);
        switch (t) {
        case QAccessible::Name: return option.displayText;
        case QAccessible::Description: return option.hasDescription() ? *option.description : QString();
        default: return {};
        }
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect row = list()->rowRect(m_row);
        // rowRect answers in the widget's coordinates and a screen reader needs the screen's, so
        // the corner is mapped and the size kept.
        return QRect(list()->mapToGlobal(row.topLeft()), row.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const CreateInlineChipOption& option = list()->options().at(m_row);
        state.focusable = true;
        state.selectable = true;
        state.selected = list()->isSelected(option);
        state.focused = list()->hasFocus() && list()->isActive(option);
        state.invisible = !list()->isVisible();
        return state;
    }

private:
    CreateInlineChipPopover* list() const { return static_cast<CreateInlineChipPopover*>(AccessibleListItem::list()); }

    int m_row;
};

} // namespace

CreateInlineChipPopoverAccessible::CreateInlineChipPopoverAccessible(CreateInlineChipPopover* list)
    : QAccessibleWidget(list, QAccessible::List)
{
}

CreateInlineChipPopover* CreateInlineChipPopoverAccessible::list() const
{
    return static_cast<CreateInlineChipPopover*>(widget());
}

int CreateInlineChipPopoverAccessible::childCount() const { return int(list()->options().size()); }

QAccessibleInterface* CreateInlineChipPopoverAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // The bounds are checked above, so the factory never makes an item for a row outside the list.
    return m_rows.child(index, [&] { return new ChipOptionAccessible(list(), index); });
}

int CreateInlineChipPopoverAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    return m_rows.indexOf(child);
}

QAccessibleInterface* CreateInlineChipPopoverAccessible::childAt(int x, int y) const
{
    // Screen coordinates come in and rowAt takes the widget's. A point that hits no row's rounded
    // shape gives no child.
    const std::optional<qsizetype> row = list()->rowAt(list()->mapFromGlobal(QPoint(x, y)));
    return row ? child(int(*row)) : nullptr;
}

QAccessibleInterface* CreateInlineChipPopoverAccessible::focusChild() const
{
    const std::optional<int> row = list()->hasFocus() ? activeRow(*list()) : std::nullopt;
    return row ? child(*row) : nullptr;
}

void CreateInlineChipPopoverAccessible::activeRowChanged(CreateInlineChipPopover* list)
{
    // Without the focus check, a change of the active row would be announced as a focus the list
    // does not have.
    if (!QAccessible::isActive() || !list->hasFocus())
        return;
    const std::optional<int> row = activeRow(*list);
    if (!row)
        return;
    // The rows are no objects of their own, so the event is sent for the list and names the row as
    // its child.
    QAccessibleEvent event(list, QAccessible::Focus);
    event.setChild(*row);
    QAccessible::updateAccessibility(&event);
}

} // namespace ovrin

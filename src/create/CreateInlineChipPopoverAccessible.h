#pragma once

#include "ui/AccessibleChildren.h"

#include <QAccessibleWidget>

namespace ovrin {

class CreateInlineChipPopover;

// A chip's list of answers as assistive technologies see it: a list whose items are its
// answers (each with its second line as description), the one chosen selected, and the active
// one told as holding the keys while the list has them, so that a reader hears each row the
// arrows reach. The rows are painted, not widgets: their interfaces live with this one.
class CreateInlineChipPopoverAccessible : public QAccessibleWidget {
public:
    explicit CreateInlineChipPopoverAccessible(CreateInlineChipPopover* list);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // Tells assistive technologies that the active row now holds the keys (while the list has
    // them).
    static void activeRowChanged(CreateInlineChipPopover* list);

private:
    CreateInlineChipPopover* list() const;

    mutable AccessibleChildren m_rows;
};

} // namespace ovrin

#pragma once

#include "ui/AccessibleChildren.h"

#include <QAccessibleWidget>

class QListWidget;
class QModelIndex;

namespace ovrin {

// A list widget as assistive technologies see it: a list whose items are its shown rows, read as
// they show, the row its arrows are on told as holding the keys only while the list has them.
// Qt's own description tells that row as focused wherever the keys are, so a screen reader
// would hear a sidebar's row while the keys are on a control beside it.
class ListWidgetAccessible : public QAccessibleWidget {
public:
    explicit ListWidgetAccessible(QListWidget* list);

    // Describes every list widget made from now on this way: call it before any list is made.
    static void install();

    QListWidget* list() const;
    // The row of the model shown as the child at `index` (rows hidden from the list are no
    // children), and the child a row is shown as; invalid or -1 where there is none.
    QModelIndex rowOf(int index) const;
    int childOf(const QModelIndex& row) const;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

private:
    mutable AccessibleChildren m_rows;
};

} // namespace ovrin

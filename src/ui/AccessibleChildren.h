#pragma once

#include <QAccessible>
#include <QHash>

#include <functional>

namespace ovrin {

// The interfaces of the painted children of an accessible widget (rows, swatches): not widgets,
// so each is made when first asked for and registered, keeping one address a child for as long
// as its parent's interface lives, and deleted with it.
class AccessibleChildren {
public:
    AccessibleChildren() = default;
    ~AccessibleChildren();
    AccessibleChildren(const AccessibleChildren&) = delete;
    AccessibleChildren& operator=(const AccessibleChildren&) = delete;

    // The interface of the child at the index: the one registered before, else the one make()
    // gives, registered from now on.
    QAccessibleInterface* child(int index, const std::function<QAccessibleInterface*()>& make);
    // The index of a child registered here, -1 for any other interface.
    int indexOf(const QAccessibleInterface* child) const;

private:
    QHash<int, QAccessible::Id> m_ids;
};

} // namespace ovrin

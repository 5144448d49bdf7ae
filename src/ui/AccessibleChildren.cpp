#include "ui/AccessibleChildren.h"

namespace ovrin {

AccessibleChildren::~AccessibleChildren()
{
    for (QAccessible::Id id : std::as_const(m_ids))
        QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface* AccessibleChildren::child(int index, const std::function<QAccessibleInterface*()>& make)
{
    if (const auto found = m_ids.constFind(index); found != m_ids.cend())
        return QAccessible::accessibleInterface(*found);
    QAccessibleInterface* made = make();
    m_ids.insert(index, QAccessible::registerAccessibleInterface(made));
    return made;
}

int AccessibleChildren::indexOf(const QAccessibleInterface* child) const
{
    // Compared by address: asking an interface's id registers it, and one that is not a child
    // here would then be kept (and deleted) by Qt's registry besides its owner.
    if (!child)
        return -1;
    for (auto found = m_ids.cbegin(); found != m_ids.cend(); ++found)
        if (QAccessible::accessibleInterface(found.value()) == child)
            return found.key();
    return -1;
}

} // namespace ovrin

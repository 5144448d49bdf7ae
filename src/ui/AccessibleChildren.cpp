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
    if (!child)
        return -1;
    const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child));
    for (auto found = m_ids.cbegin(); found != m_ids.cend(); ++found)
        if (found.value() == id)
            return found.key();
    return -1;
}

} // namespace ovrin

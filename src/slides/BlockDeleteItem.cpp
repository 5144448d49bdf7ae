/*
 * Wraps a delete button for the focused block in a toolbar section and enables it only while a
 * block has focus.
 */
#include "slides/BlockDeleteItem.h"

#include "slides/ToolbarDeleteButton.h"

namespace ovrin {

// Delegates because the button must exist before the base section takes it, and m_button has to
// keep it too.
BlockDeleteItem::BlockDeleteItem(const ToolbarEnvironment& environment, QWidget* parent)
    : BlockDeleteItem(environment,
                      new ToolbarDeleteButton(tr("Delete Block"), [environment] { environment.deleteFocusedBlock(); }),
                      parent)
{
}

BlockDeleteItem::BlockDeleteItem(const ToolbarEnvironment& environment, ToolbarDeleteButton* button, QWidget* parent)
    : ToolbarSection({}, {button}, ToolbarEnvironment::itemsPadding, parent)
    , m_environment(environment)
    , m_button(button)
{
    button->setObjectName(QStringLiteral("deleteBlockButton"));
    refresh();
}

void BlockDeleteItem::refresh() { m_button->setEnabled(m_environment.hasFocus()); }

} // namespace ovrin

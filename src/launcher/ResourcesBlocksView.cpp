/*
 * Hands the blocks page's information line to ResourcesPlaceholderPage and sets the object name,
 * adding no behaviour.
 */
#include "launcher/ResourcesBlocksView.h"

namespace ovrin {

const QString ResourcesBlocksView::infoText = QStringLiteral(" Browse the story blocks library.");

ResourcesBlocksView::ResourcesBlocksView(QWidget* parent) : ResourcesPlaceholderPage(infoText, nullptr, parent)
{
    setObjectName(QStringLiteral("resourcesBlocksView"));
}

} // namespace ovrin

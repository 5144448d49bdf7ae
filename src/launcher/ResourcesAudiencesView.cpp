/*
 * Supplies the audiences page's information line and object name to ResourcesPlaceholderPage,
 * passing nullptr as the base's second argument.
 */
#include "launcher/ResourcesAudiencesView.h"

namespace ovrin {

const QString ResourcesAudiencesView::infoText = QStringLiteral(" Create and edit custom audience profiles to reuse later.");

ResourcesAudiencesView::ResourcesAudiencesView(QWidget* parent) : ResourcesPlaceholderPage(infoText, nullptr, parent)
{
    setObjectName(QStringLiteral("resourcesAudiencesView"));
}

} // namespace ovrin

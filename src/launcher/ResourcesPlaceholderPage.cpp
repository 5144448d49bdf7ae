/*
 * Builds the whole page once, in the constructor, as one column inside a content widget; the
 * pointers kept to two of the children only serve the getters.
 */
#include "launcher/ResourcesPlaceholderPage.h"

#include "launcher/ResourcesInfoLine.h"
#include "ui/ComingSoonView.h"
#include "ui/SoftScrollView.h"

#include <QVBoxLayout>

namespace ovrin {

ResourcesPlaceholderPage::ResourcesPlaceholderPage(const QString& infoText, QWidget* extra, QWidget* parent)
    : QScrollArea(parent)
{
    SoftScrollView::applyLook(this, {.transparent = true});
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_infoLine = new ResourcesInfoLine(infoText, content);
    column->addWidget(m_infoLine);
    // Adding the widget to the layout gives it to the content widget, so the page owns it from
    // here on; null simply skips the row.
    if (extra)
        column->addWidget(extra);
    m_comingSoon = new ComingSoonView(22, 14, content);
    m_comingSoon->setFixedHeight(placeholderHeight);
    column->addWidget(m_comingSoon);
    column->addStretch(1);
    setWidget(content);
}

} // namespace ovrin

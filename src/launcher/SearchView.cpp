/*
 * Shows a fixed "Coming Soon" band at the top of a scroll area and takes no search text at all.
 */
#include "launcher/SearchView.h"

#include "ui/ComingSoonView.h"

#include <QVBoxLayout>

namespace ovrin {

SearchView::SearchView(QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("searchView"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* comingSoon = new ComingSoonView(22, 14, content);
    comingSoon->setFixedHeight(500);
    column->addWidget(comingSoon);
    column->addStretch(1);
    setWidget(content);
    viewport()->setAutoFillBackground(false);
    // Has to come after setWidget, which turns background filling on for the widget it receives.
    content->setAutoFillBackground(false);
}

} // namespace ovrin

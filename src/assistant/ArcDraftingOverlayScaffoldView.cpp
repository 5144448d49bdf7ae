#include "assistant/ArcDraftingOverlayScaffoldView.h"

#include "ui/CappedWidthBox.h"
#include "ui/ContinuousCorners.h"

#include <QPainter>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace ovrin {

ArcDraftingOverlayScaffoldView::ArcDraftingOverlayScaffoldView(int maxWidth, QWidget* content, QWidget* parent)
    : QWidget(parent), m_maxWidth(maxWidth), m_content(content)
{
    setObjectName(QStringLiteral("arcDraftingScaffold"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding);
    layout->setSpacing(0);
    layout->addSpacerItem(new QSpacerItem(0, minimumSpace, QSizePolicy::Minimum, QSizePolicy::Expanding));
    layout->addWidget(new CappedWidthBox(maxWidth, content));
    layout->addSpacerItem(new QSpacerItem(0, minimumSpace, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

void ArcDraftingOverlayScaffoldView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill(Qt::black);
    fill.setAlphaF(fillOpacity);
    painter.fillPath(ContinuousCorners::roundedRect(rect(), cornerRadius), fill);
}

} // namespace ovrin

#include "assistant/ArcDraftingOverlayScaffoldView.h"

#include "ui/CappedWidthBox.h"
#include "ui/ContinuousCorners.h"
#include "ui/SoftScrollView.h"

#include <QPainter>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace ovrin {

ArcDraftingOverlayScaffoldView::ArcDraftingOverlayScaffoldView(int maxWidth, QWidget* content, QWidget* parent)
    : QWidget(parent), m_maxWidth(maxWidth), m_content(content)
{
    setObjectName(QStringLiteral("arcDraftingScaffold"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* column = new QWidget;
    // As wide as the card, never wider: only the height scrolls.
    column->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    columnLayout->addSpacerItem(new QSpacerItem(0, minimumSpace, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto* box = new CappedWidthBox(maxWidth, content);
    // A card narrower than the content's least width squeezes it (a button row) rather than
    // cutting it, and measures its wrapped texts at the width they really get.
    QSizePolicy policy = box->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    box->setSizePolicy(policy);
    columnLayout->addWidget(box);
    columnLayout->addSpacerItem(new QSpacerItem(0, minimumSpace, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // Content taller than the card scrolls; its texts are never squeezed below their height.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("arcDraftingScaffoldScroll"));
    SoftScrollView::applyLook(scroll, {.verticalBar = true, .transparent = true});
    scroll->setWidget(column);
    column->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding);
    layout->setSpacing(0);
    layout->addWidget(scroll);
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

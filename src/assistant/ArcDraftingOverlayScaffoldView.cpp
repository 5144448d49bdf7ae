#include "assistant/ArcDraftingOverlayScaffoldView.h"

#include "ui/CappedWidthBox.h"
#include "ui/ContinuousCorners.h"
#include "ui/FittingScrollArea.h"

#include <QPainter>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace ovrin {

ArcDraftingOverlayScaffoldView::ArcDraftingOverlayScaffoldView(int maxWidth, QWidget* content, QWidget* footer,
                                                               int footerSpacing, QWidget* parent)
    : QWidget(parent), m_maxWidth(maxWidth), m_content(content), m_footer(footer)
{
    setObjectName(QStringLiteral("arcDraftingScaffold"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // A card narrower than a box's least width squeezes it (a button row) rather than cutting
    // it, and measures its wrapped texts at the width they really get.
    const auto capped = [maxWidth](QWidget* widget) {
        auto* box = new CappedWidthBox(maxWidth, widget);
        QSizePolicy policy = box->sizePolicy();
        policy.setHorizontalPolicy(QSizePolicy::Ignored);
        box->setSizePolicy(policy);
        return box;
    };
    auto* column = new QWidget;
    // As wide as the card, never wider: only the height scrolls.
    column->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->addWidget(capped(content));
    // Content taller than the card scrolls; its texts are never squeezed below their height.
    // The area asks for the content's height, so content and footer sit together between the
    // flexible spaces while they fit.
    auto* scroll = new FittingScrollArea(maxWidth);
    scroll->setObjectName(QStringLiteral("arcDraftingScaffoldScroll"));
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setContent(column);
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_scroll = scroll;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding);
    layout->setSpacing(0);
    layout->addSpacerItem(new QSpacerItem(0, minimumSpace, QSizePolicy::Minimum, QSizePolicy::MinimumExpanding));
    layout->addWidget(m_scroll);
    if (footer) {
        layout->addSpacing(footerSpacing);
        layout->addWidget(capped(footer));
    }
    layout->addSpacerItem(new QSpacerItem(0, minimumSpace, QSizePolicy::Minimum, QSizePolicy::MinimumExpanding));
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

/*
 * Puts a widget in a scroll area dressed by a static helper that also serves other scroll areas.
 */
#include "ui/SoftScrollView.h"

namespace ovrin {

SoftScrollView::SoftScrollView(QWidget* content, QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("softScrollView"));
    applyLook(this, {.verticalBar = true});
    setWidget(content);
}

void SoftScrollView::applyLook(QScrollArea* area, Look look)
{
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Only switches the bar off; with verticalBar true, the area keeps whatever policy it already
    // had.
    if (!look.verticalBar)
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (look.transparent)
        area->viewport()->setAutoFillBackground(false);
}

} // namespace ovrin

#include "slides/ToolbarRow.h"

#include "ui/SoftScrollView.h"

#include <QHBoxLayout>

namespace ovrin {

ToolbarRow::ToolbarRow(QWidget* parent) : QScrollArea(parent)
{
    setFixedHeight(rowHeight);
    SoftScrollView::applyLook(this, {.transparent = true});
    m_row = new QWidget;
    auto* layout = new QHBoxLayout(m_row);
    layout->setContentsMargins(sidePadding, 0, sidePadding, 0);
    layout->setSpacing(spacing);
    layout->addStretch(1);
    setWidget(m_row);
    // The canvas shows through between the capsules.
    m_row->setAutoFillBackground(false);
}

void ToolbarRow::addCapsule(QWidget* capsule)
{
    auto* layout = static_cast<QHBoxLayout*>(m_row->layout());
    layout->insertWidget(layout->count() - 1, capsule, 0, Qt::AlignVCenter);
}

QSize ToolbarRow::sizeHint() const
{
    // The whole row: a scroll area's own hint is capped.
    return {m_row->sizeHint().width(), rowHeight};
}

} // namespace ovrin

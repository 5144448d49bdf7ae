#include "slides/ToolbarRow.h"

#include "platform/NamedColors.h"

#include <QHBoxLayout>

namespace ovrin {

ToolbarRow::ToolbarRow(QWidget* parent) : SidewaysScrollRow(parent)
{
    setFixedHeight(rowHeight);
    // The canvas around the toolbar runs out to this colour at its top.
    setFadeColor(&NamedColors::radialEdge);
    m_row = new QWidget;
    auto* layout = new QHBoxLayout(m_row);
    layout->setContentsMargins(sidePadding, 0, sidePadding, 0);
    layout->setSpacing(spacing);
    layout->addStretch(1);
    setContent(m_row);
}

void ToolbarRow::addCapsule(QWidget* capsule)
{
    auto* layout = static_cast<QHBoxLayout*>(m_row->layout());
    layout->insertWidget(layout->count() - 1, capsule, 0, Qt::AlignVCenter);
}

} // namespace ovrin

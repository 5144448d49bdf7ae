/*
 * Builds a scrolling column inside a step; the constructor makes the parts and finish() must
 * follow once the column is filled.
 */
#include "create/CreateStepFrame.h"

#include "ui/SoftScrollView.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace ovrin {

CreateStepFrame::CreateStepFrame(QWidget* step, const QMargins& margins, int spacing)
    : scroll(new QScrollArea(step)), content(new QWidget), column(nullptr)
{
    SoftScrollView::applyLook(scroll, {.transparent = true});
    auto* outer = new QVBoxLayout(step);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    column = new QVBoxLayout(content);
    column->setContentsMargins(margins);
    column->setSpacing(spacing);
}

void CreateStepFrame::finish() const
{
    column->addStretch(1);
    // Until this call the content has no parent; the scroll area then owns it.
    scroll->setWidget(content);
}

} // namespace ovrin

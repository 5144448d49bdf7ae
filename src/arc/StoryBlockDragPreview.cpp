/*
 * Stacks a block's header, a thin divider and its read-only field in one column, with header,
 * field and background taken from the static helpers of StoryBlockBoxView.
 */
#include "arc/StoryBlockDragPreview.h"

#include "arc/StoryBlockBoxView.h"

#include <QFrame>
#include <QVBoxLayout>

namespace ovrin {

StoryBlockDragPreview::StoryBlockDragPreview(const StoryBlock& storyBlock, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("storyBlockDragPreview"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(8);
    column->addWidget(StoryBlockBoxView::makeHeader(storyBlock, false));
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setStyleSheet(QStringLiteral("color: rgba(0,0,0,30);"));
    column->addWidget(divider);
    QPlainTextEdit* field = StoryBlockBoxView::makeField(storyBlock);
    field->setReadOnly(true);
    // Estimates the height from the text's length: 90 characters give 90 / 40 + 1 = 3 lines, 400
    // give 11 and are held to 5, and an empty description still gets 1.
    const int lines = std::clamp(int(storyBlock.description.size() / 40) + 1, 1, maxFieldLines);
    field->setFixedHeight(lines * field->fontMetrics().lineSpacing() + 4);
    column->addWidget(field);
}

void StoryBlockDragPreview::paintEvent(QPaintEvent*) { StoryBlockBoxView::paintCard(this); }

} // namespace ovrin

#pragma once

#include "model/StoryBlock.h"

#include <QWidget>

namespace ovrin {

// The picture of a dragged story block: its header and, always, its description in place of
// the main idea (the preview's own text starts empty and stays so), on the card's background.
class StoryBlockDragPreview : public QWidget {
    Q_OBJECT

public:
    explicit StoryBlockDragPreview(const StoryBlock& storyBlock, QWidget* parent = nullptr);

    static constexpr int maxFieldLines = 5;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace ovrin

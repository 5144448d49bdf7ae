#pragma once

#include <QMargins>

class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace ovrin {

// The frame each step of the wizard stands in: a plain scroll area with a see-through viewport
// filling the step, around a content widget with a column of the step's parts. The step adds
// its parts to the column, then finish() closes the column and hands the content to the
// scroll area.
struct CreateStepFrame {
    CreateStepFrame(QWidget* step, const QMargins& margins, int spacing);

    void finish() const;

    QScrollArea* scroll;
    QWidget* content;
    QVBoxLayout* column;
};

} // namespace ovrin

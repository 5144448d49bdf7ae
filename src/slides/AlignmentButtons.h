#pragma once

#include "slides/ToolbarButtonGroup.h"
#include "slides/ToolbarEnvironment.h"

namespace ovrin {

class ToolbarButton;

// Left, centre and right for the focused block, the active one showing its alignment;
// disabled while nothing is focused. refresh() reads the slide and the focus again.
class AlignmentButtons : public ToolbarButtonGroup {
    Q_OBJECT

public:
    AlignmentButtons(const ToolbarEnvironment& environment, QWidget* parent = nullptr);

    void refresh();
    ToolbarButton* button(ContentAlignment alignment) const;

private:
    AlignmentButtons(const ToolbarEnvironment& environment, const QList<ToolbarButton*>& buttons, QWidget* parent);

    ToolbarEnvironment m_environment;
    QList<ToolbarButton*> m_buttons;
};

} // namespace ovrin

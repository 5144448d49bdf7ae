#pragma once

#include "slides/ToolbarEnvironment.h"
#include "slides/ToolbarSection.h"

namespace ovrin {

class ToolbarDeleteButton;

// The block toolbars' last section: "Delete Block", disabled while nothing is focused.
class BlockDeleteItem : public ToolbarSection {
    Q_OBJECT

public:
    explicit BlockDeleteItem(const ToolbarEnvironment& environment, QWidget* parent = nullptr);

    void refresh();
    ToolbarDeleteButton* button() const { return m_button; }

private:
    BlockDeleteItem(const ToolbarEnvironment& environment, ToolbarDeleteButton* button, QWidget* parent);

    ToolbarEnvironment m_environment;
    ToolbarDeleteButton* m_button;
};

} // namespace ovrin

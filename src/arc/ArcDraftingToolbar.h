#pragma once

#include "slides/ToolbarRow.h"

#include <functional>

namespace ovrin {

class ToolbarButton;

// The toolbar while inline drafting is open: one "Cancel" back to the empty arc.
class ArcDraftingToolbar : public ToolbarRow {
    Q_OBJECT

public:
    explicit ArcDraftingToolbar(std::function<void()> onCancel, QWidget* parent = nullptr);

    ToolbarButton* cancelButton() const { return m_cancel; }
    void setDisabled(bool disabled);

private:
    ToolbarButton* m_cancel;
};

} // namespace ovrin

#pragma once

#include "canvas/CanvasCard.h"
#include "canvas/CanvasConfiguration.h"
#include "editor/CanvasLayout.h"

#include <optional>

namespace ovrin {

// The canvas card sized from the canvas layout: without a layout it takes the size its
// content and parent give it; with one it gets a fixed frame of the available size plus the
// margins (and the shadow's room around it).
class AutoLayoutCanvasCard : public CanvasCard {
    Q_OBJECT

public:
    AutoLayoutCanvasCard(const CanvasConfiguration& config, QColor backgroundColor, QWidget* content,
                         QWidget* parent = nullptr);

    const std::optional<CanvasLayout>& canvasLayout() const { return m_layout; }
    void setCanvasLayout(const std::optional<CanvasLayout>& layout);
    // The card's fixed size, without the shadow's room; none while there is no layout.
    std::optional<QSizeF> fixedFrame() const;

private:
    std::optional<CanvasLayout> m_layout;
};

} // namespace ovrin

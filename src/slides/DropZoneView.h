#pragma once

#include "canvas/CanvasConfiguration.h"
#include "editor/CanvasLayout.h"

#include <QWidget>

namespace ovrin {

// The bar that marks where a drop after the last block lands: a rounded band of the accent
// colour, inset from both sides, as wide as the layout's content plus its trailing margin.
class DropZoneView : public QWidget {
    Q_OBJECT

public:
    DropZoneView(CanvasLayout layout, bool isShown, CanvasConfiguration config = {}, QWidget* parent = nullptr);

    void setCanvasLayout(const CanvasLayout& layout);
    bool isShown() const { return m_isShown; }
    void setShown(bool shown);
    QSize sizeHint() const override;

    static constexpr int barHeight = 40;
    static constexpr int sideInset = 12;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CanvasLayout m_layout;
    bool m_isShown;
    CanvasConfiguration m_config;
};

} // namespace ovrin

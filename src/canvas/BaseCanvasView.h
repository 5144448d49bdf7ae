#pragma once

#include "canvas/CanvasConfiguration.h"
#include "editor/CanvasLayout.h"

#include <QColor>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

namespace ovrin {

// The frame both editor canvases share: the background gradient, a toolbar row of fixed
// height and the content area below it. It measures its own size and publishes the room
// the content has as canvasLayout(): none until it is first shown, then the layout of its
// latest size, announced only when it changes.
class BaseCanvasView : public QWidget {
    Q_OBJECT

public:
    using LayoutCallback = std::function<void(const CanvasLayout&)>;

    // Takes ownership of both widgets. The content area reaches contentBleed beyond its room
    // on every side, the room of a card's shadow (CanvasCard::shadowMargin), so the shadow is
    // not cut; a card placed in it without margins therefore lies exactly in the room.
    BaseCanvasView(QWidget* toolbarContent, QWidget* contentArea, CanvasConfiguration config = {},
                   LayoutCallback onLayoutChange = {}, QWidget* parent = nullptr);

    QWidget* toolbarContent() const { return m_toolbar; }
    QWidget* contentArea() const { return m_content; }
    const CanvasConfiguration& configuration() const { return m_config; }
    const std::optional<CanvasLayout>& canvasLayout() const { return m_currentLayout; }

    // The layout of a measured size at a display scale (pixels per point).
    static CanvasLayout layoutFor(QSizeF measured, double displayScale, const CanvasConfiguration& config);
    // Measures again at this size; the widget's own resizes call it.
    void updateLayout(QSizeF measured);

    static constexpr int contentBleed = 6;

Q_SIGNALS:
    void canvasLayoutChanged();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void placeChildren();

    QWidget* m_toolbar;
    QWidget* m_content;
    CanvasConfiguration m_config;
    LayoutCallback m_onLayoutChange;
    std::optional<CanvasLayout> m_currentLayout;
    bool m_shown = false;
    QPixmap m_drawn;
    std::pair<QColor, QColor> m_drawnColors;
};

} // namespace ovrin

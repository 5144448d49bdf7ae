#pragma once

#include "editor/Binding.h"
#include "editor/CanvasLayout.h"
#include "model/Slide.h"

#include <QWidget>
#include <QPoint>
#include <QUuid>

#include <optional>

namespace ovrin {

class PresentationViewModel;
class SlideViewModel;

// The grip beside a focused image block that changes its height: up and down arrows on a
// faint capsule in the slide's contrast colour. A drag that has gone 10 points (measured on
// the screen) writes the new height through the slide binding on every move; each drag
// starts again from the height the block has when it begins.
class ImageContentBlockHandle : public QWidget {
    Q_OBJECT

public:
    ImageContentBlockHandle(QUuid blockId, Binding<Slide> slide, SlideViewModel& viewModel,
                            PresentationViewModel& presentationViewModel, QWidget* parent = nullptr);

    const QUuid& blockId() const { return m_blockId; }
    void setBlockId(const QUuid& id) { m_blockId = id; }

    // The height in slide units a drag of `dragOffset` points (down is positive) gives a block
    // that was `initialHeight` high when the drag began, on a canvas of that layout (none
    // counts as 800 x 600): the offset over the canvas scale, at least 50.
    static double resizedHeight(double initialHeight, double dragOffset, const std::optional<CanvasLayout>& layout);
    static constexpr double startDistance = 10;
    static constexpr double minimumHeight = 50;

    // Re-reads the slide's colour (a change of theme or of the slide).
    void refresh();
    QColor contrastColor() const { return m_contrast; }
    bool isResizing() const { return m_initialHeight.has_value(); }

    QSize sizeHint() const override { return {40, 22}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void resizeImage(double dragOffset);
    void endResize();

    QUuid m_blockId;
    Binding<Slide> m_slide;
    SlideViewModel& m_viewModel;
    PresentationViewModel& m_presentationViewModel;
    QColor m_contrast;
    // Where the press was, on the screen; none when no button is down.
    std::optional<QPointF> m_pressedAt;
    // The block's height when the drag began; none until the drag has gone far enough.
    std::optional<double> m_initialHeight;
};

} // namespace ovrin

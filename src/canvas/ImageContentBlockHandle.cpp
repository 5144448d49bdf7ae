/*
 * Turns a vertical drag on a small grip into a new height for one image block. A press records the
 * pointer's screen position, and the first move past startDistance makes resizeImage() capture the
 * block's height. Each further move computes the height afresh from that captured value and the
 * total offset, then writes the slide through the binding. Release clears both, ready for the next
 * drag.
 */
#include "canvas/ImageContentBlockHandle.h"

#include "canvas/ContentBlockRules.h"
#include "editor/PresentationViewModel.h"
#include "editor/SlideViewModel.h"
#include "platform/Icons.h"
#include "ui/ContinuousCorners.h"

#include <QLineF>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace ovrin {

namespace {

constexpr double iconSize = 13;

// The image block with this id in the slide, if there is one.
const ImageBlock* imageIn(const Slide& slide, const QUuid& id)
{
    for (const ContentBlock& block : slide.blocks) {
        if (block.id() == id)
            return block.imageBlock();
    }
    return nullptr;
}

} // namespace

ImageContentBlockHandle::ImageContentBlockHandle(QUuid blockId, Binding<Slide> slide, SlideViewModel& viewModel,
                                                 PresentationViewModel& presentationViewModel, QWidget* parent)
    : QWidget(parent)
    , m_blockId(blockId)
    , m_slide(std::move(slide))
    , m_viewModel(viewModel)
    , m_presentationViewModel(presentationViewModel)
{
    setObjectName(QStringLiteral("imageContentBlockHandle"));
    setAccessibleName(tr("Resize image"));
    setFixedSize(40, 22);
    setCursor(Qt::SizeVerCursor);
    refresh();
}

double ImageContentBlockHandle::resizedHeight(double initialHeight, double dragOffset,
                                              const std::optional<CanvasLayout>& layout)
{
    // The offset is in screen units and is divided by the slide's scale, so the edge keeps up with
    // the pointer: at scale 0.5, a height of 200 dragged by 30 becomes 260. Without a layout, an
    // area of 800 x 600 supplies the scale.
    const QSizeF side = layout ? layout->availableSize : QSizeF(800, 600);
    const double scale = ContentBlockRules::slideScale(CanvasLayout{side, {}});
    return std::max(minimumHeight, initialHeight + dragOffset / scale);
}

void ImageContentBlockHandle::refresh()
{
    // The colour depends on both slide and theme and is cached for paintEvent(), so refresh() has
    // to run again after either changes.
    const QColor contrast = ContentBlockRules::contrastColor(m_slide.get(), m_presentationViewModel.presentation().theme);
    if (contrast == m_contrast)
        return;
    m_contrast = contrast;
    update();
}

void ImageContentBlockHandle::resizeImage(double dragOffset)
{
    Slide slide = m_slide.get();
    if (!m_initialHeight) {
        const ImageBlock* image = imageIn(slide, m_blockId);
        if (!image)
            return;
        // Captured once per drag. The stored height changes with every move, so using it as the
        // base would count earlier offsets again. If the block is not found, the slide is not
        // written.
        m_initialHeight = image->imageHeight;
    }
    m_viewModel.updateImageHeight(slide, m_blockId, resizedHeight(*m_initialHeight, dragOffset, m_viewModel.canvasLayout()));
    m_slide.set(slide);
}

void ImageContentBlockHandle::endResize()
{
    m_pressedAt.reset();
    m_initialHeight.reset();
}

void ImageContentBlockHandle::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        m_pressedAt = event->globalPosition();
}

void ImageContentBlockHandle::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!m_pressedAt || !(event->buttons() & Qt::LeftButton))
        return;
    // Measured on the screen, so the handle moving under the pointer as the block grows
    // does not feed back into the drag.
    const QPointF global = event->globalPosition();
    // The threshold counts movement in any direction and applies only until the height is
    // captured. After that, small offsets work too, so the image can be dragged back to its
    // starting height.
    if (!m_initialHeight && QLineF(*m_pressedAt, global).length() < startDistance)
        return;
    resizeImage(global.y() - m_pressedAt->y());
}

void ImageContentBlockHandle::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        endResize();
}

void ImageContentBlockHandle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor capsule = m_contrast;
    // The same contrast colour serves twice: faint for the capsule, at full strength for the
    // symbol on it.
    capsule.setAlphaF(0.2f);
    painter.setPen(Qt::NoPen);
    painter.fillPath(ContinuousCorners::capsule(rect()), capsule);
    const int edge = Icons::iconSize(iconSize);
    const QPixmap symbol = Icons::pixmap(QStringLiteral("arrow.up.and.down"), iconSize, m_contrast, Icons::Weight::bold);
    const QRect target(QPoint(0, 0), QSize(edge, edge));
    // The pixmap is scaled into the target square, whatever its own pixel size, and centred in the
    // grip.
    painter.drawPixmap(target.translated(rect().center() - target.center()), symbol);
}

} // namespace ovrin

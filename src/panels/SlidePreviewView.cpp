/*
 * Draws one slide as a 16:9 thumbnail that can be tapped, dragged and dropped on, with a strip
 * above it that opens while a slide is held over it. A changed slide or theme clears the picture
 * key; the next paint works it out again and asks the shared picture cache, showing the background
 * colour until the picture arrives. The same change measures the content and reports whether it
 * overflows, once the widget is visible and has a width. The strip's animated value feeds both the
 * painting and the height, so the layout moves with it.
 */
#include "panels/SlidePreviewView.h"

#include "editor/PresentationViewModel.h"
#include "model/SlideTransferable.h"
#include "model/TransferType.h"
#include "panels/SlideDropTarget.h"
#include "platform/NamedColors.h"
#include "render/SlideLayout.h"
#include "ui/AnimatedValue.h"
#include "ui/ContinuousCorners.h"
#include "ui/DragRunner.h"

#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace ovrin {

namespace {

// The measure needs no pictures: an image counts the height it is given.
class NoPictures : public SlideImageSource {
public:
    Picture picture(const QString&, const QSize&) const override { return {}; }
};

// In the slide's reference units, before scaling: a table of 3 rows counts 186, whatever its cells
// hold.
constexpr double tableRowHeight = 62;

} // namespace

// Adds up the block heights with a gap between neighbours, none before the first. The sum stays in
// reference units, where it is compared with the slide's height less both margins; only the
// returned first value is scaled to the thumbnail's width.
SlidePreviewView::Measure SlidePreviewView::measure(const Slide& slide, const Theme& theme, double width)
{
    const double scale = width / SlideLayout::referenceWidth;
    const SlideLayout layout(slide, theme, scale, NoPictures());
    double height = 0;
    for (qsizetype i = 0; i < layout.blocks.size(); ++i) {
        const SlideLayout::Block& block = layout.blocks[i];
        if (i > 0)
            height += layout.gap;
        if (const TableBlock* table = slide.blocks[block.index].tableBlock())
            height += tableRowHeight * double(table->rows.size());
        else
            height += block.rect.height();
    }
    const double available = SlideLayout::referenceHeight - 2 * theme.contentMargins;
    return {height * scale, height, height > available};
}

SlidePreviewView::SlidePreviewView(PresentationViewModel& viewModel, QWidget* parent)
    : QWidget(parent)
    , m_viewModel(viewModel)
{
    setObjectName(QStringLiteral("slidePreview"));
    // A slide dropped here moves right before this one.
    new SlideDropTarget(
        this, [this](bool targeted) { setDropTarget(targeted); },
        [this](const QUuid& slideId) { return m_viewModel.dropSlide(slideId, m_slide.id); });
    // Each step changes the height as well as the drawing, so the layout has to be told before the
    // repaint.
    m_indicator = new AnimatedValue(0, [this](double) {
        updateGeometry();
        update();
    }, this);
    // The height follows the width given: a fixed policy would pin it to the size hint.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(QStringLiteral("Slide"));
    // Its picture drawn again, now that the pictures it could not show can be shown.
    connect(&SlidePictureCache::shared(), &SlidePictureCache::pictureRedrawn, this, [this](const QByteArray& key) {
        if (key == m_pictureKey)
            update();
    });
}

void SlidePreviewView::waitForPicture()
{
    // Only the thumbnails waiting for a picture listen: with hundreds of slides, every
    // arrival reaching every thumbnail would cost the GUI thread on each scroll step.
    if (m_pictureWait)
        return;
    m_pictureWait = connect(&SlidePictureCache::shared(), &SlidePictureCache::pictureReady, this, [this](const QByteArray& key) {
        // The key may have changed since the wait began; another picture's arrival leaves the
        // connection waiting for the current one.
        if (key != m_pictureKey)
            return;
        // Disconnecting also makes m_pictureWait false, so a later paint that misses its picture
        // can wait again.
        disconnect(m_pictureWait);
        update();
    });
}

void SlidePreviewView::setSlide(const Slide& slide, const Theme& theme, bool isSelected, qsizetype slideIndex,
                                const StoryBlock& storyBlock)
{
    // The scheme flag is compared by itself, so flipping it redraws whatever slide equality
    // covers. An empty key means no picture is settled yet, which counts as a change too.
    const bool drawingChanged = !(slide == m_slide) || slide.usesAltScheme != m_slide.usesAltScheme || !(theme == m_theme)
                                || m_pictureKey.isEmpty();
    m_slide = slide;
    m_theme = theme;
    m_slideIndex = slideIndex;
    m_storyBlock = storyBlock;
    if (drawingChanged) {
        m_pictureKey.clear();
        remeasure();
        update();
    }
    // Selection changes only the border, so the picture key stays and nothing is measured.
    if (isSelected != m_isSelected) {
        m_isSelected = isSelected;
        update();
    }
}

QRect SlidePreviewView::pictureRect() const
{
    return QRect(0, indicatorRoom(), width(), int(std::lround(width() * 9.0 / 16.0)));
}

double SlidePreviewView::indicatorReveal() const { return m_indicator->value(); }

// The value is held at 0 from below, so a spring swinging past its end cannot give negative room;
// above 1 it may briefly open wider.
int SlidePreviewView::indicatorRoom() const
{
    return int(std::lround(std::max(m_indicator->value(), 0.0) * (indicatorHeight + spacing)));
}

QColor SlidePreviewView::backgroundColor() const
{
    QColor colour = SlideLayout::backgroundColor(m_slide, m_theme);
    colour.setAlphaF(1.0f);
    return colour;
}

// At a width of 320 this is 180 with the strip closed, plus the strip's height and spacing when it
// is fully open.
int SlidePreviewView::heightForWidth(int width) const
{
    return indicatorRoom() + int(std::lround(width * 9.0 / 16.0));
}

QSize SlidePreviewView::sizeHint() const
{
    const int width = this->width() > 0 ? this->width() : 320;
    return QSize(width, heightForWidth(width));
}

void SlidePreviewView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_indicator->value() > 0) {
        // The indicator's room opens as it grows from 90 % and fades in, and closes as it goes.
        const double reveal = std::clamp(m_indicator->value(), 0.0, 1.0);
        // Size takes the unclamped value and may overshoot, while opacity takes the clamped one:
        // at 0.5 the strip is drawn at 95 % with an alpha of 0.1.
        const double scale = 0.9 + 0.1 * m_indicator->value();
        QRectF indicator(0, 0, width() * scale, indicatorHeight * scale);
        indicator.moveCenter(QPointF(width() / 2.0, indicatorHeight / 2.0));
        QColor fill = NamedColors::accentColor();
        fill.setAlphaF(float(0.2 * reveal));
        painter.fillPath(ContinuousCorners::roundedRect(indicator, 12), fill);
    }
    const QRectF picture = pictureRect();
    // The picture comes rounded from the worker; the GUI thread only places it.
    const SlidePictureCache::Request request{m_slide, m_theme, (picture.size() * devicePixelRatioF()).toSize(),
                                             devicePixelRatioF(), cornerRadius};
    // The key is kept between paints, so the frames of the strip's animation reuse it.
    if (m_pictureKey.isEmpty())
        m_pictureKey = SlidePictureCache::keyFor(request);
    if (const std::optional<QImage> image = SlidePictureCache::shared().picture(m_pictureKey, request, this)) {
        painter.drawImage(picture.topLeft(), *image);
    } else {
        waitForPicture();
        painter.fillPath(ContinuousCorners::roundedRect(picture, cornerRadius), backgroundColor());
    }
    // The border lies inside the edge.
    const double border = m_isSelected ? 3 : 1;
    painter.setPen(QPen(m_isSelected ? NamedColors::accentColor() : NamedColors::controlHovered(), border));
    painter.setBrush(Qt::NoBrush);
    // A pen straddles its path, so moving in by half its width (1.5 for the selected border of 3)
    // puts the outer edge on the picture's edge; the radius shrinks by the same amount to stay
    // concentric.
    const double inset = border / 2;
    painter.drawPath(ContinuousCorners::roundedRect(picture.adjusted(inset, inset, -inset, -inset), cornerRadius - inset));
}

void SlidePreviewView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The preferred height depends on the width alone here, so a change of height must not ask for
    // another layout.
    if (event->oldSize().width() != event->size().width())
        updateGeometry();
    m_pictureKey.clear();
    remeasure();
}

void SlidePreviewView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Changes made while hidden were not measured, so they are caught up with here.
    remeasure();
}

void SlidePreviewView::remeasure()
{
    if (!isVisible() || width() <= 0)
        return;
    const Measure measured = measure(m_slide, m_theme, width());
    // An unchanged height reports nothing. Adding 1 to both sides keeps the relative comparison
    // usable near 0, as for a slide without blocks.
    if (m_reportedHeight && qFuzzyCompare(*m_reportedHeight + 1, measured.height + 1))
        return;
    m_reportedHeight = measured.height;
    if (m_onOverflowChange)
        m_onOverflowChange(measured.overflows);
}

void SlidePreviewView::mousePressEvent(QMouseEvent* event)
{
    // A press on the strip above the picture starts neither a tap nor a drag.
    if (event->button() == Qt::LeftButton && pictureRect().contains(event->position().toPoint())) {
        m_pressedAt = event->position().toPoint();
        m_dragged = false;
    }
    event->accept();
}

void SlidePreviewView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressedAt || m_dragged || !(event->buttons() & Qt::LeftButton))
        return;
    if ((event->position().toPoint() - *m_pressedAt).manhattanLength() < QApplication::startDragDistance())
        return;
    // Set before the drag starts, so that further moves start no second one and the release is not
    // taken for a tap.
    m_dragged = true;
    startDrag();
}

void SlidePreviewView::mouseReleaseEvent(QMouseEvent* event)
{
    const bool tap = m_pressedAt && !m_dragged && event->button() == Qt::LeftButton
                     && pictureRect().contains(event->position().toPoint());
    // Forgotten before the handler runs, but after `tap` has been worked out from it.
    m_pressedAt.reset();
    if (tap && m_onTap)
        m_onTap();
}

// The caller takes over the returned object. `SlideDropTarget` reads the same format back and uses
// the slide id from it.
QMimeData* SlidePreviewView::dragData() const
{
    auto* data = new QMimeData;
    data->setData(TransferType::slide(), SlideTransferable{m_slide.id, m_storyBlock.id, m_slideIndex}.encode());
    return data;
}

QPixmap SlidePreviewView::dragPicture() const
{
    const double ratio = devicePixelRatioF();
    // In logical pixels; the ratio turns it into image pixels, so a width of 320 at a ratio of 2
    // renders 640 by 360.
    const QSizeF size(width(), width() * 9.0 / 16.0);
    // Made as the drag starts, on the GUI thread: its pictures as the thumbnails decoded them.
    QImage rounded = SlidePictureCache::render({m_slide, m_theme, (size * ratio).toSize(), ratio, dragCornerRadius}, false);
    QPainter painter(&rounded);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(NamedColors::controlHovered(), 1));
    painter.drawPath(ContinuousCorners::roundedRect(QRectF(QPointF(), size).adjusted(0.5, 0.5, -0.5, -0.5), dragCornerRadius));
    // Painting has to end before the image is converted to a pixmap.
    painter.end();
    return QPixmap::fromImage(rounded);
}

void SlidePreviewView::startDrag()
{
    std::optional<QPoint> hotSpot;
    // Measured from the picture's corner, since the drag picture leaves out the strip's room.
    if (m_pressedAt)
        hotSpot = *m_pressedAt - pictureRect().topLeft();
    // The press is cleared when the drag ends, as the release that ends it may not reach this
    // widget.
    DragRunner::start(*this, {dragData(), dragPicture(), hotSpot, Qt::MoveAction},
                      [this](Qt::DropAction) { m_pressedAt.reset(); });
}

// A hidden thumbnail jumps straight to the end value, so it does not appear with the strip half
// open.
void SlidePreviewView::setDropTarget(bool target)
{
    m_isDropTarget = target;
    // On screen the indicator comes and goes on the targeting spring, from wherever it is.
    if (isVisible())
        m_indicator->animateTo(target ? 1 : 0, Curve::of(targetingSpring));
    else
        m_indicator->setValue(target ? 1 : 0);
}

} // namespace ovrin

/*
 * Paints a 16:9 slide on a band of fixed height, at a size worked out from the widget's width
 * alone. The constructor and setContent() take the slide and theme; paintEvent() asks slideRect()
 * for the place, fills the band around it, has the slide drawn there, then lays a cached picture
 * of corners and outline over its edges. That cache does not depend on the slide or theme, so
 * setContent() only has to ask for a repaint.
 */
#include "themes/ThemePreviewSection.h"

#include "platform/NamedColors.h"
#include "render/SlideRenderView.h"
#include "ui/ContinuousCorners.h"

#include <QPainter>

namespace ovrin {

namespace {
constexpr double slideWidth = ThemePreviewSection::slideHeight * 16.0 / 9.0;
}

ThemePreviewSection::ThemePreviewSection(Slide slide, Theme theme, QWidget* parent)
    : QWidget(parent)
    , m_slide(std::move(slide))
    , m_theme(std::move(theme))
{
    setObjectName(QStringLiteral("themePreview"));
    setAccessibleName(tr("Theme preview"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The band paints every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ThemePreviewSection::setContent(Slide slide, Theme theme)
{
    m_slide = std::move(slide);
    m_theme = std::move(theme);
    update();
}

QSize ThemePreviewSection::sizeHint() const
{
    // 200 plus 8 above and below gives 216, which the fixed vertical policy holds at every width.
    return {int(std::ceil(slideWidth)), int(slideHeight + 2 * bandPadding)};
}

QSize ThemePreviewSection::minimumSizeHint() const { return {100, sizeHint().height()}; }

QRectF ThemePreviewSection::slideRect() const
{
    // 16:9 inside the room offered, at most 200 high.
    const double width = std::min(slideWidth, double(this->width()));
    const double height = width * 9.0 / 16.0;
    // A widget 160 wide gets a slide of 160 by 90 at y = 8 + (200 - 90) / 2 = 63; one 500 wide
    // gets the full 355.56 by 200 at x = 72.2, y = 8.
    return {(this->width() - width) / 2, bandPadding + (slideHeight - height) / 2, width, height};
}

void ThemePreviewSection::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor band = NamedColors::windowBackground();
    const QRectF slide = slideRect();
    // The band around the slide; the slide fills its own rectangle.
    QPainterPath around;
    // The slide's area lies in both rectangles, so the odd-even rule leaves it unfilled and no
    // pixel there is painted twice.
    around.setFillRule(Qt::OddEvenFill);
    around.addRect(QRectF(rect()));
    around.addRect(slide);
    painter.fillPath(around, band);
    SlideRenderView::paint(painter, slide, m_slide, m_theme);
    // The rounded corners and the outline come from a picture made once per size and drawn
    // along the edges only: far cheaper per repaint than clipping the slide to a curved path.
    const double ratio = devicePixelRatioF();
    if (slide.size() != m_overlaySize || m_overlay.devicePixelRatio() != ratio || m_overlayBand != band) {
        m_overlaySize = slide.size();
        m_overlayBand = band;
        // The two extra device pixels leave a margin of one on each side, room for the half of the
        // outline that falls outside the slide's edge.
        m_overlay = QPixmap((slide.size() * ratio).toSize() + QSize(2, 2));
        m_overlay.setDevicePixelRatio(ratio);
        m_overlay.fill(Qt::transparent);
        QPainter overlay(&m_overlay);
        overlay.setRenderHint(QPainter::Antialiasing);
        const QRectF local(QPointF(1 / ratio, 1 / ratio), slide.size());
        const QPainterPath shape = ContinuousCorners::roundedRect(local, cornerRadius);
        QPainterPath square;
        square.addRect(QRectF(QPointF(), local.size() + QSizeF(2 / ratio, 2 / ratio)));
        overlay.fillPath(square.subtracted(shape), band);
        QColor outline = NamedColors::gray();
        outline.setAlphaF(0.2);
        overlay.setPen(QPen(outline, 1));
        overlay.drawPath(shape);
    }
    // Steps back by that margin so the picture's shape lands exactly on the slide.
    const QPointF origin = slide.topLeft() - QPointF(1 / ratio, 1 / ratio);
    const QSizeF whole = m_overlay.deviceIndependentSize();
    const double edge = cornerRadius + 2;
    // The side strips begin below the top one and end above the bottom one: an overlap would blend
    // the translucent outline twice.
    const QRectF strips[] = {{0, 0, whole.width(), edge},
                             {0, whole.height() - edge, whole.width(), edge},
                             {0, edge, edge, whole.height() - 2 * edge},
                             {whole.width() - edge, edge, edge, whole.height() - 2 * edge}};
    for (const QRectF& strip : strips) {
        // The source rectangle counts the pixmap's own pixels, the target logical ones, hence the
        // ratio.
        const QRectF source(strip.topLeft() * ratio, strip.size() * ratio);
        painter.drawPixmap(strip.translated(origin), m_overlay, source);
    }
}

} // namespace ovrin

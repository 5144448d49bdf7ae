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
    return {int(std::ceil(slideWidth)), int(slideHeight + 2 * bandPadding)};
}

QSize ThemePreviewSection::minimumSizeHint() const { return {100, sizeHint().height()}; }

QRectF ThemePreviewSection::slideRect() const
{
    // 16:9 inside the room offered, at most 200 high.
    const double width = std::min(slideWidth, double(this->width()));
    const double height = width * 9.0 / 16.0;
    return {(this->width() - width) / 2, bandPadding + (slideHeight - height) / 2, width, height};
}

void ThemePreviewSection::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor band = NamedColors::windowBackground();
    const QRectF slide = slideRect();
    // The band around the slide; the slide fills its own rectangle.
    QPainterPath around;
    around.setFillRule(Qt::OddEvenFill);
    around.addRect(QRectF(rect()));
    around.addRect(slide);
    painter.fillPath(around, band);
    SlideRenderView::paint(painter, slide, m_slide, m_theme);
    // The rounded corners: the band's colour over what lies outside the rounded shape, which
    // costs far less per repaint than clipping the slide to a curved path.
    if (slide != m_cornersRect) {
        m_cornersRect = slide;
        m_shape = ContinuousCorners::roundedRect(slide, cornerRadius);
        QPainterPath square;
        square.addRect(slide.adjusted(-1, -1, 1, 1));
        m_corners = square.subtracted(m_shape);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(m_corners, band);
    QColor outline = NamedColors::gray();
    outline.setAlphaF(0.2);
    painter.setPen(QPen(outline, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(m_shape);
}

} // namespace ovrin

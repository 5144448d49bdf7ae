/*
 * Paints a translucent band for a drop target, sized from the canvas layout.
 */
#include "slides/DropZoneView.h"

#include "platform/NamedColors.h"
#include "ui/ContinuousCorners.h"

#include <QPainter>

namespace ovrin {

DropZoneView::DropZoneView(CanvasLayout layout, bool isShown, CanvasConfiguration config, QWidget* parent)
    : QWidget(parent), m_layout(layout), m_isShown(isShown), m_config(config)
{
    // Mouse events pass through to the widgets beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
}

void DropZoneView::setCanvasLayout(const CanvasLayout& layout)
{
    m_layout = layout;
    setFixedSize(sizeHint());
    update();
}

void DropZoneView::setShown(bool shown)
{
    // Only the painting changes; a bar not shown keeps its size.
    m_isShown = shown;
    update();
}

QSize DropZoneView::sizeHint() const
{
    // 600 available plus a trailing margin of 24 gives 624, with the painted band 24 narrower; a
    // negative sum gives 0.
    return {qMax(0, int(m_layout.availableSize.width() + m_layout.margins.trailing)), barHeight};
}

void DropZoneView::paintEvent(QPaintEvent*)
{
    if (!m_isShown)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = NamedColors::accentColor();
    fill.setAlphaF(0.2);
    const QRectF bar = QRectF(rect()).adjusted(sideInset, 0, -sideInset, 0);
    painter.fillPath(ContinuousCorners::roundedRect(bar, m_config.cardCornerRadius / 2), fill);
}

} // namespace ovrin

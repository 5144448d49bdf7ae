#include "canvas/BaseCanvasView.h"

#include "platform/NamedColors.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace ovrin {

namespace {

// The content's trailing margin holds the blocks' control column on a wide canvas.
constexpr double controlColumnWidth = 54;
constexpr double wideContentWidth = 600;
constexpr double topMargin = 36;
constexpr double bottomMargin = 10;
constexpr double minimumSide = 100;

} // namespace

BaseCanvasView::BaseCanvasView(QWidget* toolbarContent, QWidget* contentArea, CanvasConfiguration config,
                               LayoutCallback onLayoutChange, QWidget* parent)
    : QWidget(parent)
    , m_toolbar(toolbarContent)
    , m_content(contentArea)
    , m_config(config)
    , m_onLayoutChange(std::move(onLayoutChange))
{
    setObjectName(QStringLiteral("baseCanvasView"));
    m_toolbar->setParent(this);
    m_content->setParent(this);
}

CanvasLayout BaseCanvasView::layoutFor(QSizeF measured, double displayScale, const CanvasConfiguration& config)
{
    const double s = std::max(1.0, displayScale);
    // std::round takes halves away from zero.
    const double w = std::round(measured.width() * s) / s;
    const double h = std::round(measured.height() * s) / s;
    const double chromeX = 2 * config.contentHorizontalPadding + config.canvasPadding.left() + config.canvasPadding.right();
    const double chromeY = config.toolbarHeight + config.toolbarSpacing + config.canvasPadding.top()
                         + config.canvasPadding.bottom();
    const double contentWidth = w - chromeX;
    const double contentHeight = h - chromeY;
    const double trailing = contentWidth > wideContentWidth ? controlColumnWidth : 0;
    CanvasLayout layout;
    layout.availableSize = QSizeF(std::max(contentWidth - trailing, minimumSide),
                                  std::max(contentHeight - topMargin - bottomMargin, minimumSide));
    layout.margins = {topMargin, 0, bottomMargin, trailing};
    return layout;
}

void BaseCanvasView::updateLayout(QSizeF measured)
{
    const CanvasLayout layout = layoutFor(measured, devicePixelRatioF(), m_config);
    if (m_currentLayout == layout)
        return;
    m_currentLayout = layout;
    Q_EMIT canvasLayoutChanged();
    if (m_onLayoutChange)
        m_onLayoutChange(layout);
}

void BaseCanvasView::placeChildren()
{
    const QMarginsF& padding = m_config.canvasPadding;
    const QRectF column = QRectF(rect()).marginsRemoved(padding);
    // The toolbar keeps its own width, centred.
    const double toolbarWidth = std::min<double>(column.width(), m_toolbar->sizeHint().width());
    m_toolbar->setGeometry(QRectF(column.center().x() - toolbarWidth / 2, column.top(), toolbarWidth,
                                  m_config.toolbarHeight)
                               .toRect());
    const double top = column.top() + m_config.toolbarHeight + m_config.toolbarSpacing;
    const QRectF room(column.left() + m_config.contentHorizontalPadding, top,
                      column.width() - 2 * m_config.contentHorizontalPadding, column.bottom() - top);
    m_content->setGeometry(room.adjusted(-contentBleed, -contentBleed, contentBleed, contentBleed).toRect());
}

void BaseCanvasView::paintEvent(QPaintEvent* event)
{
    // Drawn once per size and colours: a gradient over the whole view costs more than the
    // keystroke that asked for a small part of it.
    const QColor center = NamedColors::radialCenter();
    const QColor edge = NamedColors::radialEdge();
    const double ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (m_drawn.size() != pixels || m_drawnColors != std::pair(center, edge)) {
        m_drawn = QPixmap(pixels);
        m_drawn.setDevicePixelRatio(ratio);
        // The two named colours run from the middle out to the ellipse inscribed in the view;
        // the corners beyond it keep the edge colour.
        QPainter drawing(&m_drawn);
        const QRectF area = rect();
        QRadialGradient gradient(QPointF(0, 0), 1);
        gradient.setColorAt(0, center);
        gradient.setColorAt(1, edge);
        drawing.translate(area.center());
        drawing.scale(std::max(area.width(), 1.0) / 2, std::max(area.height(), 1.0) / 2);
        drawing.setPen(Qt::NoPen);
        drawing.setBrush(gradient);
        drawing.drawRect(QRectF(-1, -1, 2, 2));
        m_drawnColors = {center, edge};
    }
    QPainter painter(this);
    const QRect dirty = event->rect();
    painter.drawPixmap(dirty, m_drawn, QRectF(QPointF(dirty.topLeft()) * ratio, QSizeF(dirty.size()) * ratio));
}

bool BaseCanvasView::event(QEvent* event)
{
    // A toolbar whose width changed (another toolbar shown in its place) is centred again.
    if (event->type() == QEvent::LayoutRequest)
        placeChildren();
    return QWidget::event(event);
}

void BaseCanvasView::resizeEvent(QResizeEvent* event)
{
    placeChildren();
    // The first size is taken when the view is first shown.
    if (m_shown)
        updateLayout(QSizeF(event->size()));
}

void BaseCanvasView::showEvent(QShowEvent*)
{
    if (m_shown)
        return;
    m_shown = true;
    placeChildren();
    updateLayout(QSizeF(size()));
}

} // namespace ovrin

#include "ui/Popover.h"

#include "platform/NamedColors.h"
#include "ui/ContinuousCorners.h"
#include "ui/WindowTranslucency.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace ovrin {

Popover::Popover(QWidget* anchor)
    : QWidget(anchor->window(), Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
    , m_anchor(anchor)
    , m_anchorWindow(anchor->window())
{
    setObjectName(QStringLiteral("popover"));
    // With a compositor: rounded corners with a soft shadow around them. Without one the
    // window is cut to its rounded panel instead, so no black corners show.
    if (WindowTranslucency::isAvailable()) {
        setAttribute(Qt::WA_TranslucentBackground);
        m_shadowMargin = 12;
    }
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QHBoxLayout(this);
    // The arrow's band lies on the side of the anchor: above the panel until placed.
    layout->setContentsMargins(m_shadowMargin, m_shadowMargin + arrowHeight, m_shadowMargin, m_shadowMargin);
    m_anchorWindow->installEventFilter(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            close();
    });
}

Popover::~Popover()
{
    if (m_open) {
        qApp->removeEventFilter(this);
        m_open = false;
        if (m_openChanged)
            m_openChanged(false);
    }
}

void Popover::setContent(QWidget* content)
{
    delete m_content;
    m_content = content;
    layout()->addWidget(content);
}

void Popover::open()
{
    if (m_open)
        return;
    adjustSize();
    place();
    setOpen(true);
    show();
    raise();
    activateWindow();
    setFocus(Qt::PopupFocusReason);
}

void Popover::place()
{
    if (!m_anchor)
        return;
    placeAt(sizeHint().expandedTo(minimumSizeHint()));
}

void Popover::placeAt(QSize size)
{
    const QRect anchor(m_anchor->mapToGlobal(QPoint(0, 0)), m_anchor->size());
    // The window holds the shadow around the panel, so the panel keeps the larger of the
    // screen margin and the shadow's from the screen's edge, with the shadow on the screen.
    const int margin = m_shadowMargin;
    const QRect room = roomOnScreen(m_anchor, std::max(0, screenMargin - margin));
    // The panel's edge, not the arrow or the shadow, keeps the gap from the anchor.
    const int offset = gap - arrowHeight - margin;
    bool above = false;
    const QPoint at = besideAnchor(anchor, size, anchor.center().x() - size.width() / 2, offset, room, &above);
    setSide(above);
    if (size == this->size())
        move(at);
    else
        setGeometry(QRect(at, size));
    const double left = at.x() + margin;
    const double right = at.x() + size.width() - margin;
    const double tip = arrowTipX(QRectF(anchor).center().x(), left, right) - at.x();
    if (tip != m_arrowX) {
        m_arrowX = tip;
        update();
    }
    if (m_shadowMargin == 0)
        setMask(QRegion(outline(panelRect()).toFillPolygon().toPolygon()));
}

QPoint Popover::besideAnchor(const QRect& anchor, QSize size, int wantedX, int offset, const QRect& area, bool* above)
{
    const int below = anchor.bottom() + 1 + offset;
    const int over = anchor.top() - offset - size.height();
    // Below when it fits there; above when it fits only there; else on the roomier side.
    bool up = false;
    if (below + size.height() > area.bottom() + 1) {
        const int roomBelow = area.bottom() + 1 - below;
        const int roomAbove = anchor.top() - offset - area.top();
        up = over >= area.top() || roomAbove > roomBelow;
    }
    if (above)
        *above = up;
    // A window larger than the area keeps its top or left edge in it.
    const int x = std::clamp(wantedX, area.left(), std::max(area.left(), area.right() + 1 - size.width()));
    const int y = std::clamp(up ? over : below, area.top(), std::max(area.top(), area.bottom() + 1 - size.height()));
    return {x, y};
}

QRect Popover::roomOnScreen(const QWidget* widget, int margin)
{
    QScreen* screen = widget ? widget->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 4096, 4096);
    return available.adjusted(margin, margin, -margin, -margin);
}

double Popover::arrowTipX(double anchorCentreX, double panelLeft, double panelRight)
{
    const double first = panelLeft + cornerRadius + arrowWidth / 2.0;
    const double last = panelRight - cornerRadius - arrowWidth / 2.0;
    if (first > last)
        return (panelLeft + panelRight) / 2;
    return std::clamp(anchorCentreX, first, last);
}

void Popover::setSide(bool above)
{
    m_above = above;
    const int margin = m_shadowMargin;
    const QMargins wanted(margin, margin + (above ? 0 : arrowHeight), margin, margin + (above ? arrowHeight : 0));
    if (layout()->contentsMargins() != wanted) {
        layout()->setContentsMargins(wanted);
        update();
    }
}

QRectF Popover::panelRect() const
{
    // A fractional scale rounds the window's size to whole device pixels, down as often as up:
    // the panel ends on the last pixel the window surely has.
    const double ratio = devicePixelRatioF();
    const double wide = std::floor(width() * ratio) / ratio;
    const double high = std::floor(height() * ratio) / ratio;
    const int margin = m_shadowMargin;
    return QRectF(margin, margin + (m_above ? 0 : arrowHeight), wide - 2 * margin, high - 2 * margin - arrowHeight);
}

QPointF Popover::arrowTip() const
{
    const QRectF panel = panelRect();
    return {m_arrowX, m_above ? panel.bottom() + arrowHeight : panel.top() - arrowHeight};
}

QPainterPath Popover::outline(const QRectF& panel) const
{
    QPainterPath shape = ContinuousCorners::roundedRect(panel, cornerRadius);
    const double base = m_above ? panel.bottom() : panel.top();
    const double tip = m_above ? base + arrowHeight : base - arrowHeight;
    // The arrow's base reaches into the panel, so the two make one outline.
    const double into = m_above ? -1 : 1;
    QPainterPath arrow;
    arrow.moveTo(m_arrowX - arrowWidth / 2.0, base + into);
    arrow.lineTo(m_arrowX - arrowWidth / 2.0, base);
    arrow.lineTo(m_arrowX, tip);
    arrow.lineTo(m_arrowX + arrowWidth / 2.0, base);
    arrow.lineTo(m_arrowX + arrowWidth / 2.0, base + into);
    arrow.closeSubpath();
    return shape.united(arrow);
}

void Popover::setOpen(bool open)
{
    if (m_open == open)
        return;
    m_open = open;
    if (open)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
    if (m_openChanged)
        m_openChanged(open);
}

bool Popover::belongsToPopover(QWidget* widget) const
{
    // The popover's own window and any window opened from it (a colour dialog).
    for (QWidget* window = widget ? widget->window() : nullptr; window; window = window->parentWidget() ? window->parentWidget()->window() : nullptr) {
        if (window == this)
            return true;
    }
    return false;
}

bool Popover::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_anchorWindow && (event->type() == QEvent::Hide || event->type() == QEvent::Close)) {
        close();
        return false;
    }
    if (!m_open || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    // The panel keeps to its anchor when the window moves or the anchor shifts inside it.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && m_anchor
        && (widget == m_anchor || widget->isAncestorOf(m_anchor))) {
        place();
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        // Each press reaches the filter once per widget it is delivered to; the first decides.
        if (belongsToPopover(widget))
            return false;
        // A window of ours that is modal and not the anchor's (a message box) keeps it too.
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isAncestorOf(widget))
            return false;
        const bool onAnchor = m_anchor && (widget == m_anchor || m_anchor->isAncestorOf(widget));
        close();
        return onAnchor;
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
        && widget->window() == this) {
        close();
        return true;
    }
    return false;
}

void Popover::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Popover::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    setOpen(false);
}

void Popover::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A content that changes its size (a page, a mode) keeps the panel on its anchor.
    if (m_open && m_anchor)
        placeAt(size());
    else if (m_shadowMargin == 0)
        setMask(QRegion(outline(panelRect()).toFillPolygon().toPolygon()));
}

void Popover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = panelRect();
    // A soft shadow of a few stacked, fading outlines.
    for (int i = 1; i <= 8 && m_shadowMargin > 0; ++i) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 5));
        painter.drawPath(ContinuousCorners::roundedRect(panel.adjusted(-i * 0.9, -i * 0.6, i * 0.9, i * 1.2), cornerRadius + i));
    }
    painter.setPen(QPen(QColor(0, 0, 0, 38), 1));
    painter.setBrush(NamedColors::simpleBackground());
    painter.drawPath(outline(panel.adjusted(0.5, 0.5, -0.5, -0.5)));
}

} // namespace ovrin

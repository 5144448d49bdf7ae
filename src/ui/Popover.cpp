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
    layout->setContentsMargins(m_shadowMargin, m_shadowMargin, m_shadowMargin, m_shadowMargin);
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
    const QSize size = sizeHint().expandedTo(minimumSizeHint());
    setGeometry(QRect(positionFor(size), size));
}

QPoint Popover::positionFor(QSize size) const
{
    const QRect anchor(m_anchor->mapToGlobal(QPoint(0, 0)), m_anchor->size());
    QScreen* screen = m_anchor->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect(anchor.topLeft(), QSize(4096, 4096));
    // Below the anchor, centred on it; above it when there is no room below. The panel's edge,
    // not the shadow margin around it, keeps the gap.
    const int margin = m_shadowMargin;
    int x = anchor.center().x() - size.width() / 2;
    int y = anchor.bottom() + 1 + gap - margin;
    if (y + size.height() > available.bottom() + 1 + margin && anchor.top() - gap - size.height() + margin >= available.top() - margin)
        y = anchor.top() - gap - size.height() + margin;
    x = std::clamp(x, available.left() - margin, std::max(available.left() - margin, available.right() + 1 + margin - size.width()));
    y = std::clamp(y, available.top() - margin, std::max(available.top() - margin, available.bottom() + 1 + margin - size.height()));
    return {x, y};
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
        move(positionFor(size()));
    if (m_shadowMargin == 0)
        setMask(ContinuousCorners::mask(rect(), cornerRadius));
}

void Popover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int margin = m_shadowMargin;
    const QRectF panel = QRectF(rect()).adjusted(margin, margin, -margin, -margin);
    // A soft shadow of a few stacked, fading outlines.
    for (int i = 1; i <= 8 && margin > 0; ++i) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 5));
        painter.drawPath(ContinuousCorners::roundedRect(panel.adjusted(-i * 0.9, -i * 0.6, i * 0.9, i * 1.2), cornerRadius + i));
    }
    painter.setPen(QPen(QColor(0, 0, 0, 38), 1));
    painter.setBrush(NamedColors::simpleBackground());
    painter.drawPath(ContinuousCorners::roundedRect(panel.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius));
}

} // namespace ovrin

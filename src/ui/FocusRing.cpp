#include "ui/FocusRing.h"

#include "platform/NamedColors.h"
#include "ui/AppStyle.h"
#include "ui/ContinuousCorners.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace ovrin {

// A window's layer for the ring: its last child, so drawn over everything else the window
// holds, and as large as the ring. It is made once per window and stays shown (an empty
// rectangle while no ring is there): showing and hiding a child would have the window lay
// itself out again each time.
class FocusRingLayer : public QWidget {
public:
    explicit FocusRingLayer(QWidget* window) : QWidget(window)
    {
        setObjectName(QStringLiteral("focusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(QRect());
        show();
    }

    static FocusRingLayer* of(QWidget* window)
    {
        for (QObject* child : window->children())
            if (auto* layer = dynamic_cast<FocusRingLayer*>(child))
                return layer;
        return new FocusRingLayer(window);
    }

    // The ring and what it may be seen in, in the window's coordinates.
    void draw(const QRectF& ring, double radius, const QRect& room)
    {
        const double reach = FocusRing::pen().widthF() / 2 + 1;
        const QRect bounds = ring.adjusted(-reach, -reach, reach, reach).toAlignedRect() & room;
        const QRectF local = ring.translated(-bounds.topLeft());
        if (bounds != geometry() || local != m_ring || radius != m_radius) {
            setGeometry(bounds);
            m_ring = local;
            m_radius = radius;
            update();
        }
        // Children added to the window after the layer lie above it until it rises again.
        raise();
    }

    void clear()
    {
        if (!geometry().isEmpty())
            setGeometry(QRect());
    }

    bool isDrawing() const { return isVisible() && !geometry().isEmpty(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(FocusRing::pen());
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(ContinuousCorners::roundedRect(m_ring, m_radius));
    }

private:
    QRectF m_ring;
    double m_radius = 0;
};

namespace {

// What outlineChanged() sends to the control.
QEvent::Type outlineChangeEvent()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

// The viewport of a scroll area: what shows of the content it holds.
bool isViewport(const QWidget* widget)
{
    const auto* area = qobject_cast<const QAbstractScrollArea*>(widget->parentWidget());
    return area && area->viewport() == widget;
}

QRect rectIn(const QWidget* window, const QWidget* widget)
{
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

struct Placed {
    QRectF ring;
    double radius = 0;
    QRect room;
};

// Where the ring round the control goes in its window, and what it may be seen in: the
// window, cut only by the visible parts of the scroll areas holding the control. A side of the
// outline in view whose ring would leave that room runs just inside it; a side out of view
// (scrolled away) is cut. A list's row is its list's own: the list's view cuts only a side of
// the row scrolled out of it.
std::optional<Placed> placed(const QWidget* control, const QWidget* window, const FocusRing::Outline& outline)
{
    if (outline.rect.isEmpty())
        return std::nullopt;
    QRect room = window->rect();
    for (const QWidget* holder = control->parentWidget(); holder && holder != window; holder = holder->parentWidget())
        if (isViewport(holder))
            room &= rectIn(window, holder);
    const QPoint origin = control->mapTo(window, QPoint(0, 0));
    const QRectF shape = outline.rect.translated(origin);
    if (!outline.view.isEmpty()) {
        const QRect shown = outline.view.translated(origin).toAlignedRect();
        if (shape.left() < shown.left())
            room.setLeft(std::max(room.left(), shown.left()));
        if (shape.top() < shown.top())
            room.setTop(std::max(room.top(), shown.top()));
        if (shape.right() > shown.x() + shown.width())
            room.setRight(std::min(room.right(), shown.right()));
        if (shape.bottom() > shown.y() + shown.height())
            room.setBottom(std::min(room.bottom(), shown.bottom()));
    }
    if (room.isEmpty())
        return std::nullopt;

    const double half = FocusRing::pen().widthF() / 2;
    const double reach = FocusRing::offset + half;
    const QRectF inside(room);
    QRectF ring = shape.adjusted(-FocusRing::offset, -FocusRing::offset, FocusRing::offset, FocusRing::offset);
    if (shape.left() >= inside.left() && shape.left() - reach < inside.left())
        ring.setLeft(inside.left() + half);
    if (shape.top() >= inside.top() && shape.top() - reach < inside.top())
        ring.setTop(inside.top() + half);
    if (shape.right() <= inside.right() && shape.right() + reach > inside.right())
        ring.setRight(inside.right() - half);
    if (shape.bottom() <= inside.bottom() && shape.bottom() + reach > inside.bottom())
        ring.setBottom(inside.bottom() - half);
    if (ring.width() <= 2 * half || ring.height() <= 2 * half || !shape.intersects(inside))
        return std::nullopt;
    const double radius = std::min(outline.radius + FocusRing::offset, std::min(ring.width(), ring.height()) / 2);
    return Placed{ring, radius, room};
}

} // namespace

FocusRing::FocusRing(QObject* parent) : QObject(parent) {}

FocusRing::~FocusRing()
{
    if (m_layer)
        m_layer->clear();
}

void FocusRing::setControl(QWidget* control)
{
    if (control == m_control)
        return;
    if (m_control)
        disconnect(m_control, &QObject::destroyed, this, &FocusRing::schedule);
    m_control = control;
    if (control)
        connect(control, &QObject::destroyed, this, &FocusRing::schedule);
    // Placed at once, so the ring shows with the focus it marks, and again once the control
    // has taken the focus (a list makes a row current, a row scrolls the control into view),
    // still before the window paints.
    place();
    schedule();
}

bool FocusRing::isShown() const { return m_control && m_layer && m_layer->isDrawing(); }

void FocusRing::outlineChanged(QWidget* control)
{
    if (!control)
        return;
    QEvent moved(outlineChangeEvent());
    QCoreApplication::sendEvent(control, &moved);
}

FocusRing::Outline FocusRing::outlineOf(const QWidget* control)
{
    if (const auto* shaped = dynamic_cast<const Shaped*>(control))
        return shaped->focusRingOutline();
    return AppStyle::focusOutline(control);
}

QPen FocusRing::pen()
{
    QColor accent = NamedColors::accentColor();
    accent.setAlphaF(0.75f);
    return QPen(accent, 2);
}

void FocusRing::schedule()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(this, &FocusRing::place, Qt::QueuedConnection);
}

void FocusRing::place()
{
    m_scheduled = false;
    QWidget* control = m_control;
    const Outline outline = control ? outlineOf(control) : Outline{};
    QList<QWidget*> chain;
    for (QWidget* widget = control; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget())
        chain << widget;
    if (const auto* view = qobject_cast<QAbstractItemView*>(control))
        chain << view->viewport();
    // The part the ring goes round, and what holds it inside the control, move on their own.
    if (outline.follows && control->isAncestorOf(outline.follows))
        for (auto* part = const_cast<QWidget*>(outline.follows); part != control; part = part->parentWidget())
            chain << part;
    watch(chain);

    FocusRingLayer* layer = nullptr;
    std::optional<Placed> ring;
    if (control && control->isVisible()) {
        QWidget* window = control->window();
        if ((ring = placed(control, window, outline)))
            layer = FocusRingLayer::of(window);
    }
    if (m_layer && m_layer != layer)
        m_layer->clear();
    m_layer = layer;
    if (layer)
        layer->draw(ring->ring, ring->radius, ring->room);
}

void FocusRing::watch(const QList<QWidget*>& chain)
{
    QList<QPointer<QWidget>> watched;
    for (QWidget* widget : chain)
        watched << widget;
    if (watched == m_watched)
        return;
    for (const QPointer<QWidget>& widget : std::as_const(m_watched))
        if (widget)
            widget->removeEventFilter(this);
    m_watched = watched;
    for (QWidget* widget : chain)
        widget->installEventFilter(this);
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
        schedule();
        break;
    case QEvent::Paint:
        // A list's current row and a tab bar's current tab move without the list moving (it
        // scrolls, another row becomes current); each repaints the control.
        if (watched == m_control || static_cast<QWidget*>(watched)->parentWidget() == m_control)
            schedule();
        break;
    case QEvent::ChildAdded:
        // A child added to the window lies above the layer until it rises again.
        if (static_cast<QWidget*>(watched)->isWindow())
            schedule();
        break;
    default:
        if (event->type() == outlineChangeEvent() && watched == m_control)
            schedule();
        break;
    }
    return false;
}

} // namespace ovrin

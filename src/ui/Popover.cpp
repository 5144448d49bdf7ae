#include "ui/Popover.h"

#include "platform/NamedColors.h"
#include "ui/ContinuousCorners.h"
#include "ui/FocusIndicator.h"
#include "ui/WindowTranslucency.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace ovrin {

namespace {

// A plain button is a choice, which the arrows move the keys between. Buttons of a group (the
// segments of a segmented control) move between themselves.
bool isChoice(const QWidget* widget)
{
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    return button && !button->group() && !button->autoExclusive();
}

bool isArrow(int key) { return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down; }

// Where a widget lies in the popover, a scroll area's content counted unscrolled: the order of
// what it holds stays the same however far it is scrolled.
QRect placeIn(const QWidget* popover, const QWidget* widget)
{
    QPoint at;
    for (const QWidget* part = widget; part && part != popover; part = part->parentWidget()) {
        const QWidget* holder = part->parentWidget();
        const auto* area = holder ? qobject_cast<const QAbstractScrollArea*>(holder->parentWidget()) : nullptr;
        if (!area || area->viewport() != holder)
            at += part->pos();
    }
    return {at, widget->size()};
}

} // namespace

Popover::Popover(QWidget* anchor)
    : AppWindow(anchor->window(), Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint, Kind::dialog)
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
    // Until it has been the active window once, the application going inactive is its own
    // activation on the way: the window manager takes the keys from the anchor's window before it
    // gives them to the popover, and on a busy machine Qt tells that gap as the application
    // going inactive.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive && m_activeSinceOpen) {
            m_hasKeys = false;
            close();
        }
    });
    // Whether the keys were last in it: a window losing them all as the popover hides is not
    // another control taking them.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now)
            m_hasKeys = belongsToPopover(now);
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
    // Read before it shows: whether the keys opened it.
    const bool byKeys = FocusIndicator::keysUsedLast();
    // A screen reader names it after the button that opened it, as that button reads now: by its
    // accessible name, not a title, which would also name it to the window manager as a window
    // of its own, apart from the window it belongs to.
    if (m_anchor)
        if (QAccessibleInterface* anchor = QAccessible::queryAccessibleInterface(m_anchor))
            setAccessibleName(anchor->text(QAccessible::Name));
    adjustSize();
    place();
    m_activeSinceOpen = false;
    setOpen(true);
    show();
    raise();
    activateWindow();
    const QList<QWidget*> stops = byKeys ? keyStops() : QList<QWidget*>();
    if (stops.isEmpty()) {
        setFocus(Qt::PopupFocusReason);
        return;
    }
    giveKeys(stops.constFirst(), true);
}

QList<QWidget*> Popover::keyStops() const
{
    QList<QWidget*> stops;
    for (QWidget* widget : findChildren<QWidget*>())
        if (widget->window() == this && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget->isEnabled()
            && widget->isVisibleTo(this) && !widget->focusProxy())
            stops.append(widget);
    QList<QWidget*> ordered;
    for (const QList<QWidget*>& row : rowsOf(stops))
        ordered.append(row);
    return ordered;
}

QList<QList<QWidget*>> Popover::rowsOf(const QList<QWidget*>& widgets) const
{
    QList<std::pair<QWidget*, QRect>> placed;
    for (QWidget* widget : widgets)
        placed.append({widget, placeIn(this, widget)});
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.second.top() < b.second.top(); });
    QList<QList<std::pair<QWidget*, QRect>>> rows;
    for (const auto& entry : std::as_const(placed)) {
        // A widget whose middle lies beside the first of the row shares its row.
        if (rows.isEmpty() || entry.second.center().y() > rows.last().constFirst().second.bottom())
            rows.append(QList<std::pair<QWidget*, QRect>>());
        rows.last().append(entry);
    }
    QList<QList<QWidget*>> shown;
    for (auto& row : rows) {
        std::stable_sort(row.begin(), row.end(), [](const auto& a, const auto& b) { return a.second.left() < b.second.left(); });
        QList<QWidget*> widgets;
        for (const auto& entry : std::as_const(row))
            widgets.append(entry.first);
        shown.append(widgets);
    }
    return shown;
}

void Popover::giveKeys(QWidget* stop, bool forward)
{
    // In keyboard use, so its ring shows however it came (Qt marks the window for Tab alone).
    setAttribute(Qt::WA_KeyboardFocusChange);
    stop->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool Popover::focusNextPrevChild(bool next)
{
    // Round its stops in the order they show, not in the order they were made.
    const QList<QWidget*> stops = keyStops();
    if (stops.isEmpty())
        return true;
    const qsizetype at = stops.indexOf(QApplication::focusWidget());
    const qsizetype count = stops.size();
    QWidget* stop = at < 0 ? (next ? stops.constFirst() : stops.constLast()) : stops[(at + (next ? 1 : -1) + count) % count];
    stop->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool Popover::handleKey(QWidget* focus, const QKeyEvent* event)
{
    const int key = event->key();
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    const bool forward = key == Qt::Key_Right || key == Qt::Key_Down;
    if (focus == this) {
        // Held by the popover itself (the mouse opened it): the first arrow takes them in.
        const QList<QWidget*> stops = isArrow(key) ? keyStops() : QList<QWidget*>();
        if (stops.isEmpty())
            return false;
        giveKeys(forward ? stops.constFirst() : stops.constLast(), forward);
        return true;
    }
    if (!isChoice(focus))
        return false;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        static_cast<QAbstractButton*>(focus)->click();
        return true;
    }
    if (!isArrow(key))
        return false;
    QList<QWidget*> choices = keyStops();
    choices.removeIf([](const QWidget* stop) { return !isChoice(stop); });
    const int step = forward ? 1 : -1;
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
        const qsizetype at = choices.indexOf(focus);
        if (at < 0)
            return false;
        giveKeys(choices[(at + step + choices.size()) % choices.size()], forward);
        return true;
    }
    // Up and Down: the row above or below, round the ends; in it the choice nearest across.
    const QList<QList<QWidget*>> rows = rowsOf(choices);
    const qsizetype row = std::find_if(rows.begin(), rows.end(), [&](const QList<QWidget*>& r) { return r.contains(focus); }) - rows.begin();
    if (row >= rows.size())
        return false;
    const QList<QWidget*>& target = rows[(row + step + rows.size()) % rows.size()];
    const int across = placeIn(this, focus).center().x();
    QWidget* nearest = *std::min_element(target.begin(), target.end(), [&](const QWidget* a, const QWidget* b) {
        return std::abs(placeIn(this, a).center().x() - across) < std::abs(placeIn(this, b).center().x() - across);
    });
    giveKeys(nearest, forward);
    return true;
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
    if (watched == this && event->type() == QEvent::WindowActivate)
        m_activeSinceOpen = true;
    if (watched == m_anchorWindow && (event->type() == QEvent::Hide || event->type() == QEvent::Close)) {
        close();
        return false;
    }
    // The window manager hands the keys of a closed window to the anchor's window, at times after
    // the popover asked for them: it asks again.
    if (watched == m_anchorWindow && event->type() == QEvent::WindowActivate && m_open && m_keysComingBack) {
        m_keysComingBack = false;
        activateWindow();
        return false;
    }
    // What the person does from here decides where the keys go.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress
        || event->type() == QEvent::MouseButtonDblClick)
        m_keysComingBack = false;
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
        m_hasKeys = false;
        close();
        return onAnchor;
    }
    // A window opened from it (the colour dialog) that had the keys gives them back to it as it
    // closes, however it closes: left to the system, they would go to the anchor's window and
    // leave the popover on screen holding none. Its control that had them has them again.
    if (event->type() == QEvent::Hide && widget->isWindow() && widget != this && m_hasKeys
        && QApplication::activeWindow() != this && belongsToPopover(widget)) {
        m_keysComingBack = true;
        activateWindow();
        return false;
    }
    if (event->type() == QEvent::KeyPress && widget->window() == this) {
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        // Once, as the key reaches the control with the keys, before that control sees it.
        if (widget == QApplication::focusWidget())
            return handleKey(widget, static_cast<QKeyEvent*>(event));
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
    m_keysComingBack = false;
    // Having the keys, it gives them back to its window, where they were when it opened unless a
    // choice put them elsewhere; a press in another window (m_hasKeys cleared) leaves them there.
    const bool hadKeys = m_open && m_hasKeys;
    m_hasKeys = false;
    QWidget::hideEvent(event);
    setOpen(false);
    if (hadKeys && m_anchorWindow && m_anchorWindow->isVisible())
        m_anchorWindow->activateWindow();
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

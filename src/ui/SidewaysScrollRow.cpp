#include "ui/SidewaysScrollRow.h"

#include "platform/Icons.h"
#include "ui/AppWindow.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace ovrin {

namespace {

// An edge of the row while it is cut: a fade into the colour behind the row with a round
// arrow over it. The whole edge takes the click, the arrow shows what it does.
class EdgeArrow : public QAbstractButton {
public:
    EdgeArrow(int direction, SidewaysScrollRow* row) : QAbstractButton(row), m_direction(direction), m_row(row)
    {
        const bool left = direction < 0;
        setObjectName(left ? QStringLiteral("scrollLeftButton") : QStringLiteral("scrollRightButton"));
        setAccessibleName(left ? SidewaysScrollRow::tr("Scroll Left") : SidewaysScrollRow::tr("Scroll Right"));
        setToolTip(accessibleName());
        // A pointer's shortcut: the keyboard reaches every control of the row with Tab.
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        connect(this, &QAbstractButton::clicked, row, [row, direction] { row->page(direction); });
    }

    // The arrow's circle, centred in the height, near the outer edge.
    QRectF circle() const
    {
        const double size = SidewaysScrollRow::arrowSize;
        const double x = m_direction < 0 ? 4 : width() - 4 - size;
        return {x, (height() - size) / 2.0, size, size};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor solid = m_row->fadeColor();
        QColor clear = solid;
        clear.setAlpha(0);
        QLinearGradient fade(0, 0, width(), 0);
        // Solid under the arrow, clear where the row's content shows again.
        fade.setColorAt(m_direction < 0 ? 0.0 : 1.0, solid);
        fade.setColorAt(m_direction < 0 ? 0.45 : 0.55, solid);
        fade.setColorAt(m_direction < 0 ? 1.0 : 0.0, clear);
        painter.fillRect(rect(), fade);

        const QRectF round = circle();
        QColor fill = palette().color(QPalette::Base);
        if (underMouse())
            fill = palette().color(QPalette::Button);
        painter.setPen(QPen(palette().color(QPalette::Mid), 1));
        painter.setBrush(fill);
        painter.drawEllipse(round.adjusted(0.5, 0.5, -0.5, -0.5));
        const QPixmap arrow = Icons::pixmap(m_direction < 0 ? QStringLiteral("chevron.left") : QStringLiteral("chevron.right"),
                                            12, palette().color(QPalette::Text), Icons::Weight::bold, devicePixelRatioF());
        const QSizeF edge = QSizeF(arrow.size()) / arrow.devicePixelRatio();
        painter.drawPixmap(QRectF(round.center() - QPointF(edge.width(), edge.height()) / 2, edge), arrow, arrow.rect());
    }

private:
    int m_direction;
    SidewaysScrollRow* m_row;
};

// A button of a sideways row as assistive technologies see it: as any button, and off screen
// while the row shows it only in part or not at all, so a reader of the tree does not take a
// position under a fade or outside the row for the button's.
class RowButtonAccessible : public QAccessibleWidget {
public:
    explicit RowButtonAccessible(QAbstractButton* button) : QAccessibleWidget(button, QAccessible::Button)
    {
        addControllingSignal(button->isCheckable() ? QStringLiteral("toggled(bool)") : QStringLiteral("clicked()"));
    }

    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }

    QAccessible::Role role() const override
    {
        if (button()->isCheckable())
            return button()->autoExclusive() ? QAccessible::RadioButton : QAccessible::CheckBox;
        return QAccessible::Button;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            QString name = widget()->accessibleName();
            if (name.isEmpty()) {
                name = button()->text();
                name.replace(QStringLiteral("&&"), QChar(1)).remove(u'&').replace(QChar(1), u'&');
            }
            return name.isEmpty() ? QAccessibleWidget::text(t) : name;
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (button()->isCheckable()) {
            state.checkable = true;
            state.checked = button()->isChecked();
        }
        if (button()->isDown())
            state.pressed = true;
        if (const SidewaysScrollRow* row = SidewaysScrollRow::holding(widget()); row && !row->isInView(widget()))
            state.offscreen = true;
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (widget()->isEnabled()) {
            if (button()->isCheckable())
                names << toggleAction();
            if (role() != QAccessible::RadioButton)
                names << pressAction();
        }
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (!widget()->isEnabled())
            return;
        if (action == pressAction())
            button()->click();
        else if (action == toggleAction())
            button()->toggle();
        else
            QAccessibleWidget::doAction(action);
    }
};

// Any other part of the application in a row (a card, a group of buttons): off screen while
// no part of it is in view, so a reader still finds the controls of a part cut at an edge.
class RowPartAccessible : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (const SidewaysScrollRow* row = SidewaysScrollRow::holding(widget()); row && !row->isInView(widget(), false))
            state.offscreen = true;
        return state;
    }
};

// The row as assistive technologies see it: what it shows (its viewport) and the arrows at
// its cut edges, which Qt's own scroll area leaves out as they are not among its parts.
class RowAccessible : public QAccessibleWidget {
public:
    explicit RowAccessible(SidewaysScrollRow* row) : QAccessibleWidget(row, QAccessible::Client) {}

    int childCount() const override { return int(parts().size()); }

    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> all = parts();
        return index >= 0 && index < all.size() ? QAccessible::queryAccessibleInterface(all.at(index)) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child ? int(parts().indexOf(qobject_cast<QWidget*>(child->object()))) : -1;
    }

private:
    QList<QWidget*> parts() const
    {
        const auto* row = static_cast<SidewaysScrollRow*>(widget());
        return {row->viewport(), row->backButton(), row->forwardButton()};
    }
};

// Qt's own factory gives the application's buttons and plain widgets generic interfaces that
// know nothing of rows; those this application makes get the ones above instead, the same in
// all but that. Whether one sits in a row is asked each time, since a widget is often named
// (and so asked for) before it is placed. A window of the application's own (a popover, Settings)
// is no part of a row: it is left to its own factory, which tells what window it is, whichever
// of the two factories was installed last and so is asked first.
QAccessibleInterface* rowPartFactory(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || qobject_cast<AppWindow*>(widget))
        return nullptr;
    if (auto* row = qobject_cast<SidewaysScrollRow*>(widget))
        return new RowAccessible(row);
    const QMetaObject* type = widget->metaObject();
    if (!QByteArray(type->className()).startsWith("ovrin::"))
        return nullptr;
    while (QByteArray(type->className()).startsWith("ovrin::"))
        type = type->superClass();
    if (type == &QAbstractButton::staticMetaObject)
        return new RowButtonAccessible(static_cast<QAbstractButton*>(widget));
    if (type == &QWidget::staticMetaObject)
        return new RowPartAccessible(widget);
    return nullptr;
}

} // namespace

SidewaysScrollRow::SidewaysScrollRow(QWidget* parent) : QScrollArea(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(rowPartFactory);
        return true;
    }();
    (void)installed;
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The row sizes its content itself: never narrower than its natural width.
    setWidgetResizable(false);
    viewport()->setAutoFillBackground(false);
    horizontalScrollBar()->setSingleStep(20);
    m_back = new EdgeArrow(-1, this);
    m_forward = new EdgeArrow(1, this);
    m_back->hide();
    m_forward->hide();
    // A control taking the focus from the keyboard comes into view; one pressed with the mouse
    // stays where it is, so the release lands on it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && widget() && widget()->isAncestorOf(now) && QApplication::mouseButtons() == Qt::NoButton)
            bringIntoView(now);
    });
}

void SidewaysScrollRow::setContent(QWidget* content)
{
    m_ownMargins = content->contentsMargins();
    m_endRoom = {};
    setWidget(content);
    // What lies behind the row shows between its controls.
    content->setAutoFillBackground(false);
    fitContent();
}

void SidewaysScrollRow::setFadeColor(std::function<QColor()> color)
{
    m_fadeColor = std::move(color);
    m_back->update();
    m_forward->update();
}

QColor SidewaysScrollRow::fadeColor() const
{
    if (m_fadeColor)
        return m_fadeColor();
    for (const QWidget* behind = parentWidget(); behind; behind = behind->parentWidget())
        if (behind->autoFillBackground() || behind->isWindow())
            return behind->palette().color(behind->backgroundRole());
    return palette().color(QPalette::Window);
}

QRect SidewaysScrollRow::clearRect() const
{
    QRect clear = viewport()->rect();
    if (m_back->isVisible())
        clear.setLeft(fadeWidth);
    if (m_forward->isVisible())
        clear.setRight(clear.right() - fadeWidth);
    return clear;
}

bool SidewaysScrollRow::isInView(const QWidget* part, bool wholly) const
{
    if (!widget() || !widget()->isAncestorOf(part))
        return true;
    const QRect place(part->mapTo(viewport(), QPoint(0, 0)), part->size());
    return wholly ? clearRect().contains(place) : clearRect().intersects(place);
}

SidewaysScrollRow* SidewaysScrollRow::holding(const QWidget* control)
{
    for (QWidget* up = control ? control->parentWidget() : nullptr; up; up = up->parentWidget())
        if (auto* row = qobject_cast<SidewaysScrollRow*>(up))
            return row->widget() && row->widget()->isAncestorOf(control) ? row : nullptr;
    return nullptr;
}

void SidewaysScrollRow::bringIntoView(const QWidget* part)
{
    // Clear of the fade that may stand at either edge once it has scrolled.
    const int margin = fadeWidth + 2;
    const int left = part->mapTo(widget(), QPoint(0, 0)).x();
    const int right = left + part->width();
    QScrollBar* bar = horizontalScrollBar();
    if (left - bar->value() < margin)
        bar->setValue(left - margin);
    else if (right - bar->value() > viewport()->width() - margin)
        bar->setValue(right - viewport()->width() + margin);
}

void SidewaysScrollRow::page(int direction)
{
    QScrollBar* bar = horizontalScrollBar();
    const int value = bar->value();
    int target = value + direction * std::max(bar->singleStep(), clearRect().width() * 3 / 4);
    // A page never passes over a control that fits the row's clear part: the first control cut
    // at the edge it scrolls towards stops at the other edge's fade, wholly in view, when the step
    // would carry it past. Beyond that edge's fade stands the arrow scrolling back, shown once the
    // row has moved.
    const int clearWidth = viewport()->width() - 2 * fadeWidth;
    const QRect clear = clearRect().translated(value, 0);
    int nearest = target;
    for (const QAbstractButton* control : widget()->findChildren<QAbstractButton*>()) {
        if (!control->isVisibleTo(widget()) || control->width() > clearWidth)
            continue;
        const QRect place(control->mapTo(widget(), QPoint(0, 0)), control->size());
        if (direction > 0 && place.right() > clear.right()) {
            const int stop = place.left() - fadeWidth;
            if (stop > value && stop < nearest)
                nearest = stop;
        } else if (direction < 0 && place.left() < clear.left()) {
            const int stop = place.right() + 1 - (viewport()->width() - fadeWidth);
            if (stop < value && stop > nearest)
                nearest = stop;
        }
    }
    bar->setValue(nearest);
}

QSize SidewaysScrollRow::naturalSize() const
{
    return widget()->sizeHint() - QSize(m_endRoom.left() + m_endRoom.right(), 0);
}

QSize SidewaysScrollRow::sizeHint() const
{
    // The whole row: a scroll area's own hint is capped.
    if (!widget())
        return QScrollArea::sizeHint();
    return naturalSize();
}

QSize SidewaysScrollRow::minimumSizeHint() const
{
    // Room for the two arrows; the height is the content's.
    return {2 * fadeWidth, widget() ? naturalSize().height() : 0};
}

bool SidewaysScrollRow::eventFilter(QObject* watched, QEvent* event)
{
    // The content changed what it holds: it takes its new natural width.
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
        const bool handled = QScrollArea::eventFilter(watched, event);
        fitContent();
        return handled;
    }
    return QScrollArea::eventFilter(watched, event);
}

bool SidewaysScrollRow::viewportEvent(QEvent* event)
{
    // While the row is cut, a click where an arrow stands when shown is the row's own, also once
    // the arrow is gone: the click meant for it does not reach what lies behind the row (a canvas
    // that takes a click on itself as leaving the block being edited).
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        if (horizontalScrollBar()->maximum() > 0) {
            const qreal x = static_cast<QMouseEvent*>(event)->position().x();
            if (x < fadeWidth || x >= viewport()->width() - fadeWidth) {
                event->accept();
                return true;
            }
        }
        break;
    default:
        break;
    }
    return QScrollArea::viewportEvent(event);
}

void SidewaysScrollRow::wheelEvent(QWheelEvent* wheel)
{
    // Either wheel direction scrolls sideways; at the end of the row the wheel goes on to what
    // holds it (a panel that scrolls up and down).
    const QPoint pixels = wheel->pixelDelta();
    const QPoint angle = wheel->angleDelta();
    const bool sideways = std::abs(angle.x()) > std::abs(angle.y());
    QScrollBar* bar = horizontalScrollBar();
    const int delta = !pixels.isNull() ? (sideways ? pixels.x() : pixels.y())
                                       : int(std::lround((sideways ? angle.x() : angle.y()) / 120.0
                                                         * QApplication::wheelScrollLines() * bar->singleStep()));
    const int before = bar->value();
    bar->setValue(before - delta);
    wheel->setAccepted(bar->value() != before);
}

void SidewaysScrollRow::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    fitContent();
}

void SidewaysScrollRow::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    refreshEdges();
}

void SidewaysScrollRow::fitContent()
{
    QWidget* content = widget();
    if (!content)
        return;
    const QSize natural = naturalSize();
    // Cut, each end keeps an arrow's width free: the content's own layout margin there is free
    // already and counts towards it.
    QMargins room;
    if (natural.width() > viewport()->width()) {
        const QMargins laidOut = content->layout() ? content->layout()->contentsMargins() : QMargins();
        room = {std::max(0, fadeWidth - laidOut.left()), 0, std::max(0, fadeWidth - laidOut.right()), 0};
    }
    if (room != m_endRoom) {
        m_endRoom = room;
        content->setContentsMargins(m_ownMargins + room);
    }
    const QSize size(std::max(viewport()->width(), natural.width() + room.left() + room.right()), viewport()->height());
    if (content->size() != size)
        content->resize(size);
    if (natural != m_naturalSize) {
        m_naturalSize = natural;
        // Whoever places the row (a canvas centring its toolbar) reads the new hint.
        updateGeometry();
    }
    refreshEdges();
}

void SidewaysScrollRow::refreshEdges()
{
    const QScrollBar* bar = horizontalScrollBar();
    const QRect area = viewport()->geometry();
    m_back->setGeometry(area.left(), area.top(), fadeWidth, area.height());
    m_forward->setGeometry(area.right() + 1 - fadeWidth, area.top(), fadeWidth, area.height());
    m_back->setVisible(bar->value() > bar->minimum());
    m_forward->setVisible(bar->value() < bar->maximum());
    m_back->raise();
    m_forward->raise();
    if (QAccessible::isActive())
        reportStates();
}

void SidewaysScrollRow::reportStates()
{
    // The controls that came into view or left it tell assistive technologies so.
    if (!QAccessible::isActive() || !widget())
        return;
    QAccessible::State changed;
    changed.offscreen = true;
    for (QWidget* part : widget()->findChildren<QWidget*>()) {
        QAccessibleStateChangeEvent event(part, changed);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace ovrin

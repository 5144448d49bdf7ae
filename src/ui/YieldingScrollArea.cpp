#include "ui/YieldingScrollArea.h"

#include "ui/WindowPlacement.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>

#include <cmath>

namespace ovrin {

YieldingScrollArea::YieldingScrollArea(QWidget* content, QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("yieldingScrollArea"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    // The window's own background shows through, as it did around the content.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    // A scroll area fills what it holds with the window's colour; the content keeps its own way.
    const bool fills = content->autoFillBackground();
    setWidget(content);
    content->setAutoFillBackground(fills);
    chooseBars();
    content->installEventFilter(this);
    viewport()->installEventFilter(this);
}

QSize YieldingScrollArea::sizeHint() const
{
    const QWidget* content = widget();
    if (!content)
        return QScrollArea::sizeHint();
    // What the content asks for, within its least and largest sizes.
    QSize wanted =
        content->sizeHint().expandedTo(content->minimumSizeHint()).expandedTo(content->minimumSize()).boundedTo(
            content->maximumSize());
    // At a scale of a fraction (1.5) the window comes to whole pixels by rounding, which can
    // leave it a point short of what it asked for: a point more keeps the content whole.
    const qreal ratio = devicePixelRatioF();
    if (ratio != std::floor(ratio))
        wanted += QSize(1, 1);
    const QSize room = WindowPlacement::room(window());
    // Where it scrolls one way, the bar of that way takes room the other way, which it asks for
    // too, so that it needs no second bar.
    if (wanted.height() > room.height())
        wanted.rwidth() += verticalScrollBar()->sizeHint().width();
    if (wanted.width() > room.width())
        wanted.rheight() += horizontalScrollBar()->sizeHint().height();
    return wanted.boundedTo(room);
}

void YieldingScrollArea::chooseBars()
{
    const QWidget* content = widget();
    if (!content)
        return;
    // The least the content can be laid out at, as the area lays it out.
    QSize least = content->minimumSizeHint();
    if (content->minimumWidth() > 0)
        least.setWidth(content->minimumWidth());
    if (content->minimumHeight() > 0)
        least.setHeight(content->minimumHeight());
    least = least.boundedTo(content->maximumSize());
    // Where it fits the whole area no bar shows: bars left from a smaller size would otherwise
    // keep each other up, each taking the room the other needs. The room is the whole area's,
    // bars and all: its contents rectangle leaves out the bars shown.
    const QSize room = size().shrunkBy(QMargins(frameWidth(), frameWidth(), frameWidth(), frameWidth()));
    const Qt::ScrollBarPolicy policy =
        least.width() <= room.width() && least.height() <= room.height() ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    if (horizontalScrollBarPolicy() != policy)
        setHorizontalScrollBarPolicy(policy);
    if (verticalScrollBarPolicy() != policy)
        setVerticalScrollBarPolicy(policy);
}

bool YieldingScrollArea::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest)
        chooseBars();
    return QScrollArea::event(event);
}

void YieldingScrollArea::resizeEvent(QResizeEvent* event)
{
    chooseBars();
    QScrollArea::resizeEvent(event);
}

bool YieldingScrollArea::eventFilter(QObject* watched, QEvent* event)
{
    // What the content needs changed (a page of another size shown, its parts' least sizes
    // lowered): once it has laid itself out again, the bars follow, and so does a window that
    // takes its layout's size.
    if ((watched == widget() || watched == viewport()) && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
    }
    return QScrollArea::eventFilter(watched, event);
}

} // namespace ovrin

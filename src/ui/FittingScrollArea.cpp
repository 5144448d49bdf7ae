/*
 * Sizes a scroll area by its content, whose layout requests make the layout around the area ask
 * for its size again, and leaves wheel and key events to the parent while scrolling is off.
 */
#include "ui/FittingScrollArea.h"

#include "ui/SoftScrollView.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWheelEvent>

namespace ovrin {

FittingScrollArea::FittingScrollArea(int fallbackWidth, QWidget* parent)
    : QScrollArea(parent)
    , m_fallbackWidth(fallbackWidth)
{
    SoftScrollView::applyLook(this, {.transparent = true});
}

void FittingScrollArea::setContent(QWidget* content)
{
    setWidget(content);
    // Has to follow setWidget, which turns the content's background fill on.
    content->setAutoFillBackground(false);
    content->installEventFilter(this);
}

bool FittingScrollArea::eventFilter(QObject* watched, QEvent* event)
{
    // The content's height changed (a new page, a text that wraps anew): so does the area's hint.
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

QSize FittingScrollArea::sizeHint() const
{
    QWidget* content = widget();
    if (!content)
        return {m_fallbackWidth, 0};
    // Until the area is resized its viewport has no real width: a fallback of 300 and a content
    // hint of 340 give 340.
    const int width = testAttribute(Qt::WA_Resized) ? viewport()->width() : std::max(m_fallbackWidth, content->sizeHint().width());
    const int height = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    return {width, height};
}

bool FittingScrollArea::hasHeightForWidth() const { return widget() && widget()->hasHeightForWidth(); }

int FittingScrollArea::heightForWidth(int width) const
{
    // The content gets what the frame leaves: 300 with a frame of 1 gives 298.
    return widget() ? widget()->heightForWidth(width - 2 * frameWidth()) : 0;
}

void FittingScrollArea::wheelEvent(QWheelEvent* event)
{
    if (m_scrollable)
        QScrollArea::wheelEvent(event);
    else
        event->ignore();
}

void FittingScrollArea::keyPressEvent(QKeyEvent* event)
{
    // An ignored key goes on to the parent widget.
    if (m_scrollable)
        QScrollArea::keyPressEvent(event);
    else
        event->ignore();
}

} // namespace ovrin

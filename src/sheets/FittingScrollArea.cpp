/*
 * Asks for the size its content wants, and passes wheel and key events on to the parent widget
 * while scrolling is switched off.
 */
#include "sheets/FittingScrollArea.h"

#include "ui/SoftScrollView.h"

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
    content->setAutoFillBackground(false);
}

QSize FittingScrollArea::sizeHint() const
{
    QWidget* content = widget();
    if (!content)
        return {m_fallbackWidth, 0};
    // Once the area has been given a size, the height is worked out for the viewport's real width,
    // so wrapped content reports its true height. Before that, the wider of the fallback and the
    // content's hint stands in.
    const int width = testAttribute(Qt::WA_Resized) ? viewport()->width() : std::max(m_fallbackWidth, content->sizeHint().width());
    const int height = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    return {width, height};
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
    if (m_scrollable)
        QScrollArea::keyPressEvent(event);
    else
        event->ignore();
}

} // namespace ovrin

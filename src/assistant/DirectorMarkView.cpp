/*
 * Paints a named image faintly over a fixed square, asking for it on every paint at the current
 * size and pixel ratio, so no picture is kept here.
 */
#include "assistant/DirectorMarkView.h"

#include "platform/NamedImages.h"

#include <QPainter>

namespace ovrin {

DirectorMarkView::DirectorMarkView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("directorMark"));
    setAccessibleName(QStringLiteral("Ovrin"));
    setFixedSize(edge, edge);
}

void DirectorMarkView::paintEvent(QPaintEvent*)
{
    const std::optional<QPixmap> mark = NamedImages::pixmap(QStringLiteral("Ovrin_Monochrome"), size(), devicePixelRatioF());
    // Without the image the square stays blank but keeps its size.
    if (!mark)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(opacity);
    painter.drawPixmap(rect(), *mark);
}

} // namespace ovrin

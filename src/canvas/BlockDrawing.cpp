/*
 * Measures and paints wrapped text, and paints pictures and placeholders, on a painter the caller
 * supplies. textHeight and paintText wrap through the same SlideLayout call, so a measured height
 * fits the painted text only if both get the same font and width. Each paint method restores the
 * painter's state before it returns.
 */
#include "canvas/BlockDrawing.h"

#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "platform/PixelRatio.h"
#include "render/SlideLayout.h"
#include "render/SlideRenderView.h"
#include "theme/SystemFont.h"
#include "ui/ContinuousCorners.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ovrin {

double BlockDrawing::textHeight(const QString& text, const QFont& font, double width)
{
    if (text.isEmpty())
        return 0;
    double height = 0;
    // The wrapping reports its height through the last argument. The width is kept at 1 or more,
    // so a view without a size yet can still be measured.
    SlideLayout::wrapped(text, font, Qt::AlignLeft, std::max(width, 1.0), height);
    return std::ceil(height);
}

void BlockDrawing::paintText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                             const QColor& color, ContentAlignment alignment)
{
    double height = 0;
    const auto layout = SlideLayout::wrapped(text, font, SlideLayout::horizontal(alignment), rect.width(), height);
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Intersecting keeps a clip the caller has already set, where replacing it would let text out
    // of that area.
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setPen(color);
    layout->draw(&painter, rect.topLeft());
    painter.restore();
}

void BlockDrawing::paintPicture(QPainter& painter, const QRectF& box, const SlideImageSource::Picture& picture,
                                ContentAlignment alignment, double cornerRadius)
{
    using Kind = SlideImageSource::Picture::Kind;
    // These two kinds are painted without an image, so they skip the test for a null image below;
    // an empty box stops every kind.
    const bool wholeBox = picture.kind == Kind::unshown || picture.kind == Kind::pending;
    if ((!wholeBox && (picture.kind != Kind::image || picture.image.isNull())) || box.isEmpty())
        return;
    SlideLayout::Image image;
    image.picture = picture;
    // A picture that cannot be shown says so across the whole box, as on a slide; one still
    // being decoded takes the box's quiet fill.
    image.drawn = wholeBox ? box : SlideLayout::fitted(QSizeF(picture.placedSize()), box, alignment);
    image.cornerRadius = cornerRadius;
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    SlideRenderView::paintImage(painter, image);
    painter.restore();
}

void BlockDrawing::paintPlaceholder(QPainter& painter, const QRectF& box, double cornerRadius, double symbolSize,
                                    const std::optional<QString>& caption, double spacing, const QString& symbol)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = NamedColors::gray();
    fill.setAlphaF(0.2f);
    painter.fillPath(ContinuousCorners::roundedRect(box, cornerRadius), fill);

    const int edge = Icons::iconSize(symbolSize);
    const QFont captionFont = SystemFont::font(SystemFont::Style::caption);
    const double captionHeight = caption ? QFontMetricsF(captionFont).height() : 0;
    // Symbol, gap and caption are centred as one stack. With a symbol of 24, a gap of 8 and a
    // caption of 12 the total is 44, so around a centre of 50 the symbol starts at 28 and the
    // caption at 60.
    const double total = edge + (caption ? spacing + captionHeight : 0);
    double top = box.center().y() - total / 2;
    if (edge > 0) {
        // The symbol is made in device pixels and drawn into a rectangle in points, which keeps it
        // sharp: an edge of 21 at a ratio of 1.5 asks for 32 pixels.
        const QImage picture = Icons::image(symbol, int(std::ceil(edge * pixelRatioOf(painter))),
                                            NamedColors::gray());
        painter.drawImage(QRectF(box.center().x() - edge / 2.0, top, edge, edge), picture);
    }
    top += edge;
    if (caption) {
        painter.setFont(captionFont);
        painter.setPen(NamedColors::gray());
        painter.drawText(QRectF(box.left(), top + spacing, box.width(), captionHeight), Qt::AlignHCenter | Qt::AlignTop,
                         *caption);
    }
    painter.restore();
}

} // namespace ovrin

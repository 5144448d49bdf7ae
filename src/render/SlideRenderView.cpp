#include "render/SlideRenderView.h"

#include "render/PDFTextWriter.h"
#include "render/SlideLayout.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace ovrin {

namespace {

void drawText(QPainter& painter, const SlideLayout::Text& text)
{
    if (!text.layout)
        return;
    painter.setPen(text.color);
    if (PDFTextWriter* pdf = PDFTextWriter::of(painter))
        pdf->drawText(painter, *text.layout, text.origin);
    else
        text.layout->draw(&painter, text.origin);
}

// The picture at the size it takes on the device, shrunk with a proper filter (the painter's
// own sampling aliases a large photo into noise on a thumbnail) and with its corners rounded
// at that resolution: a rounded clip would leave them jagged, and a texture fill bleeds the
// opposite edge into each border.
// On a device of very fine resolution (a PDF at 1200 dots per inch) the copy stays at the
// picture's own size or 4096 pixels across, whichever is larger, and the painter scales it on.
QImage devicePicture(const QImage& image, const QRectF& drawn, double cornerRadius, const QTransform& toDevice)
{
    QSizeF device = toDevice.mapRect(drawn).size();
    const int largest = std::max({4096, image.width(), image.height()});
    if (device.width() > largest || device.height() > largest)
        device.scale(largest, largest, Qt::KeepAspectRatio);
    const QSize size(std::max(1, qCeil(device.width())), std::max(1, qCeil(device.height())));
    QImage picture = image.size() == size ? image : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (cornerRadius <= 0)
        return picture;
    QImage rounded(size, QImage::Format_ARGB32_Premultiplied);
    rounded.fill(Qt::transparent);
    QPainter painter(&rounded);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(picture);
    const double radius = cornerRadius * size.width() / drawn.width();
    painter.drawRoundedRect(QRectF(QPointF(), QSizeF(size)), radius, radius);
    return rounded;
}

// A picture that cannot be shown: a placeholder's grey with why across its middle, in letters
// that follow the box's size, so it reads alike on the canvas, in the presenter and in a PDF,
// and stays a mark on a thumbnail.
void paintUnshown(QPainter& painter, const QPainterPath& shape, const QRectF& box, const QString& note)
{
    QColor gray(Qt::gray);
    gray.setAlphaF(0.2f);
    painter.fillPath(shape, gray);
    const QRectF inner = box.adjusted(box.width() / 20, box.height() / 20, -box.width() / 20, -box.height() / 20);
    if (inner.isEmpty() || note.isEmpty())
        return;
    QFont font;
    font.setPixelSize(std::max(1, int(std::min(inner.height() / 4, 40.0))));
    // Narrower than its line: smaller, down to where it fits.
    const double wide = QFontMetricsF(font).horizontalAdvance(note);
    if (wide > inner.width())
        font.setPixelSize(std::max(1, int(font.pixelSize() * inner.width() / wide)));
    painter.save();
    painter.setFont(font);
    painter.setPen(QColor(0x6E, 0x6E, 0x73));
    painter.drawText(inner, Qt::AlignCenter, note);
    painter.restore();
}

} // namespace

void SlideRenderView::paintImage(QPainter& painter, const SlideLayout::Image& image)
{
    using Kind = SlideImageSource::Picture::Kind;
    if (image.drawn.isEmpty())
        return;
    QPainterPath shape;
    shape.addRoundedRect(image.drawn, image.cornerRadius, image.cornerRadius);
    // A picture still being decoded takes the placeholder, with a word that it is on its way.
    if (image.picture.kind == Kind::placeholder || (image.picture.kind == Kind::pending && image.picture.note.isEmpty())) {
        QColor gray(Qt::gray);
        gray.setAlphaF(0.2f);
        painter.fillPath(shape, gray);
        return;
    }
    if (image.picture.kind == Kind::unshown || image.picture.kind == Kind::pending) {
        paintUnshown(painter, shape, image.drawn, image.picture.note);
        return;
    }
    // A picture far taller or wider than the part of the slide that shows it is drawn through
    // a clip instead: a device-sized copy of it could take gigabytes. A PDF takes the picture
    // itself through a vector clip, so it keeps its own resolution and a picture drawn on
    // several pages is stored once.
    const QTransform& toDevice = painter.deviceTransform();
    const QSizeF device = toDevice.mapRect(image.drawn).size();
    const QSizeF shown = toDevice.mapRect(painter.clipBoundingRect()).size();
    const bool vector = painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Pdf;
    if (vector || device.width() > 2 * shown.width() + 2 || device.height() > 2 * shown.height() + 2) {
        painter.save();
        painter.setClipPath(shape, Qt::IntersectClip);
        painter.drawImage(image.drawn, image.picture.image);
        painter.restore();
        return;
    }
    painter.drawImage(image.drawn, devicePicture(image.picture.image, image.drawn, image.cornerRadius, toDevice));
}

namespace {

// The rectangle with its edges moved to the nearest pixel boundaries of the painter's device;
// as it is where the painter is turned or sheared.
QRectF onDevicePixels(const QPainter& painter, const QRectF& rect)
{
    const QTransform& toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxScale || !toDevice.isInvertible())
        return rect;
    const QRectF device = toDevice.mapRect(rect);
    const QRectF whole(QPointF(std::round(device.left()), std::round(device.top())),
                       QPointF(std::round(device.right()), std::round(device.bottom())));
    return toDevice.inverted().mapRect(whole);
}

void drawTable(QPainter& painter, const QRectF& rect, const SlideLayout::Table& table)
{
    using Table = SlideLayout::Table;
    if (table.cells.isEmpty())
        return;
    QPainterPath outline;
    outline.addRoundedRect(rect, Table::cornerRadius, Table::cornerRadius);
    // Drawn small (the theme preview, a thumbnail) the lines keep at least a device pixel's
    // width; thinner, a line falling between two pixel rows all but vanishes.
    const double devicePixel = 1 / std::max(painter.deviceTransform().m22(), 1e-6);
    const QPen pen(table.border, std::max(Table::borderWidth, devicePixel));
    painter.save();
    painter.setClipPath(outline, Qt::IntersectClip);
    // Without antialiasing neighbouring fills meet exactly, leaving no seam between cells.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const SlideLayout::Cell& cell : table.cells)
        painter.fillRect(cell.rect, cell.fill);
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const SlideLayout::Cell& cell : table.cells)
        drawText(painter, cell.text);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (const SlideLayout::Cell& cell : table.cells)
        painter.drawRect(cell.rect);
    painter.restore();
    // The outline's stroke lies wholly inside the table: the slide's clip ends at the last
    // block's edge and would take the outer half of a last table's bottom line.
    const double inset = pen.widthF() / 2;
    QPainterPath edge;
    edge.addRoundedRect(rect.adjusted(inset, inset, -inset, -inset), Table::cornerRadius - inset,
                        Table::cornerRadius - inset);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(edge);
}

} // namespace

SlideRenderView::SlideRenderView(Slide slide, Theme theme, QWidget* parent)
    : QWidget(parent), m_slide(std::move(slide)), m_theme(std::move(theme))
{
}

void SlideRenderView::setSlide(Slide slide)
{
    m_slide = std::move(slide);
    update();
}

void SlideRenderView::setTheme(Theme theme)
{
    m_theme = std::move(theme);
    update();
}

void SlideRenderView::paint(QPainter& painter, const QRectF& rect, const Slide& slide, const Theme& theme,
                            const SlideImageSource& images)
{
    if (const std::optional<SlideLayout> layout = layOut(painter, rect, slide, theme, images))
        paint(painter, rect, *layout);
}

std::optional<SlideLayout> SlideRenderView::layOut(QPainter& painter, const QRectF& rect, const Slide& slide,
                                                   const Theme& theme, const SlideImageSource& images)
{
    // Fitted to the pixels the rectangle covers: at a fractional scale a widget's rectangle
    // ends part-way across the window's last pixel.
    const QRectF frame = SlideLayout::frame(onDevicePixels(painter, rect));
    if (frame.isEmpty())
        return std::nullopt;
    const double scale = frame.width() / SlideLayout::referenceWidth;
    // Pictures are decoded for the device pixels they cover.
    const QTransform& toDevice = painter.deviceTransform();
    const double pixelRatio = std::hypot(toDevice.m11(), toDevice.m12());
    return SlideLayout(slide, theme, scale, images, pixelRatio > 0 ? pixelRatio : 1);
}

void SlideRenderView::paint(QPainter& painter, const QRectF& rect, const SlideLayout& layout)
{
    const QRectF frame = SlideLayout::frame(onDevicePixels(painter, rect));
    if (frame.isEmpty())
        return;
    const double scale = frame.width() / SlideLayout::referenceWidth;

    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // A 16:9 slide rarely spans whole pixels (1366 x 768 holds 1365.33 x 768): its edges would
    // be blended with what lies beside them, a grey line against the presenter's black. The
    // background fills the nearest whole pixels; the content keeps the exact frame.
    painter.fillRect(onDevicePixels(painter, frame), layout.background);
    painter.translate(frame.topLeft());
    painter.scale(scale, scale);
    if (!layout.visible.isEmpty()) {
        painter.setClipRect(layout.visible, Qt::IntersectClip);
        for (const SlideLayout::Block& block : layout.blocks) {
            if (const auto* text = std::get_if<SlideLayout::Text>(&block.content))
                drawText(painter, *text);
            else if (const auto* image = std::get_if<SlideLayout::Image>(&block.content))
                paintImage(painter, *image);
            else if (const auto* table = std::get_if<SlideLayout::Table>(&block.content))
                drawTable(painter, block.rect, *table);
        }
    }
    painter.restore();
}

void SlideRenderView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, rect(), m_slide, m_theme);
}

} // namespace ovrin

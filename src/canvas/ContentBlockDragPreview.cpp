/*
 * Draws a card for one block, as a live widget or, through picture(), as a pixmap for a drag. One
 * chain of measurements serves both: heightForWidth() adds the card's padding to contentHeight(),
 * and paintEvent() removes the same paddings again, so content is painted in the space it was
 * measured for. Image sizes come from ContentBlockRules and follow the slide's scale, while text
 * and table summaries keep fixed fonts. The state of the image's picture is kept in m_picture,
 * which paintEvent() updates and caption() reads.
 */
#include "canvas/ContentBlockDragPreview.h"

#include "canvas/BlockDrawing.h"
#include "canvas/ContentBlockRules.h"
#include "document/ImagePickerService.h"
#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "platform/PixelRatio.h"
#include "theme/SystemFont.h"
#include "theme/VariableFont.h"
#include "ui/ContinuousCorners.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace ovrin {

namespace {

// The symbol's size, the text's size and the gap between them in a table's one-line summary.
// Measuring and painting both use these, so a change here keeps the two in step.
constexpr double tableSymbolSize = 20;
constexpr double tableTextSize = 14;
constexpr double tableSpacing = 8;

QFont tableFont() { return SystemFont::font(tableTextSize, QFont::Medium); }

} // namespace

ContentBlockDragPreview::ContentBlockDragPreview(ContentBlock block, CanvasLayout layout, QWidget* parent)
    : QWidget(parent), m_block(std::move(block)), m_layout(layout)
{
    setObjectName(QStringLiteral("contentBlockDragPreview"));
    // The rounded corners and the rim left by the 0.9 scale are never painted, so they must stay
    // see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    // A file not in the images folder is told at once, by its path; a picture is decoded
    // elsewhere (see paintEvent).
    if (const ImageBlock* image = m_block.imageBlock(); image && image->imagePath.startsWith(u'/')
                                                        && !ImagePickerService::isInImagesFolder(image->imagePath))
        m_picture = SlideImageSource::Picture{SlideImageSource::Picture::Kind::placeholder, {}, {}};
}

// The temporary widget is never shown, so it has to be given its size by hand before it is
// rendered. A width of 300 at a ratio of 2 makes a pixmap 600 pixels wide that still measures 300
// when drawn.
QPixmap ContentBlockDragPreview::picture(const ContentBlock& block, const CanvasLayout& layout, int width,
                                         double devicePixelRatio)
{
    ContentBlockDragPreview preview(block, layout);
    const QSize size(width, preview.heightForWidth(width));
    preview.resize(size);
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap holds undefined pixels, and the card does not cover all of it.
    pixmap.fill(Qt::transparent);
    // DrawChildren alone leaves out DrawWindowBackground, which would fill the transparent rim
    // with the window's colour.
    preview.render(&pixmap, QPoint(), QRegion(), QWidget::DrawChildren);
    return pixmap;
}

double ContentBlockDragPreview::imageHeight() const
{
    const ImageBlock* image = m_block.imageBlock();
    return image ? ContentBlockRules::imageHeight(*image, m_layout) : 0;
}

double ContentBlockDragPreview::imageCornerRadius() const
{
    const ImageBlock* image = m_block.imageBlock();
    return image ? ContentBlockRules::imageCornerRadius(*image, m_layout) : 0;
}

// For an image the answer depends on m_picture, so it can change once a paint has found the
// picture to be a placeholder. An image with no path yet has no caption, as nothing is missing.
QString ContentBlockDragPreview::caption() const
{
    if (const TableBlock* table = m_block.tableBlock())
        return tr("%1×%2 Table").arg(table->rows.size()).arg(table->columnCount);
    if (const ImageBlock* image = m_block.imageBlock(); image && !image->imagePath.isEmpty()
                                                        && m_picture.kind == SlideImageSource::Picture::Kind::placeholder)
        return tr("Not found");
    return {};
}

QColor ContentBlockDragPreview::textColor() const
{
    const bool gray = m_block.type() == BlockType::presenterNotes || m_block.type() == BlockType::table
                   || m_block.type() == BlockType::image;
    return gray ? NamedColors::gray() : NamedColors::simpleForeground();
}

QFont ContentBlockDragPreview::textFont() const { return VariableFont::editorFont(m_block.type()); }

// Left and right take 24 each. With the card's own padding of 4, a card 300 wide leaves 300 - 8 -
// 48 = 244 for the content.
QMarginsF ContentBlockDragPreview::contentPadding() const
{
    const double vertical = m_block.type() == BlockType::table ? 12 : 8;
    return QMarginsF(24, vertical, 24, vertical);
}

// Takes the width inside the card's padding, not the widget's width. Only text depends on it,
// because it wraps; a table's summary is one line, as high as the taller of symbol and text.
double ContentBlockDragPreview::contentHeight(double width) const
{
    const QMarginsF padding = contentPadding();
    double inner = 0;
    if (const TextBlock* text = m_block.textBlock())
        inner = BlockDrawing::textHeight(text->content, textFont(), width - padding.left() - padding.right());
    else if (m_block.tableBlock())
        inner = std::max<double>(Icons::iconSize(tableSymbolSize), QFontMetricsF(tableFont()).height());
    else
        inner = imageHeight();
    return inner + padding.top() + padding.bottom();
}

// Rounded up, so that a fractional text height never loses its last row of pixels.
int ContentBlockDragPreview::heightForWidth(int width) const
{
    return int(std::ceil(contentHeight(width - 2 * cardPadding) + 2 * cardPadding));
}

// Before a layout has widened the widget, 300 is the least width the height is worked out for.
QSize ContentBlockDragPreview::sizeHint() const
{
    const int width = std::max(this->width(), 300);
    return QSize(width, heightForWidth(width));
}

void ContentBlockDragPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    const QRectF card = rect();
    // Moving the centre to the origin and back makes the card shrink around its middle: a card 300
    // wide is painted 270 wide, with 15 free on each side. All later coordinates stay unscaled.
    painter.translate(card.center());
    painter.scale(cardScale, cardScale);
    painter.translate(-card.center());
    const QPainterPath shape = ContinuousCorners::roundedRect(card, cardCornerRadius);
    painter.fillPath(shape, NamedColors::simpleBackground());
    // Set after the fill, so that content reaching past the inner box is cut at the card's rounded
    // edge.
    painter.setClipPath(shape);

    const QRectF inner = card.marginsRemoved(QMarginsF(cardPadding, cardPadding, cardPadding, cardPadding))
                             .marginsRemoved(contentPadding());
    const ContentAlignment alignment = m_block.contentAlignment();
    if (const TextBlock* text = m_block.textBlock()) {
        BlockDrawing::paintText(painter, inner, text->content, textFont(), textColor(), alignment);
    } else if (m_block.tableBlock()) {
        const QFont font = tableFont();
        const QString summary = caption();
        const int edge = Icons::iconSize(tableSymbolSize);
        const double textWidth = QFontMetricsF(font).horizontalAdvance(summary);
        // Symbol, gap and text are placed as one unit. With a symbol of 20 and a text of 72 the
        // unit is 100 wide, so in an inner box 244 wide it starts 72 from the left when centred
        // and 144 when trailing.
        const double width = edge + tableSpacing + textWidth;
        double x = inner.left();
        if (alignment == ContentAlignment::center)
            x = inner.center().x() - width / 2;
        else if (alignment == ContentAlignment::trailing)
            x = inner.right() - width;
        const QPixmap symbol = Icons::pixmap(QStringLiteral("tablecells"), tableSymbolSize, NamedColors::gray(),
                                             Icons::Weight::regular, pixelRatioOf(painter));
        painter.drawPixmap(QRectF(x, inner.center().y() - edge / 2.0, edge, edge), symbol, symbol.rect());
        painter.setFont(font);
        painter.setPen(NamedColors::gray());
        // The one extra unit of width keeps rounding from cutting off the last glyph.
        painter.drawText(QRectF(x + edge + tableSpacing, inner.top(), textWidth + 1, inner.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, summary);
    } else if (const ImageBlock* image = m_block.imageBlock()) {
        const double height = imageHeight();
        const double radius = imageCornerRadius();
        const QRectF box(inner.left(), inner.top(), inner.width(), height);
        // What is decoded of the picture for its size, as the canvas shows it; none is decoded
        // here, on the GUI thread, while the drag starts.
        const QSizeF pixels = box.size() * cardScale * pixelRatioOf(painter);
        // A placeholder is final: once the constructor or an earlier paint has set it, the path is
        // not asked for again. Any other state is asked for anew on each paint.
        if (m_picture.kind != SlideImageSource::Picture::Kind::placeholder)
            m_picture = image->imagePath.isEmpty() ? SlideImageSource::Picture{}
                                                   : m_pictures.picture(image->imagePath, pixels.toSize());
        // The empty path has to be tested first, as it is drawn without a caption, while a picture
        // that could not be had gets the one from caption().
        if (image->imagePath.isEmpty())
            BlockDrawing::paintPlaceholder(painter, box, radius, 0.3 * height, std::nullopt, 0);
        else if (m_picture.kind == SlideImageSource::Picture::Kind::placeholder)
            BlockDrawing::paintPlaceholder(painter, box, radius, 0.2 * height, caption(), 6);
        else
            BlockDrawing::paintPicture(painter, box, m_picture, alignment, radius);
    }
}

} // namespace ovrin

/*
 * Draws a recent presentation as a button: a rounded picture with a caption below. setContent
 * keeps the full image, and paintEvent gets it through thumbnail, which scales it on first use and
 * keeps the result until the image, the width or the screen's pixel ratio changes. The caption
 * drawing and the size constants also serve PresentationTile, so cards and tiles line up.
 */
#include "launcher/PresentationGridItem.h"

#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "theme/SystemFont.h"
#include "ui/ContinuousCorners.h"
#include "ui/TextLines.h"

#include <QPainter>

namespace ovrin {

PresentationGridItem::PresentationGridItem(const QString& title, const std::optional<QImage>& thumbnailImage,
                                           QWidget* parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("presentationGridItem"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFont(SystemFont::font(SystemFont::size(SystemFont::Style::caption), QFont::Medium));
    setContent(title, thumbnailImage);
}

void PresentationGridItem::setContent(const QString& title, const std::optional<QImage>& thumbnailImage)
{
    m_title = title;
    setAccessibleName(title);
    const QImage source = thumbnailImage.value_or(QImage());
    // QImage compares pixels, so an equal picture given again keeps the scaled copy.
    if (source != m_source) {
        m_source = source;
        m_thumbnail = QPixmap();
    }
    update();
}

const QPixmap& PresentationGridItem::thumbnail() const
{
    // Scaled to fill the picture at the screen's pixels and cut to it, once per size: drawn
    // one to one, so it is as sharp at ratio 2 as at 1.
    const double ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(width(), pictureHeight) * ratio).toSize();
    // The ratio can be compared exactly because it was stored from the same value. Without an
    // image m_thumbnail is null, as setContent cleared it.
    if (m_source.isNull() || pixels.isEmpty() || (m_thumbnail.size() == pixels && m_thumbnail.devicePixelRatio() == ratio))
        return m_thumbnail;
    const QImage filled = m_source.scaled(pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    // At width 160 and ratio 2 the target is 320 by 180 pixels: a 400 by 300 image is scaled to
    // 320 by 240 and cut from y 30, losing 30 rows at the top and at the bottom.
    const QRect middle(QPoint((filled.width() - pixels.width()) / 2, (filled.height() - pixels.height()) / 2), pixels);
    m_thumbnail = QPixmap::fromImage(filled.copy(middle));
    m_thumbnail.setDevicePixelRatio(ratio);
    return m_thumbnail;
}

QSize PresentationGridItem::sizeHint() const { return QSize(160, pictureHeight + spacing + captionHeight); }

// The box gives the place and the width; its height is not checked, so titleLines alone limits the
// text.
void PresentationGridItem::drawCaption(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
                                       const QColor& colour)
{
    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    const QFontMetricsF metrics(font);
    double y = box.top();
    for (const QString& line : TextLines::wrapped(text, font, box.width(), titleLines)) {
        painter.drawText(QRectF(box.left(), y, box.width(), metrics.height()), Qt::AlignHCenter | Qt::AlignTop, line);
        y += metrics.lineSpacing();
    }
    painter.restore();
}

void PresentationGridItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF picture(0, 0, width(), pictureHeight);
    const QPainterPath shape = ContinuousCorners::roundedRect(picture, cornerRadius);
    painter.save();
    painter.setClipPath(shape);
    QColor fill = NamedColors::gray();
    fill.setAlphaF(0.2f);
    painter.fillPath(shape, fill);
    if (hasThumbnail()) {
        painter.drawPixmap(picture.topLeft(), thumbnail());
    } else {
        const QPixmap symbol = Icons::pixmap(QStringLiteral("rectangle.stack"), symbolSize, NamedColors::gray(),
                                             Icons::Weight::regular, devicePixelRatioF());
        // Device pixels become points before centring: 56 pixels at ratio 2 count as 28, so the
        // symbol starts 14 left of the centre.
        const QSizeF size = QSizeF(symbol.size()) / symbol.devicePixelRatio();
        painter.drawPixmap(picture.center() - QPointF(size.width() / 2, size.height() / 2), symbol);
    }
    // Lifts the clip, which would otherwise hide the caption below the picture.
    painter.restore();
    drawCaption(painter, QRectF(0, pictureHeight + spacing, width(), captionHeight), m_title, font(),
                NamedColors::label());
}

} // namespace ovrin

/*
 * Paints a whole button by hand: a tinted translucent fill, a dashed outline, an icon on the left
 * and two lines of text beside it. The size hints and the painting measure with the same fonts and
 * constants, so a change to the arrangement has to be made in both. Clicks come from the button
 * base class and run the stored callback.
 */
#include "sheets/ExportTypeBox.h"

#include "platform/Icons.h"
#include "platform/NamedImages.h"
#include "theme/SystemFont.h"
#include "ui/ContinuousCorners.h"
#include "ui/InteractiveHoverModifier.h"

#include <QPainter>

namespace ovrin {

ExportTypeBox::ExportTypeBox(std::function<void()> exportFunction, const QColor& tintColor, const QString& title,
                             const QString& subtitle, Icon icon, QWidget* parent)
    : QAbstractButton(parent)
    , m_tintColor(tintColor)
    , m_title(title)
    , m_subtitle(subtitle)
    , m_icon(std::move(icon))
{
    setObjectName(QStringLiteral("exportTypeBox"));
    setText(title);
    setAccessibleName(title);
    setAccessibleDescription(subtitle);
    setCursor(Qt::PointingHandCursor);
    // Takes extra width but keeps the hinted height, so a taller parent does not stretch the box.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [exportFunction = std::move(exportFunction)] {
        // Calling an empty std::function throws, so a box without an action ignores the click.
        if (exportFunction)
            exportFunction();
    });
    InteractiveHoverModifier::apply(this, hoverScale);
}

QFont ExportTypeBox::titleFont() const { return SystemFont::font(16, QFont::DemiBold); }

QFont ExportTypeBox::subtitleFont() const { return SystemFont::font(14); }

QSize ExportTypeBox::sizeHint() const
{
    const QFontMetrics title(titleFont());
    const QFontMetrics subtitle(subtitleFont());
    const int textWidth = std::max(title.horizontalAdvance(m_title), subtitle.horizontalAdvance(m_subtitle));
    const int textHeight = title.height() + textSpacing + subtitle.height();
    return {2 * padding + iconFrame + spacing + textWidth, 2 * padding + std::max(iconFrame, textHeight)};
}

// Leaves out the text and the gap before it: the box may shrink to its icon, as the painting
// elides both lines to the width left.
QSize ExportTypeBox::minimumSizeHint() const { return {2 * padding + iconFrame, sizeHint().height()}; }

void ExportTypeBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    // The outline lies inside the edge, so the stroke's middle runs half a width in.
    const QRectF outline = QRectF(rect()).adjusted(lineWidth / 2, lineWidth / 2, -lineWidth / 2, -lineWidth / 2);
    QColor fill = m_tintColor;
    fill.setAlphaF(fillOpacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // The fill reaches the widget's full edge, under the outer half of the stroke, so no unfilled
    // rim shows in the gaps between dashes.
    painter.drawPath(ContinuousCorners::roundedRect(QRectF(rect()), cornerRadius));
    QPen pen(m_tintColor, lineWidth, Qt::CustomDashLine, Qt::RoundCap, Qt::MiterJoin);
    // Qt counts dash lengths in pen widths.
    pen.setDashPattern({dashLength / lineWidth, dashLength / lineWidth});
    pen.setDashOffset(0);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The path runs half a line width inside the edge; reducing its radius by the same amount
    // keeps the stroke's outer side on the fill's corners.
    painter.drawPath(ContinuousCorners::roundedRect(outline, cornerRadius - lineWidth / 2));

    const QFontMetrics titleMetrics(titleFont());
    const QFontMetrics subtitleMetrics(subtitleFont());
    const int textHeight = titleMetrics.height() + textSpacing + subtitleMetrics.height();
    const int contentHeight = std::max(iconFrame, textHeight);
    const QRect content = rect().adjusted(padding, padding, -padding, -padding);
    // The taller of icon and text is centred in the padded area, then each is centred within that
    // height.
    const int top = content.top() + (content.height() - contentHeight) / 2;

    const QRect frame(content.left(), top + (contentHeight - iconFrame) / 2, iconFrame, iconFrame);
    if (m_icon.namedImage) {
        // An image that is not found leaves its square empty, and the text keeps its place.
        if (const std::optional<QPixmap> image = NamedImages::pixmap(m_icon.name, frame.size(), devicePixelRatioF(), m_tintColor))
            painter.drawPixmap(frame, *image);
    } else {
        const QPixmap symbol = Icons::pixmap(m_icon.name, 18, m_tintColor, Icons::Weight::bold, devicePixelRatioF());
        const QSizeF size = symbol.deviceIndependentSize();
        // QRect::center() gives a whole pixel's index; the added 0.5 aims at that pixel's middle.
        // The symbol keeps its own size instead of being stretched to the square.
        painter.drawPixmap(QRectF(frame.center().x() + 0.5 - size.width() / 2, frame.center().y() + 0.5 - size.height() / 2,
                                  size.width(), size.height()),
                           symbol, QRectF(symbol.rect()));
    }

    // QRect::right() is the last pixel inside: a frame at 10 that is 20 wide gives 29, so the 1 is
    // added to reach its edge at 30.
    const int textLeft = frame.right() + 1 + spacing;
    const int textWidth = content.right() + 1 - textLeft;
    const int textTop = top + (contentHeight - textHeight) / 2;
    painter.setPen(m_tintColor);
    painter.setFont(titleFont());
    painter.drawText(QRect(textLeft, textTop, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(m_title, Qt::ElideRight, textWidth));
    painter.setFont(subtitleFont());
    painter.drawText(QRect(textLeft, textTop + titleMetrics.height() + textSpacing, textWidth, subtitleMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, subtitleMetrics.elidedText(m_subtitle, Qt::ElideRight, textWidth));
}

} // namespace ovrin

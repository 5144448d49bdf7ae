/*
 * Sizes and paints a flat button by hand: the constructor fixes it to its size hint, and
 * paintEvent() lays out text and chevron with the same paddings that sizeHint() adds up, so the
 * two must change together.
 */
#include "themes/PickerButton.h"

#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "theme/SystemFont.h"
#include "ui/ContinuousCorners.h"

#include <QPainter>

namespace ovrin {

namespace {
constexpr int horizontalPadding = 8;
constexpr int verticalPadding = 4;
constexpr int chevronSpacing = 10;
constexpr double chevronSize = 8;
} // namespace

PickerButton::PickerButton(double textSize, const QString& text, QWidget* parent) : QToolButton(parent)
{
    setText(text);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setFont(SystemFont::font(textSize));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize PickerButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // A text 60 wide gives 60 + 10 + 8 + 2 * 8 = 94.
    const int width = metrics.horizontalAdvance(text()) + chevronSpacing + int(chevronSize) + 2 * horizontalPadding;
    return {width, metrics.height() + 2 * verticalPadding};
}

void PickerButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = NamedColors::gray();
    fill.setAlphaF(isDown() ? 0.2 : 0.1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(ContinuousCorners::roundedRect(QRectF(rect()), 6));
    const QRect inner = rect().adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    painter.setPen(NamedColors::label());
    painter.setFont(font());
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, text());
    const QPixmap chevron =
        Icons::pixmap(QStringLiteral("chevron.down"), chevronSize, NamedColors::label(), Icons::Weight::bold);
    const QSizeF size = chevron.deviceIndependentSize();
    // QRect::right() is one less than the real edge, hence the + 1, and center() rounds down to a
    // whole pixel, hence the 0.5: with inner 15 high from 4, center().y() is 11 and the middle is
    // 11.5.
    painter.drawPixmap(QPointF(inner.right() + 1 - size.width(), inner.center().y() - size.height() / 2 + 0.5), chevron);
}

} // namespace ovrin

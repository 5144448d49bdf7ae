#include "themes/FontPickerButton.h"

#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "theme/SystemFont.h"
#include "themes/FontPickerPopover.h"
#include "ui/ContinuousCorners.h"
#include "ui/Popover.h"

#include <QPainter>

namespace ovrin {

namespace {
constexpr int horizontalPadding = 8;
constexpr int verticalPadding = 4;
constexpr int chevronSpacing = 10;
constexpr double chevronSize = 8;
} // namespace

FontPickerButton::FontPickerButton(double textSize, const QString& currentFont, QWidget* parent)
    : QAbstractButton(parent)
    , m_textSize(textSize)
{
    setObjectName(QStringLiteral("fontPickerButton"));
    setText(currentFont);
    setFont(SystemFont::font(textSize));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, &FontPickerButton::togglePicker);
}

void FontPickerButton::setCurrentFont(const QString& family)
{
    if (family == text())
        return;
    setText(family);
    updateGeometry();
    update();
}

FontPickerPopover* FontPickerButton::list() const
{
    return m_popover ? qobject_cast<FontPickerPopover*>(m_popover->content()) : nullptr;
}

void FontPickerButton::togglePicker()
{
    if (m_popover) {
        m_popover->close();
        return;
    }
    auto* popover = new Popover(this);
    popover->setObjectName(QStringLiteral("fontPickerPopoverWindow"));
    auto* list = new FontPickerPopover(14, 10, text());
    connect(list, &FontPickerPopover::selected, this, [this, popover](const QString& family) {
        Q_EMIT fontSelected(family);
        popover->close();
    });
    popover->setContent(list);
    popover->setOpenChanged([popover](bool open) {
        if (!open)
            popover->deleteLater();
    });
    m_popover = popover;
    popover->open();
}

QSize FontPickerButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int width = metrics.horizontalAdvance(text()) + chevronSpacing + int(chevronSize) + 2 * horizontalPadding;
    return {width, metrics.height() + 2 * verticalPadding};
}

void FontPickerButton::paintEvent(QPaintEvent*)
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
    painter.drawPixmap(QPointF(inner.right() + 1 - size.width(), inner.center().y() - size.height() / 2 + 0.5), chevron);
}

} // namespace ovrin

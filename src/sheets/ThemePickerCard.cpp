/*
 * Draws a theme's miniature with its name below and turns a click into a callback. The geometry is
 * one chain: previewRect() fixes nameTopLeft(), and sizeHint() and paintEvent() both build on it
 * and on nameLines(), so measuring and painting start from the same lines and place. The card is
 * of fixed size, and its selection is set only at construction.
 */
#include "sheets/ThemePickerCard.h"

#include "platform/NamedColors.h"
#include "theme/SystemFont.h"
#include "ui/ContinuousCorners.h"
#include "ui/TextLines.h"
#include "ui/ThemeMiniature.h"

#include <QFontMetricsF>
#include <QPainter>

#include <limits>

namespace ovrin {

ThemePickerCard::ThemePickerCard(const Theme& theme, const QString& themeName, bool isSelected,
                                 std::function<void()> onSelect, QWidget* parent)
    : QAbstractButton(parent)
    , m_theme(theme)
    , m_themeName(themeName)
    , m_isSelected(isSelected)
{
    setObjectName(QStringLiteral("themePickerCard"));
    setText(themeName);
    setAccessibleName(themeName);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The callback may be empty, as for the picker's document theme; calling an empty
    // std::function would throw.
    connect(this, &QAbstractButton::clicked, this, [onSelect = std::move(onSelect)] {
        if (onSelect)
            onSelect();
    });
}

QRectF ThemePickerCard::previewRect() { return {double(outlineRoom), double(outlineRoom), previewWidth, previewHeight}; }

QFont ThemePickerCard::nameFont() const { return SystemFont::font(SystemFont::Style::caption); }

QStringList ThemePickerCard::nameLines() const
{
    // No line limit: a long name makes the card taller instead of being cut.
    return TextLines::wrapped(m_themeName, nameFont(), previewWidth, std::numeric_limits<int>::max());
}

QPointF ThemePickerCard::nameTopLeft() const
{
    return QPointF(previewRect().left(), previewRect().bottom() + outlineRoom + nameSpacing);
}

QSize ThemePickerCard::sizeHint() const
{
    const qsizetype lines = nameLines().size();
    // With a 100 x 120 preview the name starts at 2 + 120 + 2 + 8 = 132, so two lines of height 14
    // end at 160; without lines the card ends at 124, with no name spacing.
    const double bottom = lines == 0 ? previewRect().bottom() + outlineRoom
                                     : nameTopLeft().y() + double(lines) * QFontMetricsF(nameFont()).height();
    return {int(previewWidth) + 2 * outlineRoom, int(std::ceil(bottom))};
}

void ThemePickerCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF preview = previewRect();
    ThemeMiniature::paint(painter, preview, m_theme);
    if (m_isSelected) {
        // Along the edge: half the stroke inside the preview, half outside.
        QPen pen(NamedColors::accentColor(), outlineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(ContinuousCorners::roundedRect(preview, cornerRadius));
    }
    painter.setFont(nameFont());
    painter.setPen(NamedColors::label());
    TextLines::paintCentred(painter, nameLines(), nameTopLeft(), previewWidth);
}

} // namespace ovrin

/*
 * Draws a button by hand: a filled rounded shape with a symbol and a title centred on it as one
 * group. The size hint and the painting measure with the same label font, icon size and gap, so
 * the width asked for fits what is drawn. When a layout gives less, painting pins the group near
 * the left edge and shortens the title.
 */
#include "panels/StoryBlockActionButton.h"

#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "ui/ContinuousCorners.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace ovrin {

namespace {

constexpr double iconGap = 6;

} // namespace

StoryBlockActionButton::StoryBlockActionButton(const QString& title, const QString& systemImage, Style style, double height,
                                               double fontSize, QWidget* parent)
    : QAbstractButton(parent)
    , m_systemImage(systemImage)
    , m_style(style)
    , m_height(height)
    , m_fontSize(fontSize)
{
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(std::lround(height)));
}

QFont StoryBlockActionButton::labelFont() const
{
    QFont font = this->font();
    font.setPixelSize(int(std::lround(m_fontSize)));
    font.setWeight(QFont::Medium);
    return font;
}

QSize StoryBlockActionButton::sizeHint() const
{
    const QFontMetricsF metrics(labelFont());
    // The extra 24 becomes 12 on each side: at this width paintEvent centres the group at (total +
    // 24 - total) / 2 = 12, give or take the rounding up.
    const double width = Icons::iconSize(m_fontSize) + iconGap + metrics.horizontalAdvance(text()) + 24;
    return QSize(int(std::ceil(width)), int(std::lround(m_height)));
}

// Lets a layout squeeze the button well below its label's width, which paintEvent answers by
// eliding the title.
QSize StoryBlockActionButton::minimumSizeHint() const { return QSize(40, int(std::lround(m_height))); }

void StoryBlockActionButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const QPainterPath shape = ContinuousCorners::roundedRect(bounds, cornerRadius);
    if (m_style == Style::highlight) {
        QLinearGradient gradient(bounds.topLeft(), bounds.bottomLeft());
        gradient.setColorAt(0, QColor(0xFF, 0xC4, 0x00));
        gradient.setColorAt(1, NamedColors::accentColor());
        painter.fillPath(shape, gradient);
    } else {
        painter.fillPath(shape, NamedColors::controlBackground());
    }
    const QColor colour = m_style == Style::highlight ? NamedColors::simpleBackground() : NamedColors::simpleForeground();
    const QFont font = labelFont();
    const QFontMetricsF metrics(font);
    const int iconEdge = Icons::iconSize(m_fontSize);
    const double textWidth = metrics.horizontalAdvance(text());
    const double total = iconEdge + iconGap + textWidth;
    // A group 100 wide in a button 90 wide would centre at -5, so it starts at 4 instead and loses
    // its end, not its symbol.
    const double left = std::max(4.0, (bounds.width() - total) / 2);
    const QPixmap icon = Icons::pixmap(m_systemImage, m_fontSize, colour, Icons::Weight::bold, devicePixelRatioF());
    painter.drawPixmap(QPointF(left, (bounds.height() - iconEdge) / 2), icon);
    painter.setFont(font);
    painter.setPen(colour);
    // The width is held at zero or more, since a very narrow button can have no room left after
    // the symbol.
    const QRectF textRect(left + iconEdge + iconGap, 0, std::max(0.0, bounds.width() - left - iconEdge - iconGap), bounds.height());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(text(), Qt::ElideRight, textRect.width()));
}

} // namespace ovrin

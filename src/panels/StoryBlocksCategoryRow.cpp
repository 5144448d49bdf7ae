/*
 * Draws a category row by hand and leaves clicks, focus and keys to the button base class. The
 * constructor fixes the category and the gradient; painting then reads the title from the button's
 * text and asks the category page for the subtitle, so both places show the same words.
 */
#include "panels/StoryBlocksCategoryRow.h"

#include "panels/StoryBlocksCategoryView.h"
#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "ui/ContinuousCorners.h"

#include <QLinearGradient>
#include <QPainter>

namespace ovrin {

StoryBlocksCategoryRow::StoryBlocksCategoryRow(StoryBlockCategory category, PaletteGradients gradient, QWidget* parent)
    : QAbstractButton(parent)
    , m_category(category)
    , m_gradient(gradient)
{
    setObjectName(QStringLiteral("storyBlocksCategoryRow"));
    setText(StoryBlocksCategoryView::title(category));
    setAccessibleName(text());
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The extra pixel below the 60 of the row is where the divider is drawn.
QSize StoryBlocksCategoryRow::sizeHint() const { return QSize(240, rowHeight + 1); }

void StoryBlocksCategoryRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centred in the row: (60 - 26) / 2 = 17, so the badge spans 17 to 43.
    const QRectF badge(0, (rowHeight - 26) / 2.0, 40, 26);
    const QList<QColor> colours = colorsOf(m_gradient);
    QLinearGradient fill(badge.topLeft(), badge.bottomLeft());
    // value() gives an invalid colour, not an assertion, if the gradient has fewer than two
    // colours.
    fill.setColorAt(0, colours.value(0));
    fill.setColorAt(1, colours.value(1));
    painter.fillPath(ContinuousCorners::capsule(badge), fill);
    const int edge = Icons::iconSize(15);
    painter.drawPixmap(QPointF(badge.center().x() - edge / 2.0, badge.center().y() - edge / 2.0),
                       Icons::pixmap(QStringLiteral("arrow.forward"), 15, NamedColors::simpleBackground(), Icons::Weight::bold,
                                     devicePixelRatioF()));
    QFont titleFont = font();
    titleFont.setPixelSize(16);
    titleFont.setWeight(QFont::DemiBold);
    QFont subtitleFont = font();
    subtitleFont.setPixelSize(14);
    const double left = badge.right() + 12;
    painter.setFont(titleFont);
    painter.setPen(palette().color(QPalette::WindowText));
    // The title sits on the bottom of 0 to 31 and the subtitle starts at 33, which keeps the pair
    // close around the row's middle.
    painter.drawText(QRectF(left, 0, width() - left, rowHeight / 2.0 + 1), Qt::AlignLeft | Qt::AlignBottom, text());
    painter.setFont(subtitleFont);
    painter.setPen(QColor(Qt::gray));
    painter.drawText(QRectF(left, rowHeight / 2.0 + 3, width() - left, rowHeight / 2.0), Qt::AlignLeft | Qt::AlignTop,
                     StoryBlocksCategoryView::subtitle(m_category));
    painter.setPen(QPen(NamedColors::separator(), 1));
    // The half pixel centres the 1 wide line on pixel row 60, the last of the 61.
    painter.drawLine(QPointF(0, rowHeight + 0.5), QPointF(width(), rowHeight + 0.5));
}

} // namespace ovrin

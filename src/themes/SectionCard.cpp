/*
 * Paints a rounded card in the grouped background colour and builds the small labels, icons and
 * hairlines laid out on such cards. The static builders keep no link to a card: the caller passes
 * the parent and places the returned widget in a layout.
 */
#include "themes/SectionCard.h"

#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "theme/SystemFont.h"
#include "ui/ContinuousCorners.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace ovrin {

SectionCard::SectionCard(QWidget* parent, double cornerRadius)
    : QWidget(parent)
    , m_cornerRadius(cornerRadius)
{
}

void SectionCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without this the default pen would stroke an outline along the widget's edge, half of it
    // clipped.
    painter.setPen(Qt::NoPen);
    painter.setBrush(NamedColors::groupedBackground());
    painter.drawPath(ContinuousCorners::roundedRect(QRectF(rect()), m_cornerRadius));
}

QLabel* SectionCard::title(const QString& text, double textSize, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(SystemFont::font(textSize + 1, QFont::DemiBold));
    return label;
}

QLabel* SectionCard::symbol(const QString& name, double textSize, double iconSize, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(Icons::pixmap(name, textSize, NamedColors::accentColor()));
    // A fixed width, whatever the symbol's own, lets the texts of stacked rows start at the same
    // x. The fraction is dropped.
    label->setFixedWidth(int(iconSize));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QLabel* SectionCard::text(const QString& text, double size, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(SystemFont::font(size));
    return label;
}

QWidget* SectionCard::divider(double padding, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(int(padding), 0, int(padding), 0);
    auto* line = new QFrame(holder);
    line->setFixedHeight(1);
    // A plain frame draws nothing by itself; the palette's Window colour below shows only with
    // this on.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, NamedColors::separator());
    line->setPalette(palette);
    layout->addWidget(line);
    return holder;
}

} // namespace ovrin

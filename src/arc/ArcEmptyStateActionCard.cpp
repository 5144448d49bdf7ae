/*
 * Puts a symbol, a title and a line-limited description on a clickable card whose rounded ground
 * it paints itself. Hover is the one state that changes after construction: enter and leave events
 * go to setHovered, which hands over to restyle. That recolours the child labels and asks for a
 * repaint, and paintEvent then picks the fill from the same flag, so texts and ground switch
 * together. The button's own text is set but not drawn, since paintEvent leaves out the base
 * class's painting.
 */
#include "arc/ArcEmptyStateActionCard.h"

#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "ui/ContinuousCorners.h"
#include "ui/LineLimitedLabel.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace ovrin {

namespace {

// The label is made without a parent and gets one when its layout is installed on the card.
QLabel* textLabel(const QString& content, int pixelSize, QFont::Weight weight)
{
    auto* label = new QLabel(content);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    return label;
}

// Copies the label's palette and replaces one role, so the others keep their values.
void paintLabel(QLabel* label, QColor colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

ArcEmptyStateActionCard::ArcEmptyStateActionCard(const QString& title, const QString& description, const QString& systemIcon,
                                                 const QColor& color, int width, QWidget* parent)
    : QAbstractButton(parent), m_systemIcon(systemIcon), m_color(color)
{
    setObjectName(QStringLiteral("arcEmptyStateCard"));
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(10);
    m_icon = new QLabel;
    m_icon->setFixedSize(28, 28);
    m_icon->setAlignment(Qt::AlignCenter);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    m_title = textLabel(title, 16, QFont::DemiBold);
    m_description = new LineLimitedLabel(descriptionLines);
    m_description->setText(description);
    QFont descriptionFont = m_description->font();
    descriptionFont.setPixelSize(14);
    m_description->setFont(descriptionFont);
    texts->addWidget(m_title);
    texts->addWidget(m_description);
    row->addLayout(texts, 1);
    // The layout's margins of 10 on either side take up the extra 20: a width of 200 makes a card
    // of 220 with 200 left for the row.
    setFixedWidth(width + 20);
    // A button is of fixed height by default: the card grows with its wrapped lines instead.
    QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, int(0.1 * 255)));
    shadow->setBlurRadius(20);
    shadow->setOffset(0, 0);
    setGraphicsEffect(shadow);
    // Has to come after the icon, title and description exist, because restyle writes to all
    // three.
    restyle();
}

void ArcEmptyStateActionCard::setHovered(bool hovered)
{
    // An unchanged state returns early, which spares a new pixmap and two palette changes.
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    restyle();
}

void ArcEmptyStateActionCard::restyle()
{
    const QColor foreground = m_hovered ? QColor(Qt::white) : NamedColors::simpleForeground();
    QColor secondary = foreground;
    // The description gets the title's colour at 90% opacity in both states.
    secondary.setAlphaF(0.9);
    m_icon->setPixmap(Icons::pixmap(m_systemIcon, 22, m_hovered ? QColor(Qt::white) : m_color));
    paintLabel(m_title, foreground);
    paintLabel(m_description, secondary);
    update();
}

void ArcEmptyStateActionCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_hovered ? m_color : NamedColors::simpleBackground());
    painter.drawPath(ContinuousCorners::roundedRect(rect(), cornerRadius));
}

void ArcEmptyStateActionCard::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    setHovered(true);
}

void ArcEmptyStateActionCard::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    setHovered(false);
}

} // namespace ovrin

/*
 * Shows a two-line capsule button whose colours blend between a resting and a hovered look. Enter
 * and leave events flip the hover flag at once, while an animated value follows it between 0 and
 * 1. Each change of that value calls restyle, which recolours the icon and both labels and
 * schedules the repaint in which paintEvent mixes the ground from the same value.
 */
#include "arc/ArcEmptyStateHelpPill.h"

#include "arc/ArcEmptyStateActionCard.h"
#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "ui/AnimatedValue.h"
#include "ui/ContinuousCorners.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace ovrin {

// The animated value's callback is restyle, which reads m_hover and the three labels. It may
// therefore run only once the body has made them, and the body ends with a direct call for the
// first look.
ArcEmptyStateHelpPill::ArcEmptyStateHelpPill(QWidget* parent)
    : QAbstractButton(parent), m_hover(new AnimatedValue(0, [this](double) { restyle(); }, this))
{
    setObjectName(QStringLiteral("arcEmptyStateHelpPill"));
    setText(tr("First time?"));
    // The accessible name joins both lines, where the button text holds only the first.
    setAccessibleName(tr("First time? Get a quick tour."));
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 6, 10, 6);
    row->setSpacing(8);
    m_icon = new QLabel;
    m_icon->setFixedSize(26, 26);
    m_icon->setAlignment(Qt::AlignCenter);
    row->addWidget(m_icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new QLabel(tr("First time?"));
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(16);
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    m_subtitle = new QLabel(tr("Get a quick tour."));
    QFont subtitleFont = m_subtitle->font();
    subtitleFont.setPixelSize(14);
    m_subtitle->setFont(subtitleFont);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    row->addLayout(texts);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, int(0.1 * 255)));
    shadow->setBlurRadius(25);
    shadow->setOffset(0, 0);
    setGraphicsEffect(shadow);
    restyle();
}

void ArcEmptyStateHelpPill::setHovered(bool hovered)
{
    // A repeated state must not start the animation again.
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    m_hover->animateTo(hovered ? 1 : 0, Curve::easeInOut(ArcEmptyStateActionCard::hoverSeconds));
}

double ArcEmptyStateHelpPill::hoverProgress() const { return m_hover->value(); }

void ArcEmptyStateHelpPill::restyle()
{
    // Text and ground move in step: the text goes from accent grey to white while paintEvent takes
    // the ground from the background colour to accent grey. At 0.5 both are halfway.
    const QColor foreground = Motion::mix(NamedColors::accentGray(), Qt::white, m_hover->value());
    m_icon->setPixmap(Icons::pixmap(QStringLiteral("questionmark.circle.fill"), 22, foreground));
    for (QLabel* label : {m_title, m_subtitle}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, foreground);
        label->setPalette(palette);
    }
    update();
}

void ArcEmptyStateHelpPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Motion::mix(NamedColors::simpleBackground(), NamedColors::accentGray(), m_hover->value()));
    painter.drawPath(ContinuousCorners::capsule(rect()));
}

void ArcEmptyStateHelpPill::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    setHovered(true);
}

void ArcEmptyStateHelpPill::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    setHovered(false);
}

} // namespace ovrin

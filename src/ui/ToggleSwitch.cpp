/*
 * Keeps one number, m_knob, from 0 (off) to 1 (on), and draws both the knob's place and the
 * track's colour from it. A click changes the checked state and then slides m_knob there through
 * the animation, each step asking for a repaint; setChecked() comes in through checkStateSet()
 * instead. Painting, hit testing and the focus ring share trackRect(), so they agree on where the
 * track lies.
 */
#include "ui/ToggleSwitch.h"

#include "platform/NamedColors.h"
#include "ui/Motion.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace ovrin {

namespace {

constexpr int labelSpacing = 12;
constexpr double knobInset = 2;

} // namespace

ToggleSwitch::ToggleSwitch(QWidget* parent) : ToggleSwitch(QString(), parent) {}

ToggleSwitch::ToggleSwitch(const QString& text, QWidget* parent)
    : QAbstractButton(parent), m_animation(new QVariantAnimation(this))
{
    setText(text);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // With a label the row may stretch: the text stays at the left edge and the track at the
    // right.
    setSizePolicy(text.isEmpty() ? QSizePolicy::Fixed : QSizePolicy::Preferred, QSizePolicy::Fixed);
    Motion::easeInOut(*m_animation, 0.15);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_knob = value.toDouble();
        update();
    });
    // A click animates; a programmatic change jumps (checkStateSet).
    connect(this, &QAbstractButton::clicked, this, [this] { moveKnob(true); });
}

void ToggleSwitch::setTint(std::optional<QColor> tint)
{
    // With no tint set, tint() asks for the accent colour at each paint, so none is stored here.
    m_tint = std::move(tint);
    update();
}

QColor ToggleSwitch::tint() const { return m_tint.value_or(NamedColors::accentColor()); }

QSize ToggleSwitch::sizeHint() const
{
    if (text().isEmpty())
        return {trackWidth, trackHeight};
    const QSize label = fontMetrics().size(Qt::TextSingleLine, text());
    // A label 100 wide gives 100 + 12 + 38 = 150; paintEvent() takes the same 50 off the width to
    // place the text.
    return {label.width() + labelSpacing + trackWidth, std::max(label.height(), trackHeight)};
}

QSize ToggleSwitch::minimumSizeHint() const { return sizeHint(); }

QRectF ToggleSwitch::trackRect() const
{
    return QRectF(width() - trackWidth, (height() - trackHeight) / 2.0, trackWidth, trackHeight);
}

bool ToggleSwitch::hitButton(const QPoint& position) const
{
    // The whole row answers when it carries a label, as a settings row does.
    return text().isEmpty() ? trackRect().contains(position) : rect().contains(position);
}

// Qt calls this for setChecked(), but not for the state change within a click, so a click keeps
// its slide.
void ToggleSwitch::checkStateSet()
{
    QAbstractButton::checkStateSet();
    if (m_animation->state() != QAbstractAnimation::Running)
        moveKnob(false);
}

void ToggleSwitch::moveKnob(bool animated)
{
    const double target = isChecked() ? 1.0 : 0.0;
    // Stopped first, so that no later step overwrites a jump. m_knob keeps the value reached, and
    // a click in mid-slide turns back from there.
    m_animation->stop();
    if (!animated || !isVisible()) {
        m_knob = target;
        update();
        return;
    }
    m_animation->setStartValue(m_knob);
    m_animation->setEndValue(target);
    m_animation->start();
}

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    if (!text().isEmpty()) {
        // The active colours are used in an inactive window too, so the label dims only when the
        // switch is disabled.
        painter.setPen(palette().color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        painter.drawText(QRectF(0, 0, width() - trackWidth - labelSpacing, height()),
                         Qt::AlignLeft | Qt::AlignVCenter, text());
    }

    const QRectF track = trackRect();
    const double radius = track.height() / 2;
    QColor off = NamedColors::controlHovered();
    QColor on = tint();
    // Each channel is blended by m_knob. The result is opaque whatever the alpha of the two
    // colours, until the disabled state sets its own.
    QColor fill = QColor::fromRgbF(off.redF() + (on.redF() - off.redF()) * m_knob,
                                   off.greenF() + (on.greenF() - off.greenF()) * m_knob,
                                   off.blueF() + (on.blueF() - off.blueF()) * m_knob);
    if (!enabled)
        fill.setAlphaF(0.45);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, radius, radius);

    // For a 38 by 22 track the knob is 22 - 4 = 18 across and travels 38 - 4 - 18 = 16, so its
    // left edge runs from 2 to 18 inside the track and leaves the same inset at both ends.
    const double knobSize = track.height() - 2 * knobInset;
    const double travel = track.width() - 2 * knobInset - knobSize;
    const QRectF knob(track.left() + knobInset + travel * m_knob, track.top() + knobInset, knobSize, knobSize);
    // A faint disc slightly lower, drawn first so that the knob covers all but its lower rim.
    painter.setBrush(QColor(0, 0, 0, 28));
    painter.drawEllipse(knob.translated(0, 0.75));
    painter.setBrush(enabled ? QColor(Qt::white) : QColor(250, 250, 250));
    painter.drawEllipse(knob);
}

FocusRing::Outline ToggleSwitch::focusRingOutline() const
{
    const QRectF track = trackRect();
    return {track, track.height() / 2};
}

} // namespace ovrin

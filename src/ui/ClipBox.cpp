/*
 * Lays one content widget out at its full height and clips it by asking the layout for less while
 * a motion runs. A change is applied first, then the box either settles at once or starts an
 * animation whose fraction heightForWidth turns into a height. Each step only calls
 * updateGeometry, so the parent's layout does the resizing and has to honour the hint.
 */
#include "ui/ClipBox.h"

#include "ui/Transition.h"

#include <QEvent>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace ovrin {

ClipBox::ClipBox(QWidget* content, QWidget* parent) : QWidget(parent), m_content(content)
{
    m_content->setParent(this);
    // With a Fixed vertical policy a layout neither stretches nor squeezes the box away from the
    // height it asks for.
    QSizePolicy policy(content->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    policy.setHeightForWidth(content->hasHeightForWidth());
    setSizePolicy(policy);
    setVisible(!content->isHidden());
}

int ClipBox::contentHeight(int width) const
{
    // As a layout would size it: its hint, never below its minimum nor above its maximum.
    const int hint = m_content->hasHeightForWidth() ? m_content->heightForWidth(width) : m_content->sizeHint().height();
    const int least = std::max(m_content->minimumHeight(), m_content->minimumSizeHint().height());
    // The maximum wins over the minimum: a hint of 40, a minimum of 50 and a maximum of 45 give
    // 45.
    return std::clamp(std::max(hint, least), 0, std::max(m_content->maximumHeight(), 0));
}

int ClipBox::targetHeight(int width) const { return isOpen() ? contentHeight(width) : 0; }

int ClipBox::heightForWidth(int width) const
{
    const int target = targetHeight(width);
    if (!m_motion)
        return target;
    // From 0 to 120, a fraction of 0.25 gives 30 and a spring's 1.1 gives 132; closing from 120,
    // 1.1 would give -12, hence the floor at 0.
    return std::max(0, int(std::lround(m_from + (target - m_from) * m_fraction)));
}

bool ClipBox::hasHeightForWidth() const { return m_content->hasHeightForWidth(); }

QSize ClipBox::sizeHint() const
{
    const int width = this->width() > 0 ? this->width() : m_content->sizeHint().width();
    return QSize(m_content->sizeHint().width(), heightForWidth(width));
}

QSize ClipBox::minimumSizeHint() const { return QSize(m_content->minimumSizeHint().width(), 0); }

// Asks the parent, since a closed box is itself hidden and could otherwise never open with a
// motion.
bool ClipBox::isOnScreen() const { return parentWidget() && parentWidget()->isVisible(); }

void ClipBox::placeContent()
{
    if (width() > 0)
        m_content->setGeometry(0, 0, width(), contentHeight(width()));
}

void ClipBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeContent();
}

bool ClipBox::event(QEvent* event)
{
    // The content has no layout above it but this box: its size requests end here.
    if (event->type() == QEvent::LayoutRequest) {
        placeContent();
        updateGeometry();
    }
    return QWidget::event(event);
}

void ClipBox::setOpen(bool open, const std::optional<Curve>& curve)
{
    const std::optional<Curve> moving = isOnScreen() ? curve : std::nullopt;
    change(moving, [this, open, moving] { Transition::setShown(m_content, open, moving, this); });
}

void ClipBox::change(const std::optional<Curve>& curve, const std::function<void()>& apply)
{
    // Measured before the change, so a motion replaced midway starts from the height on screen:
    // reversed at 70 of 120, it closes from 70.
    const int before = isHidden() ? 0 : height();
    apply();
    if (!curve && m_motion && isOnScreen()) {
        // The motion under way goes on, to the new height.
        updateGeometry();
        placeContent();
        return;
    }
    delete m_motion.data();
    if (!curve || !isOnScreen()) {
        m_fraction = 1;
        setVisible(isOpen());
        updateGeometry();
        placeContent();
        return;
    }
    m_from = before;
    m_fraction = 0;
    show();
    placeContent();
    QVariantAnimation* motion = Motion::progress(*curve, this);
    m_motion = motion;
    connect(motion, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_fraction = value.toDouble();
        updateGeometry();
    });
    connect(motion, &QAbstractAnimation::finished, this, [this] {
        m_fraction = 1;
        // Cleared before updateGeometry, so that heightForWidth gives the plain target again.
        m_motion = nullptr;
        setVisible(isOpen());
        updateGeometry();
    });
    updateGeometry();
    // Started last, as an animation without duration can finish inside start().
    motion->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace ovrin

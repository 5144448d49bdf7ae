/*
 * Draws a row of exclusive choices on a shared track, with the chosen one raised. The control
 * paints the track, separators and raised shape, and its child buttons then paint only their
 * titles on top. Clicks and arrow keys both end in the button group's idClicked, which updates
 * m_current and emits currentIndexChanged; setCurrentIndex changes the same state without that
 * signal. Button ids, positions in m_segments and m_current share one index and must stay in step.
 */
#include "ui/SegmentedControl.h"

#include "platform/NamedColors.h"
#include "theme/SystemFont.h"
#include "ui/ContinuousCorners.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>

namespace ovrin {

namespace {

// One segment: only its title; the control draws the track and the raised segment beneath.
class Segment : public QAbstractButton {
public:
    Segment(const QString& title, SegmentedControl* control) : QAbstractButton(control), m_control(control)
    {
        setText(title);
        setCheckable(true);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // Takes the insets off the height, so a segment plus the control's margins comes to exactly
    // the style's height.
    QSize sizeHint() const override
    {
        return {fontMetrics().horizontalAdvance(text()) + 2 * ButtonStyles::horizontalPadding(m_control->size()),
                ButtonStyles::height(m_control->size()) - 2 * SegmentedControl::inset};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QColor colour = NamedColors::label();
        if (isChecked() && m_control->tint())
            colour = Qt::white;
        if (!isEnabled())
            colour.setAlphaF(0.4);
        painter.setPen(colour);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    SegmentedControl* m_control;
};

} // namespace

SegmentedControl::SegmentedControl(const QStringList& titles, QWidget* parent)
    : QWidget(parent)
    , m_group(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("segmentedControl"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_group->setExclusive(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->setSpacing(0);
    for (int i = 0; i < titles.size(); ++i) {
        auto* segment = new Segment(titles[i], this);
        segment->setObjectName(QStringLiteral("segment%1").arg(i));
        // Being in a group makes Popover's isChoice reject a segment, so a popover leaves the
        // arrow keys to this control.
        m_group->addButton(segment, i);
        layout->addWidget(segment, 1);
        m_segments.append(segment);
    }
    if (!m_segments.isEmpty())
        m_segments.first()->setChecked(true);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int index) {
        // Clicking the chosen segment still emits idClicked; stopping here keeps
        // currentIndexChanged to real changes. m_current is set before the signal, so a slot works
        // with the new choice.
        if (index == m_current)
            return;
        m_current = index;
        update();
        updateTabStop();
        Q_EMIT currentIndexChanged(index);
    });
    applyFont();
    updateTabStop();
}

// Ignores the current index and those out of range. setChecked makes the exclusive group uncheck
// the old segment but does not emit idClicked, so the handler above does not run.
void SegmentedControl::setCurrentIndex(int index)
{
    if (index == m_current || index < 0 || index >= count())
        return;
    m_current = index;
    m_segments[index]->setChecked(true);
    update();
    updateTabStop();
}

void SegmentedControl::updateTabStop()
{
    // One stop of Tab, on the chosen segment, as a tab bar has; the keys go with the choice.
    const bool hadKeys = isAncestorOf(QApplication::focusWidget());
    // TabFocus leaves out click focus, so a mouse press alone does not pull the keys here.
    for (int i = 0; i < count(); ++i)
        m_segments[i]->setFocusPolicy(i == m_current ? Qt::TabFocus : Qt::NoFocus);
    if (hadKeys && m_current >= 0 && m_current < count())
        m_segments[m_current]->setFocus(Qt::OtherFocusReason);
}

void SegmentedControl::keyPressEvent(QKeyEvent* event)
{
    // The arrows choose the segment before or after the chosen one, as on a tab bar.
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up: step = layoutDirection() == Qt::RightToLeft && event->key() == Qt::Key_Left ? 1 : -1; break;
    case Qt::Key_Right:
    case Qt::Key_Down: step = layoutDirection() == Qt::RightToLeft && event->key() == Qt::Key_Right ? -1 : 1; break;
    default: QWidget::keyPressEvent(event); return;
    }
    // Skips disabled segments and stops at the ends without wrapping: from 0 with 1 disabled,
    // Right clicks 2. From the last segment nothing is clicked, yet the key is accepted and goes
    // no further.
    for (int index = m_current + step; index >= 0 && index < count(); index += step) {
        if (m_segments[index]->isEnabled()) {
            m_segments[index]->click();
            break;
        }
    }
    event->accept();
}

void SegmentedControl::setSize(ButtonStyles::Size size)
{
    m_size = size;
    applyFont();
}

void SegmentedControl::setTint(std::optional<QColor> tint)
{
    m_tint = std::move(tint);
    update();
    for (QAbstractButton* segment : std::as_const(m_segments))
        segment->update();
}

void SegmentedControl::applyFont()
{
    const QFont font = SystemFont::font(ButtonStyles::fontSize(m_size), QFont::Medium);
    for (QAbstractButton* segment : std::as_const(m_segments))
        segment->setFont(font);
    updateGeometry();
}

// The layout shares the width equally, so each segment is given room for the widest: hints of 40,
// 62 and 50 give 3 * 62 = 186 plus both insets.
QSize SegmentedControl::sizeHint() const
{
    int width = 0;
    for (QAbstractButton* segment : m_segments)
        width = std::max(width, segment->sizeHint().width());
    return {width * int(m_segments.size()) + 2 * inset, ButtonStyles::height(m_size)};
}

QSize SegmentedControl::minimumSizeHint() const { return sizeHint(); }

void SegmentedControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = ButtonStyles::cornerRadius(m_size);
    painter.setPen(Qt::NoPen);
    painter.setBrush(NamedColors::controlBackground());
    painter.drawPath(ContinuousCorners::roundedRect(QRectF(rect()), radius));
    // Thin separators between segments that are not next to the raised one.
    painter.setPen(QPen(NamedColors::separator(), 1));
    // Separator i stands on the left edge of segment i, so both borders of the raised one are
    // skipped: with four segments and 1 chosen, only i = 3 is drawn.
    for (int i = 1; i < count(); ++i) {
        if (i == m_current || i - 1 == m_current)
            continue;
        const double x = m_segments[i]->geometry().left();
        painter.drawLine(QPointF(x, height() * 0.3), QPointF(x, height() * 0.7));
    }
    if (QAbstractButton* chosen = segment(m_current)) {
        const QRectF raised = QRectF(chosen->geometry());
        // Less the inset, so the raised corners follow the track's curve; held at 1 or more for
        // small radii.
        const double inner = std::max(1.0, radius - inset);
        if (!m_tint) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, 18));
            painter.drawPath(ContinuousCorners::roundedRect(raised.translated(0, 0.6), inner));
        }
        painter.setPen(m_tint ? Qt::NoPen : QPen(QColor(0, 0, 0, 20), 0.5));
        painter.setBrush(m_tint.value_or(NamedColors::simpleBackground()));
        painter.drawPath(ContinuousCorners::roundedRect(raised, inner));
    }
}

} // namespace ovrin

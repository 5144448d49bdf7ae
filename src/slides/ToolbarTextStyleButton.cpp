/*
 * Draws a two-part button, an icon on a gradient and the current style's name beside it, and opens
 * a popover with the given rows. The rows are built into one widget at construction and move into
 * the popover on first opening. A click first reports through m_presentingChanged and then toggles
 * the popover, whose own opening and closing come out as popoverShownChanged. The name decides the
 * width, so changing it also resizes the button.
 */
#include "slides/ToolbarTextStyleButton.h"

#include "platform/ErrorBoundary.h"
#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "slides/ToolbarButtonStyle.h"
#include "ui/AppStyle.h"
#include "ui/FocusIndicator.h"
#include "ui/Popover.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace ovrin {

namespace {

// A rectangle rounded only on its left or its right side.
QPainterPath halfRounded(const QRectF& rect, double radius, bool left)
{
    // The radius may not exceed half the height or the full width, or the arcs would overlap or
    // leave the rectangle. In a 34 x 34 square a radius of 20 becomes 17.
    radius = std::min({radius, rect.height() / 2, rect.width()});
    QPainterPath path;
    if (left) {
        path.moveTo(rect.right(), rect.top());
        path.lineTo(rect.left() + radius, rect.top());
        // Qt measures angles counter-clockwise from three o'clock. This arc runs from the top (90)
        // to the left (180), the next one from there to the bottom.
        path.arcTo(QRectF(rect.left(), rect.top(), 2 * radius, 2 * radius), 90, 90);
        path.lineTo(rect.left(), rect.bottom() - radius);
        path.arcTo(QRectF(rect.left(), rect.bottom() - 2 * radius, 2 * radius, 2 * radius), 180, 90);
        path.lineTo(rect.right(), rect.bottom());
    } else {
        path.moveTo(rect.left(), rect.top());
        path.lineTo(rect.right() - radius, rect.top());
        // The right side is traced clockwise, so its sweeps are negative: from the top (90) to the
        // right (0), then down to the bottom.
        path.arcTo(QRectF(rect.right() - 2 * radius, rect.top(), 2 * radius, 2 * radius), 90, -90);
        path.lineTo(rect.right(), rect.bottom() - radius);
        path.arcTo(QRectF(rect.right() - 2 * radius, rect.bottom() - 2 * radius, 2 * radius, 2 * radius), 0, -90);
        path.lineTo(rect.left(), rect.bottom());
    }
    path.closeSubpath();
    return path;
}

} // namespace

ToolbarTextStyleButton::ToolbarTextStyleButton(const QString& currentStyleName, const QList<QWidget*>& rows,
                                               double cornerRadius, std::function<void(bool)> presentingChanged,
                                               QWidget* parent)
    : QAbstractButton(parent)
    , m_styleName(currentStyleName)
    , m_cornerRadius(cornerRadius)
    , m_presentingChanged(std::move(presentingChanged))
{
    setObjectName(QStringLiteral("textStyleButton"));
    setAccessibleName(tr("Text Style"));
    setCursor(Qt::PointingHandCursor);
    // Tab reaches it; a click leaves the keys where they are (in the text of a block being edited).
    setFocusPolicy(Qt::TabFocus);
    AppStyle::setDrawsOwnFocus(this, true);
    setAttribute(Qt::WA_Hover);
    // The rows have no parent until the popover is made, so until then the destructor has to
    // delete them.
    m_rows = new QWidget;
    m_rows->setObjectName(QStringLiteral("textStyleRows"));
    auto* column = new QVBoxLayout(m_rows);
    column->setSpacing(rowSpacing);
    column->setContentsMargins(6, 12, 6, 12);
    // The layout makes m_rows the parent of each row, so the rows go when it goes.
    for (QWidget* row : rows)
        column->addWidget(row);
    m_rows->setMinimumWidth(popoverMinimumWidth);
    m_rows->setMaximumHeight(popoverMaximumHeight);
    connect(this, &QAbstractButton::clicked, this, ErrorBoundary::guarded(QStringLiteral("ToolbarTextStyleButton"), [this] {
                // Reported before the flip, so a click that closes the popover ends with the
                // owner's reset and the window is not left marked as covered.
                if (m_presentingChanged)
                    m_presentingChanged(true);
                setPopoverShown(!isPopoverShown());
            }));
    setFixedSize(sizeHint());
}

ToolbarTextStyleButton::~ToolbarTextStyleButton()
{
    // After the first opening the rows sit in the popover and go with it. Before that, nothing
    // else would delete them.
    if (m_popover)
        delete m_popover;
    else
        delete m_rows;
}

void ToolbarTextStyleButton::setCurrentStyleName(const QString& name)
{
    if (m_styleName == name)
        return;
    m_styleName = name;
    // The width depends on the name, and a fixed size does not follow sizeHint() by itself.
    setFixedSize(sizeHint());
    update();
}

bool ToolbarTextStyleButton::isPopoverShown() const { return m_popover && m_popover->isOpen(); }

void ToolbarTextStyleButton::setPopoverShown(bool shown)
{
    if (shown == isPopoverShown())
        return;
    if (!shown) {
        // The popover exists here, since isPopoverShown() was true.
        m_popover->close();
        return;
    }
    // Made once and reused, so the rows are handed over a single time and keep their state between
    // openings.
    if (!m_popover) {
        m_popover = new Popover(this);
        m_popover->setObjectName(QStringLiteral("textStylePopover"));
        m_popover->setContent(m_rows);
        // The QPointer turns null when the button is destroyed, so a later report from the popover
        // emits nothing.
        const QPointer<ToolbarTextStyleButton> self(this);
        m_popover->setOpenChanged([self](bool open) {
            if (self)
                Q_EMIT self->popoverShownChanged(open);
        });
    }
    m_popover->open();
}

QSize ToolbarTextStyleButton::sizeHint() const
{
    const QFontMetrics metrics(ToolbarButtonStyle::labelFont(font()));
    // A 34 wide icon square, then the name with 10 on both sides: a name 60 wide gives 34 + 20 +
    // 60 = 114.
    return {ToolbarButtonStyle::controlHeight + 2 * ToolbarButtonStyle::padding + metrics.horizontalAdvance(m_styleName),
            ToolbarButtonStyle::controlHeight};
}

void ToolbarTextStyleButton::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ToolbarTextStyleButton::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void ToolbarTextStyleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const int edge = ToolbarButtonStyle::controlHeight;
    const QRectF left(0, 0, edge, edge);
    // Takes what the icon square leaves: 80 of a 114 wide button, so a name 60 wide, drawn
    // centred, keeps its 10 on both sides.
    const QRectF right(edge, 0, width() - edge, edge);
    QLinearGradient gradient(left.topLeft(), left.bottomLeft());
    const QList<QColor> colours = ToolbarButtonStyle::defaultGradient();
    gradient.setColorAt(0, colours.first());
    gradient.setColorAt(1, colours.last());
    painter.setBrush(gradient);
    painter.drawPath(halfRounded(left, m_cornerRadius, true));
    // Only the name's half reacts to the pointer; the gradient half stays as it is.
    painter.setBrush(m_hovering ? NamedColors::controlHovered() : NamedColors::controlBackground());
    painter.drawPath(halfRounded(right, m_cornerRadius, false));

    const int iconEdge = Icons::iconSize(ToolbarButtonStyle::fontSize);
    const QPixmap icon = Icons::pixmap(QStringLiteral("textformat"), ToolbarButtonStyle::fontSize,
                                       NamedColors::simpleBackground(), Icons::weightFor(QFont::Medium),
                                       devicePixelRatioF());
    painter.drawPixmap(QRectF(left.center().x() - iconEdge / 2.0, left.center().y() - iconEdge / 2.0, iconEdge, iconEdge),
                       icon, icon.rect());
    painter.setFont(ToolbarButtonStyle::labelFont(font()));
    painter.setPen(NamedColors::simpleForeground());
    painter.drawText(right, Qt::AlignCenter, m_styleName);
    // Drawn last, so neither half covers it. Uniting the halves gives one outline, and the ring
    // runs around the whole button without a line where they meet.
    if (FocusIndicator::showsKeyboardFocus(this))
        ToolbarButtonStyle::drawFocusRing(painter, halfRounded(left, m_cornerRadius, true).united(halfRounded(right, m_cornerRadius, false)));
}

} // namespace ovrin

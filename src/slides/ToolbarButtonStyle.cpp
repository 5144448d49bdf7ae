/*
 * Keeps a toolbar button's state and paints the button from it. Setters and hover events store a
 * value and ask for a repaint; paintEvent then takes fill, label colour and font from the static
 * helpers, so icon and title agree. Size goes its own way: the constructor and setCompact fix it
 * through resize(), which asks sizeHint(). Pressing and releasing run an animation that writes
 * m_scale, and painting reads it.
 */
#include "slides/ToolbarButtonStyle.h"

#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "theme/Color.h"
#include "ui/AppStyle.h"
#include "ui/ContinuousCorners.h"
#include "ui/FocusIndicator.h"
#include "ui/Motion.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>

namespace ovrin {

ToolbarButtonStyle::ToolbarButtonStyle(const QString& iconName, const QString& title, int width, QWidget* parent)
    : QAbstractButton(parent)
    , m_iconName(iconName)
    , m_title(title)
    , m_width(width)
    , m_gradient(defaultGradient())
{
    setObjectName(QStringLiteral("toolbarButton"));
    setCursor(Qt::PointingHandCursor);
    // Tab reaches it; a click leaves the keys where they are (in the text of a block being edited).
    setFocusPolicy(Qt::TabFocus);
    AppStyle::setDrawsOwnFocus(this, true);
    setAttribute(Qt::WA_Hover);
    // QAbstractButton holds this text, but painting and measuring use m_title, so changing the
    // text later alters neither the drawing nor the width.
    if (!title.isEmpty())
        setText(title);
    Motion::easeInOut(m_scaleAnimation, pressSeconds);
    connect(&m_scaleAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_scale = value.toDouble();
        update();
    });
    // Qt also emits released when the held pointer is dragged off the button, and pressed when it
    // comes back, so the scale follows both.
    connect(this, &QAbstractButton::pressed, this, [this] { animateScale(pressedScale); });
    connect(this, &QAbstractButton::released, this, [this] { animateScale(1); });
    resize();
}

ToolbarButtonStyle::~ToolbarButtonStyle() = default;

QList<QColor> ToolbarButtonStyle::defaultGradient() { return {Color::fromHex(QStringLiteral("FFC400")), NamedColors::accentColor()}; }

QList<QColor> ToolbarButtonStyle::backgroundColors(bool active, bool hovering, const std::optional<QColor>& tint,
                                                   const QList<QColor>& gradient)
{
    // An active button ignores hovering, and a tint replaces the whole gradient.
    if (active)
        return tint ? QList<QColor>{*tint} : gradient;
    return {hovering ? NamedColors::controlHovered() : NamedColors::controlBackground()};
}

QColor ToolbarButtonStyle::labelColor(bool active, const std::optional<QColor>& tint)
{
    if (!active)
        return NamedColors::simpleForeground();
    // A tint with luminance 0.49 gets a white label, one with 0.5 a black one.
    if (tint)
        return Color::luminance(*tint) < 0.5 ? NamedColors::white() : NamedColors::black();
    return NamedColors::simpleBackground();
}

void ToolbarButtonStyle::drawFocusRing(QPainter& painter, const QPainterPath& shape)
{
    // The accent at the edge with a light line inside it, seen on the gradient and the quiet fill alike.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // The clip keeps only the inner half of each stroke. The 6 wide pen leaves 3 inside the edge
    // and the 4 wide accent covers the outer 2, so 1 of the light line stays visible. Drawn the
    // other way round, the light stroke would hide the accent.
    painter.setClipPath(shape, Qt::IntersectClip);
    painter.setPen(QPen(NamedColors::simpleBackground(), 6));
    painter.drawPath(shape);
    painter.setPen(QPen(NamedColors::accentColor(), 4));
    painter.drawPath(shape);
    painter.restore();
}

QFont ToolbarButtonStyle::labelFont(const QFont& base)
{
    QFont font = base;
    font.setPixelSize(fontSize);
    font.setWeight(QFont::Medium);
    return font;
}

void ToolbarButtonStyle::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    update();
}

void ToolbarButtonStyle::setTintColor(const std::optional<QColor>& tint)
{
    if (m_tint == tint)
        return;
    m_tint = tint;
    update();
}

void ToolbarButtonStyle::setGradientColors(const QList<QColor>& colours)
{
    m_gradient = colours;
    update();
}

void ToolbarButtonStyle::setIconName(const QString& name)
{
    if (m_iconName == name)
        return;
    m_iconName = name;
    update();
}

QSize ToolbarButtonStyle::sizeHint() const
{
    // A fixed width wins over compact: a button made with 60 stays 60 x 34 whatever setCompact
    // says. Without one, compact gives 34 x 34.
    if (m_width > 0)
        return {m_width, controlHeight};
    if (m_compact)
        return {controlHeight, controlHeight};
    return {titledWidth(), controlHeight};
}

int ToolbarButtonStyle::titledWidth() const
{
    const QFontMetrics metrics(labelFont(font()));
    // With a 16 wide icon and a 50 wide title this is 10 + 16 + 6 + 50 + 10 = 92. It ignores
    // compact, so a row can ask what the full title would need.
    return padding + Icons::iconSize(fontSize) + iconTitleSpacing + metrics.horizontalAdvance(m_title) + padding;
}

void ToolbarButtonStyle::setCompact(bool compact)
{
    // Without a title the button shows its icon alone anyway, so the request is dropped and
    // isCompact() stays false.
    if (compact == m_compact || m_title.isEmpty())
        return;
    m_compact = compact;
    resize();
    update();
}

// A fixed size keeps layouts from stretching the button, so it has to be set again when sizeHint()
// changes. This hides QWidget::resize inside the class.
void ToolbarButtonStyle::resize() { setFixedSize(sizeHint()); }

void ToolbarButtonStyle::animateScale(double to)
{
    // Starting from the current scale avoids a jump when a release interrupts the shrinking: from
    // 0.97 it grows straight back to 1.
    m_scaleAnimation.stop();
    m_scaleAnimation.setStartValue(m_scale);
    m_scaleAnimation.setEndValue(to);
    m_scaleAnimation.start();
}

void ToolbarButtonStyle::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ToolbarButtonStyle::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void ToolbarButtonStyle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(disabledOpacity);
    const QRectF bounds = rect();
    // Moving the centre to the origin before scaling, and back after, shrinks the button evenly.
    // At 0.95 a 60 wide capsule is 57 wide, with 1.5 free on each side.
    painter.translate(bounds.center());
    painter.scale(m_scale, m_scale);
    painter.translate(-bounds.center());

    const QList<QColor> fill = backgroundColors(m_active, m_hovering, m_tint, m_gradient);
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomLeft());
    // The stops are spread evenly: two colours sit at 0 and 1, three at 0, 0.5 and 1. A single
    // colour would divide by zero, so it is put at 0 here and at 1 below.
    for (qsizetype i = 0; i < fill.size(); ++i)
        gradient.setColorAt(fill.size() == 1 ? 0 : double(i) / double(fill.size() - 1), fill[i]);
    if (fill.size() == 1)
        gradient.setColorAt(1, fill.first());
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawPath(ContinuousCorners::capsule(bounds));
    // A swatch nearly as light as the section behind it keeps a visible edge.
    if (m_active && m_tint && Color::luminance(*m_tint) > lightTintLuminance) {
        painter.setPen(QPen(NamedColors::separator(), 1));
        painter.setBrush(Qt::NoBrush);
        // Half a pixel of inset keeps the 1 wide line, centred on its path, within the widget.
        painter.drawPath(ContinuousCorners::capsule(bounds.adjusted(0.5, 0.5, -0.5, -0.5)));
    }
    if (FocusIndicator::showsKeyboardFocus(this))
        drawFocusRing(painter, ContinuousCorners::capsule(bounds));

    const QColor colour = labelColor(m_active, m_tint);
    const QFont font = labelFont(this->font());
    const int iconEdge = Icons::iconSize(fontSize);
    const QPixmap icon = Icons::pixmap(m_iconName, fontSize, colour, Icons::weightFor(QFont::Medium), devicePixelRatioF());
    if (m_title.isEmpty() || m_compact) {
        // The source is the pixmap's whole rectangle in device pixels, the target is in logical
        // ones, so a high-density icon keeps its size.
        painter.drawPixmap(QRectF(bounds.center().x() - iconEdge / 2.0, bounds.center().y() - iconEdge / 2.0, iconEdge,
                                  iconEdge),
                           icon, icon.rect());
        return;
    }
    const QFontMetrics metrics(font);
    // Icon and title are centred as one block. In a 92 wide button with a 16 wide icon and a 50
    // wide title the block is 72 wide and starts at 10, which matches the padding.
    const double contentWidth = iconEdge + iconTitleSpacing + metrics.horizontalAdvance(m_title);
    const double left = bounds.center().x() - contentWidth / 2;
    painter.drawPixmap(QRectF(left, bounds.center().y() - iconEdge / 2.0, iconEdge, iconEdge), icon, icon.rect());
    painter.setFont(font);
    painter.setPen(colour);
    // The extra pixel leaves room for the rounding of the measured width.
    painter.drawText(QRectF(left + iconEdge + iconTitleSpacing, 0, metrics.horizontalAdvance(m_title) + 1, bounds.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, m_title);
}

} // namespace ovrin

/*
 * Paints a checkable row with a symbol, a title and a subtitle, both wrapped, and works out its
 * height from its width. The owner sets selection and disabling through the constructor and
 * setState; they are kept in the row's own flags, which painting reads, and in the button's
 * checked and enabled states. heightForWidth and paintEvent measure the texts with the same fonts,
 * margins and word wrap, so a change to one must be made in the other or the texts no longer fit
 * the row.
 */
#include "create/CreateIntentOptionRow.h"

#include "create/CreateValidationAttentionModifier.h"
#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "theme/Color.h"
#include "theme/SystemFont.h"
#include "ui/ContinuousCorners.h"

#include <QEnterEvent>
#include <QLinearGradient>
#include <QPainter>

namespace ovrin {

namespace {

constexpr int horizontalPadding = 14;
constexpr int verticalPadding = 12;
constexpr int spacing = 12;
constexpr int lineSpacing = 2;
constexpr double symbolSize = 20;

QColor withOpacity(QColor colour, double opacity)
{
    // Scales the alpha the colour already has instead of replacing it: 0.5 at an opacity of 0.4
    // becomes 0.2.
    colour.setAlphaF(colour.alphaF() * opacity);
    return colour;
}

QFont titleFont() { return SystemFont::font(15, QFont::DemiBold); }
QFont subtitleFont() { return SystemFont::font(12); }

} // namespace

CreateIntentOptionRow::CreateIntentOptionRow(CreateIntentOption option, bool isSelected, bool isDisabled,
                                             int attentionTrigger, QWidget* parent)
    : QAbstractButton(parent), m_option(std::move(option)), m_isSelected(isSelected), m_isDisabled(isDisabled)
{
    // The button's own text is not what appears on screen; paintEvent draws the title from
    // m_option.
    setText(m_option.title);
    setAccessibleName(m_option.title);
    setAccessibleDescription(m_option.subtitle);
    // A tick box to assistive technologies, ticked while the goal is picked.
    setCheckable(true);
    setChecked(isSelected);
    setCursor(Qt::PointingHandCursor);
    // Reached with Tab but not focused by a click.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    // As high as the texts' lines at the width given: a fixed policy would hold the row to the
    // height of its hint's width.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setEnabled(!isDisabled);
    m_attention = CreateValidationAttentionModifier::apply(this, attentionTrigger, NamedColors::curtainRed());
}

void CreateIntentOptionRow::setState(bool isSelected, bool isDisabled, int attentionTrigger)
{
    m_isSelected = isSelected;
    m_isDisabled = isDisabled;
    // A click toggles a checkable button by itself, while the painted look follows m_isSelected.
    // Setting the state here brings the two together again, also when the owner did not accept the
    // click.
    setChecked(isSelected);
    setEnabled(!isDisabled);
    m_attention->setTrigger(attentionTrigger);
    update();
}

QRect CreateIntentOptionRow::textRect(const QRect& bounds) const
{
    const int symbol = Icons::iconSize(symbolSize);
    // The texts start after the symbol and its gap. With a symbol 20 wide, a row of 460 has its
    // text at 14 + 20 + 12 = 46 and leaves 460 - 46 - 14 = 400 for it.
    return bounds.adjusted(horizontalPadding + symbol + spacing, verticalPadding, -horizontalPadding, -verticalPadding);
}

int CreateIntentOptionRow::heightForWidth(int width) const
{
    // The height of 10000 is just ample room, so that the width alone decides where lines wrap.
    const QRect text = textRect(QRect(0, 0, width, 10000));
    // A row narrower than its margins would give a width of zero or less to wrap in.
    const int textWidth = std::max(text.width(), 1);
    const int title = QFontMetrics(titleFont()).boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, m_option.title).height();
    const int subtitle =
        QFontMetrics(subtitleFont()).boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, m_option.subtitle).height();
    // The taller of symbol and texts decides. Texts of 18 and 15 need 18 + 2 + 15 = 35, so with a
    // 20 high symbol the row is 35 + 24 = 59 high.
    return std::max(Icons::iconSize(symbolSize), title + lineSpacing + subtitle) + 2 * verticalPadding;
}

// Only a starting size: the policy has height for width set, so a layout asks heightForWidth again
// for the width it really gives.
QSize CreateIntentOptionRow::sizeHint() const { return QSize(460, heightForWidth(460)); }

QSize CreateIntentOptionRow::minimumSizeHint() const { return QSize(200, heightForWidth(200)); }

void CreateIntentOptionRow::enterEvent(QEnterEvent* event)
{
    m_isHovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CreateIntentOptionRow::leaveEvent(QEvent* event)
{
    m_isHovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void CreateIntentOptionRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QColor white(Qt::white);
    const QColor gray = NamedColors::gray();
    const QColor plain = withOpacity(NamedColors::simpleBackground(), 0.2);
    QColor fillTop = plain;
    QColor fillBottom = plain;
    QColor stroke = withOpacity(white, 0.06);
    QColor title = NamedColors::label();
    QColor subtitle = NamedColors::secondaryLabel();
    // The order settles overlapping states: selected wins over disabled, and disabled over
    // hovered. A row both selected and disabled keeps the white texts, and only its fill is dimmed
    // below.
    if (m_isSelected) {
        fillTop = Color::fromHex(QStringLiteral("DF2348"));
        fillBottom = NamedColors::curtainRed();
        stroke = withOpacity(white, 0.18);
        title = white;
        subtitle = withOpacity(white, 0.9);
    } else if (m_isDisabled) {
        title = withOpacity(title, 0.4);
        subtitle = withOpacity(subtitle, 0.4);
    } else if (m_isHovered) {
        fillTop = withOpacity(gray, 0.16);
        fillBottom = withOpacity(gray, 0.1);
        stroke = withOpacity(gray, 0.22);
    }

    // Half a pixel in, so the one-pixel stroke is not cut off at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = ContinuousCorners::roundedRect(box, cornerRadius);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, fillTop);
    fill.setColorAt(1, fillBottom);
    // Saved and restored so that the 0.55 dims the fill alone; stroke, symbol and texts are drawn
    // at full painter opacity with the alpha of their own colours.
    painter.save();
    painter.setOpacity(m_isDisabled ? 0.55 : 1.0);
    painter.fillPath(shape, fill);
    painter.restore();
    painter.setPen(QPen(stroke, 1));
    // No brush has been set on the painter, so this draws the outline without covering the
    // gradient.
    painter.drawPath(shape);

    const int symbol = Icons::iconSize(symbolSize);
    const QColor symbolColour = m_isSelected ? white : withOpacity(gray, 0.7);
    const QPixmap image =
        Icons::pixmap(m_isSelected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"), symbolSize,
                      symbolColour, Icons::weightFor(QFont::Medium), devicePixelRatioF());
    // Centred on the whole row, not on the title's first line, however many lines the texts take.
    painter.drawPixmap(QRect(horizontalPadding, (height() - symbol) / 2, symbol, symbol), image);

    const QRect text = textRect(rect());
    const QFontMetrics titleMetrics(titleFont());
    const QFontMetrics subtitleMetrics(subtitleFont());
    // Measured again at the width really given, which can differ from that of the size hint.
    const QRect titleNeeded = titleMetrics.boundingRect(QRect(0, 0, text.width(), 10000), Qt::TextWordWrap, m_option.title);
    const QRect subtitleNeeded =
        subtitleMetrics.boundingRect(QRect(0, 0, text.width(), 10000), Qt::TextWordWrap, m_option.subtitle);
    // Centres both texts as one block. In a row 60 high, center() gives 29, so texts of 36 in all
    // start at 29 - 18 + 1 = 12; the added 1 makes up for center() rounding down at even heights.
    int y = rect().center().y() - (titleNeeded.height() + lineSpacing + subtitleNeeded.height()) / 2 + 1;
    painter.setFont(titleFont());
    painter.setPen(title);
    painter.drawText(QRect(text.left(), y, text.width(), titleNeeded.height()), Qt::TextWordWrap | Qt::AlignLeft, m_option.title);
    // The subtitle starts below the title's measured height, so a title wrapped onto more lines
    // pushes it down.
    y += titleNeeded.height() + lineSpacing;
    painter.setFont(subtitleFont());
    painter.setPen(subtitle);
    painter.drawText(QRect(text.left(), y, text.width(), subtitleNeeded.height()), Qt::TextWordWrap | Qt::AlignLeft,
                     m_option.subtitle);
}

} // namespace ovrin

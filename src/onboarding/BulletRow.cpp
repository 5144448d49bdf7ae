/*
 * Draws a row by hand and works out how tall it must be for a given width. Measuring and painting
 * share textRect(), textHeight() and sized(), so a change to fonts or spacing has to go through
 * these for the reported height to match what is drawn. Changes of content ask for a new layout,
 * while selection and reveal only repaint. The reveal animates one fraction from 0 to 1, from
 * which paintEvent() derives both opacity and vertical offset.
 */
#include "onboarding/BulletRow.h"

#include "onboarding/StartupTimeline.h"
#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "theme/SystemFont.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVariantAnimation>

#include <cmath>

namespace ovrin {

namespace {

constexpr double inset = 6;
constexpr double iconColumn = 40;
constexpr double columnSpacing = 4;
constexpr double lineSpacing = 2;
constexpr double cornerRadius = 16;

QFont sized(double pixels, bool bold)
{
    return SystemFont::font(pixels, bold ? QFont::Bold : QFont::Normal);
}

} // namespace

BulletRow::BulletRow(QString title, QString subtitle, QString systemIcon, double bodyTextFontSize, bool selectable,
                     QWidget* parent)
    : QAbstractButton(parent)
    , m_title(std::move(title))
    , m_subtitle(std::move(subtitle))
    , m_icon(std::move(systemIcon))
    , m_fontSize(bodyTextFontSize)
    , m_selectable(selectable)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    if (!selectable) {
        setFocusPolicy(Qt::NoFocus);
        // Mouse events pass through to the widget beneath, so a read-only row never emits clicked
        // from the mouse; without focus it gets no key presses either.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    } else {
        setCursor(Qt::PointingHandCursor);
    }
    setAccessibleName(m_title);
}

void BulletRow::setContent(const QString& title, const QString& subtitle, const QString& systemIcon)
{
    if (title == m_title && subtitle == m_subtitle && systemIcon == m_icon)
        return;
    m_title = title;
    m_subtitle = subtitle;
    m_icon = systemIcon;
    setAccessibleName(m_title);
    // New text may wrap to a different number of lines, so the layout has to ask for the height
    // again.
    updateGeometry();
    update();
}

void BulletRow::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void BulletRow::reveal(double seconds)
{
    // A row is revealed once. The first test covers a running animation and the second a finished
    // one, whose pointer clears itself when the animation is deleted.
    if (m_animation || m_reveal >= 1)
        return;
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(int(seconds * 1000));
    animation->setEasingCurve(StartupTimeline::curve(StartupTimeline::Timing::easeOut));
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_reveal = value.toDouble();
        update();
    });
    connect(animation, &QVariantAnimation::finished, this, [this] {
        m_reveal = 1;
        update();
    });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Only the left edge and the width count; the height is always 0. The text starts at 6 + 40 + 4 =
// 50, so a row 300 wide leaves 300 - 50 - 6 = 244 for it. Very narrow rows give 0, not a negative
// width.
QRectF BulletRow::textRect(double width) const
{
    const double left = inset + iconColumn + columnSpacing;
    return QRectF(left, inset, std::max(0.0, width - left - inset), 0);
}

int BulletRow::textHeight(double width) const
{
    const double textWidth = textRect(width).width();
    const QFontMetricsF title(sized(m_fontSize, true));
    const QFontMetricsF subtitle(sized(m_fontSize - 1, false));
    // The box is practically endless in height, so only the width decides where the text wraps.
    const QRectF titleBox = title.boundingRect(QRectF(0, 0, textWidth, 1e6), Qt::TextWordWrap, m_title);
    const QRectF subtitleBox = subtitle.boundingRect(QRectF(0, 0, textWidth, 1e6), Qt::TextWordWrap, m_subtitle);
    return int(std::ceil(titleBox.height() + lineSpacing + subtitleBox.height()));
}

int BulletRow::heightForWidth(int width) const
{
    const double icon = QFontMetricsF(sized(m_fontSize + 5, false)).height();
    // The taller of text and symbol sets the height, plus the inset above and below: text of 38
    // beside a symbol of 24 gives 38 + 12 = 50.
    return int(std::ceil(std::max<double>(textHeight(width), icon) + 2 * inset));
}

QSize BulletRow::sizeHint() const
{
    // Before the first layout the width says little, so the height is worked out for at least 300.
    const int width = std::max(300, this->width());
    return QSize(width, heightForWidth(width));
}

QSize BulletRow::minimumSizeHint() const
{
    // The width may shrink to 120, but the height is the one for the present width. At 400 wide,
    // the height for 120 would reserve room for many more wrapped lines than are drawn.
    return QSize(120, heightForWidth(std::max(120, width())));
}

void BulletRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_reveal);
    // Only the drawing shifts, not the widget, so the layout stays still: at a fraction of 0.25
    // the row is drawn 15 lower.
    painter.translate(0, 20 * (1 - m_reveal));
    const QColor accent = NamedColors::accentColor();
    QPainterPath background;
    background.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    QColor fill = m_selected ? accent : QColor(128, 128, 128, qRound(0.1 * 255));
    painter.fillPath(background, fill);

    const QColor iconColour = m_selected ? Qt::white : accent;
    const double iconSize = m_fontSize + 5;
    const QPixmap icon = Icons::pixmap(m_icon, iconSize, iconColour, Icons::Weight::regular, devicePixelRatioF());
    // A pixmap reports its size in device pixels, so it is divided by its ratio before centring:
    // 40 pixels at ratio 2 take up 20.
    const QSizeF iconBox = QSizeF(icon.size()) / icon.devicePixelRatio();
    const QRectF iconColumnRect(inset, 0, iconColumn, height());
    painter.drawPixmap(QPointF(iconColumnRect.center().x() - iconBox.width() / 2, height() / 2.0 - iconBox.height() / 2), icon);

    const double textWidth = textRect(width()).width();
    // Title, gap and subtitle are centred as one block: in a row 80 high, text of 38 starts at 21.
    const double top = (height() - textHeight(width())) / 2.0;
    const QFont titleFont = sized(m_fontSize, true);
    const QFont subtitleFont = sized(m_fontSize - 1, false);
    const QRectF titleBox = QFontMetricsF(titleFont).boundingRect(QRectF(0, 0, textWidth, 1e6), Qt::TextWordWrap, m_title);
    painter.setFont(titleFont);
    painter.setPen(m_selected ? QColor(Qt::white) : NamedColors::label());
    const double left = textRect(width()).left();
    painter.drawText(QRectF(left, top, textWidth, titleBox.height()), Qt::TextWordWrap | Qt::AlignLeft, m_title);
    painter.setFont(subtitleFont);
    QColor subtitleColour = m_selected ? QColor(255, 255, 255, qRound(0.8 * 255)) : NamedColors::gray();
    painter.setPen(subtitleColour);
    // The subtitle starts below the measured title, so a title that wraps pushes it down.
    painter.drawText(QRectF(left, top + titleBox.height() + lineSpacing, textWidth, 1e6), Qt::TextWordWrap | Qt::AlignLeft,
                     m_subtitle);
}

} // namespace ovrin

/*
 * Paints the stage and places the card and buttons on it by hand, without a layout of its own. A
 * resize or a layout request leads to layOut, which works from Geometry::of just as painting does,
 * so the widgets and the painted floor agree. The floor's shadow is kept between paints and
 * redrawn when the stage width or the pixel ratio changes. Button clicks go to the callbacks held
 * in the setup.
 */
#include "onboarding/StageView.h"

#include "onboarding/OnboardingBackdrop.h"
#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "theme/Color.h"
#include "ui/ButtonStyles.h"
#include "ui/ShownAsIs.h"
#include "ui/SoftShadow.h"
#include "ui/TrapezoidShape.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace ovrin {

namespace {

constexpr double shadowBlur = 10;
constexpr double shadowHeight = 15;
constexpr double shadowTop = 8;

// The card the step's content stands on.
class StageCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Only the rounded shape is filled; the corners outside it let the stage behind show through.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), StageView::cardRadius, StageView::cardRadius);
        painter.fillPath(path, NamedColors::simpleBackground());
    }
};

// The button comes back without a parent; the caller must give it one.
QPushButton* stageButton(const QString& icon, const QString& text, std::optional<QColor> tint, bool prominent)
{
    auto* button = new QPushButton(Icons::symbol(icon), shownAsIs(text));
    ButtonStyles::apply(button, prominent ? ButtonStyles::Kind::glassProminent : ButtonStyles::Kind::glass,
                        ButtonStyles::Size::extraLarge, tint);
    // Return presses nothing: no button of a step is a default button.
    button->setDefault(false);
    return button;
}

} // namespace

StageView::Geometry StageView::Geometry::of(double width)
{
    // A width of 736 gives a stage of 700, a card of 560, a floor of 100, a floor block of 100 +
    // 22 + 18 = 140 and buttons 142 above the bottom edge. From 836 up the stage stays at 800; at
    // 36 or less it is 0.
    Geometry g;
    g.stageWidth = std::max(0.0, std::min(width - 36, 800.0));
    g.cardWidth = 0.8 * g.stageWidth;
    g.floorHeight = g.stageWidth / 7;
    g.floorBlock = g.floorHeight + bandHeight + bandGap;
    g.buttonsBottom = 42 + g.stageWidth / 7;
    return g;
}

StageView::StageView(Setup setup, QWidget* content, QWidget* parent) : QWidget(parent), m_setup(std::move(setup))
    , m_content(content)
{
    m_card = new StageCard(this);
    m_card->setObjectName(QStringLiteral("stageCard"));
    auto* cardLayout = new QVBoxLayout(m_card);
    cardLayout->setContentsMargins(int(cardInset), int(cardInset), int(cardInset), int(cardInset));
    cardLayout->addWidget(content);

    m_primary = stageButton(m_setup.buttonIcon, m_setup.buttonText, m_setup.buttonColor, true);
    m_primary->setObjectName(QStringLiteral("stagePrimaryButton"));
    m_primary->setParent(this);
    m_primary->setFixedWidth(m_setup.hasSecondaryButton ? pairedWidth : primaryWidth);
    connect(m_primary, &QPushButton::clicked, this, [this] {
        if (m_setup.buttonAction)
            m_setup.buttonAction();
    });
    if (m_setup.hasSecondaryButton) {
        m_secondary = stageButton(m_setup.secondaryButtonIcon, m_setup.secondaryButtonText, std::nullopt, false);
        m_secondary->setObjectName(QStringLiteral("stageSecondaryButton"));
        m_secondary->setParent(this);
        m_secondary->setFixedWidth(pairedWidth);
        connect(m_secondary, &QPushButton::clicked, this, [this] {
            if (m_setup.secondaryButtonAction)
                m_setup.secondaryButtonAction();
        });
    }
    // Comes last, when the second button exists if there is to be one, so both take the starting
    // state.
    setButtonDisabled(m_setup.buttonDisabled);
}

void StageView::setButtonText(const QString& text)
{
    m_setup.buttonText = text;
    m_primary->setText(shownAsIs(text));
}

void StageView::setButtonDisabled(bool disabled)
{
    m_setup.buttonDisabled = disabled;
    m_primary->setEnabled(!disabled);
    if (m_secondary)
        m_secondary->setEnabled(!disabled);
}

void StageView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

bool StageView::event(QEvent* event)
{
    // The content's height changed (a message shown or hidden): the card follows.
    if (event->type() == QEvent::LayoutRequest)
        layOut();
    return QWidget::event(event);
}

void StageView::layOut()
{
    const Geometry g = Geometry::of(width());
    const int cardWidth = int(std::round(g.cardWidth));
    QLayout* layout = m_card->layout();
    // Wrapped text grows taller as the card narrows, so the height is asked for at the card's own
    // width when the content depends on it.
    const int cardHeight = layout->hasHeightForWidth() ? layout->totalHeightForWidth(cardWidth)
                                                       : layout->totalSizeHint().height();
    // In a view of 736 x 600 the card's bottom lies at 600 - 140 - 32 = 428, and taller content
    // pushes its top upwards.
    const double cardBottom = height() - g.floorBlock - cardGap;
    m_card->setGeometry(int(std::round((width() - cardWidth) / 2.0)), int(std::round(cardBottom - cardHeight)), cardWidth,
                        cardHeight);

    const int buttonHeight = m_primary->sizeHint().height();
    // A lone button 270 wide in a width of 736 starts at 233; a pair takes 180 + 12 + 180 = 372
    // and starts at 182 and 374.
    const int rowWidth = m_primary->width() + (m_secondary ? buttonSpacing + m_secondary->width() : 0);
    const int top = int(std::round(height() - g.buttonsBottom - buttonHeight));
    int x = (width() - rowWidth) / 2;
    m_primary->setGeometry(x, top, m_primary->width(), buttonHeight);
    if (m_secondary) {
        x += m_primary->width() + buttonSpacing;
        m_secondary->setGeometry(x, top, m_secondary->width(), buttonHeight);
    }
    // The buttons end about 30 below the card's bottom, whatever the width, so taller buttons
    // reach over its lower edge and must be stacked above it.
    m_card->raise();
    m_primary->raise();
    if (m_secondary)
        m_secondary->raise();
}

const SoftShadow& StageView::floorShadow() const
{
    const Geometry g = Geometry::of(width());
    const double ratio = devicePixelRatioF();
    // The stored width starts at -1, which no stage width equals, so the first call draws.
    if (g.stageWidth == m_shadowWidth && m_shadow.image.devicePixelRatio() == ratio)
        return m_shadow;
    // Drawn once per width: an ellipse of 40 % black, blurred.
    m_shadowWidth = g.stageWidth;
    const QSizeF size(g.cardWidth, shadowHeight);
    QImage shape((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    shape.setDevicePixelRatio(ratio);
    shape.fill(Qt::transparent);
    {
        QPainter painter(&shape);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawEllipse(QRectF(QPointF(), size));
    }
    m_shadow = SoftShadow::of(shape, QColor(0, 0, 0, qRound(0.4 * 255)), shadowBlur);
    return m_shadow;
}

void StageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintOnboardingBackdrop(painter, rect());
    const Geometry g = Geometry::of(width());
    // Without a stage there is no floor to paint, and the shadow would need an image of no width.
    if (g.stageWidth <= 0)
        return;
    const double left = (width() - g.stageWidth) / 2;
    const double top = height() - g.floorBlock;
    painter.save();
    painter.translate(left, top);
    QLinearGradient floor(QPointF(0, 0), QPointF(0, g.floorHeight));
    floor.setColorAt(0, Color::fromHex(QStringLiteral("5A3329")));
    floor.setColorAt(1, Color::fromHex(QStringLiteral("814839")));
    painter.fillPath(TrapezoidShape::path(QRectF(0, 0, g.stageWidth, g.floorHeight)), floor);
    painter.fillRect(QRectF(0, g.floorHeight, g.stageWidth, bandHeight), Color::fromHex(QStringLiteral("553026")));
    // The shadow below is placed in the view's coordinates, so the move to the stage's corner is
    // undone first.
    painter.restore();
    const SoftShadow& shadow = floorShadow();
    painter.drawImage(QPointF((width() - g.cardWidth) / 2, top + shadowTop) + shadow.offset, shadow.image);
}

} // namespace ovrin

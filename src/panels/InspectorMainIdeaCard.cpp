#include "panels/InspectorMainIdeaCard.h"

#include "platform/NamedColors.h"
#include "ui/ContinuousCorners.h"
#include "ui/LineLimitedLabel.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace ovrin {

InspectorMainIdeaCard::InspectorMainIdeaCard(QWidget* parent)
    : QWidget(parent)
    , m_idea(new LineLimitedLabel(maximumLines, this))
{
    setObjectName(QStringLiteral("inspectorMainIdeaCard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12 + shadowRoom);
    layout->setSpacing(4);
    auto* heading = new QLabel(QStringLiteral("Main Idea"), this);
    QFont headingFont = heading->font();
    headingFont.setPixelSize(15);
    headingFont.setWeight(QFont::Medium);
    heading->setFont(headingFont);
    QPalette palette = heading->palette();
    palette.setColor(QPalette::WindowText, NamedColors::simpleForeground());
    heading->setPalette(palette);
    m_idea->setPalette(palette);
    layout->addWidget(heading);
    m_idea->setObjectName(QStringLiteral("inspectorMainIdeaText"));
    m_idea->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    layout->addWidget(m_idea);
    setAttribute(Qt::WA_TranslucentBackground);
}

void InspectorMainIdeaCard::setMainIdea(const QString& mainIdea)
{
    if (m_idea->text() == mainIdea)
        return;
    m_idea->setText(mainIdea);
    // The card is placed by hand over the list: it sizes itself to its lines.
    if (width() > 0)
        resize(width(), heightForWidth(width()));
}

QString InspectorMainIdeaCard::mainIdea() const { return m_idea->text(); }

QRectF InspectorMainIdeaCard::panelRect() const { return QRectF(rect()).adjusted(0, 0, 0, -shadowRoom); }

void InspectorMainIdeaCard::paintEvent(QPaintEvent*)
{
    // The list scrolls under the card, so it is painted again on every scroll step: the
    // layered shadow and the panel are drawn once per size and colour and then only placed.
    const double ratio = devicePixelRatioF();
    const QColor panelColour = NamedColors::detailBackground();
    if (m_backdrop.deviceIndependentSize() != QSizeF(size()) || m_backdrop.devicePixelRatio() != ratio
        || m_backdropColour != panelColour) {
        m_backdrop = QPixmap((QSizeF(size()) * ratio).toSize());
        m_backdrop.setDevicePixelRatio(ratio);
        m_backdrop.fill(Qt::transparent);
        m_backdropColour = panelColour;
        QPainter backdrop(&m_backdrop);
        backdrop.setRenderHint(QPainter::Antialiasing);
        // The soft shadow (black at 0.06, radius 6, 2 down) painted in layers: a graphics
        // effect would render the card offscreen on every step.
        const QRectF panel = panelRect();
        backdrop.setPen(Qt::NoPen);
        constexpr int layers = 6;
        for (int i = layers; i >= 1; --i) {
            const double spread = 6.0 * i / layers;
            backdrop.setBrush(QColor(0, 0, 0, int(0.06 * 255 * 2 / layers)));
            backdrop.drawPath(ContinuousCorners::roundedRect(panel.adjusted(-spread / 2, 2 - spread / 2, spread / 2, 2 + spread / 2),
                                                             cornerRadius + spread / 2));
        }
        backdrop.fillPath(ContinuousCorners::roundedRect(panel, cornerRadius), panelColour);
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_backdrop);
}

void InspectorMainIdeaCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (event->oldSize().height() != event->size().height())
        Q_EMIT heightChanged(int(panelRect().height()));
}

} // namespace ovrin

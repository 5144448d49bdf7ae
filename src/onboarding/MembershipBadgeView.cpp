#include "onboarding/MembershipBadgeView.h"

#include "backend/RemindersManager.h"
#include "onboarding/OnboardingBackdrop.h"
#include "onboarding/OnboardingLabels.h"
#include "onboarding/OnboardingViewModel.h"
#include "platform/ErrorBoundary.h"
#include "platform/Icons.h"
#include "platform/Log.h"
#include "platform/NamedColors.h"
#include "theme/Color.h"
#include "ui/ButtonStyles.h"
#include "ui/OvrinBadgeCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace ovrin {

namespace {

// The bar under the badge, on a rounded card.
class BadgeBar : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 14, 14);
        painter.fillPath(path, NamedColors::simpleBackground());
    }
};

QPushButton* iconButton(const QString& symbol, const QString& accessibleName, ButtonStyles::Kind kind,
                        std::optional<QColor> tint)
{
    auto* button = new QPushButton(Icons::symbol(symbol), QString());
    button->setAccessibleName(accessibleName);
    button->setToolTip(accessibleName);
    ButtonStyles::apply(button, kind, ButtonStyles::Size::regular, tint);
    button->setMinimumSize(28 + 12, 24 + 4);
    return button;
}

} // namespace

BadgeConfiguration MembershipBadgeView::configuration(const QString& userName, const QString& title, double cardWidth,
                                                      const QDateTime& accountCreated)
{
    BadgeConfiguration c;
    c.name = userName.isEmpty() ? QStringLiteral("User Name") : userName;
    c.subtitle = title;
    const QDateTime activated = accountCreated.isValid() ? accountCreated.toLocalTime() : QDateTime::currentDateTime();
    c.activatedDate = QLocale().toString(activated, QStringLiteral("dd MMM yyyy"));
    c.badgeID = QStringLiteral("#OVRN-0000-0001");
    c.subtitleColor = NamedColors::accentColor();
    c.gradientColors = {Color::fromHex(QStringLiteral("FFC400")), NamedColors::accentColor()};
    c.lanyardColor = NamedColors::accentColor();
    c.cardWidth = cardWidth;
    c.lanyardHeight = lanyardHeight;
    return c;
}

MembershipBadgeView::MembershipBadgeView(OnboardingViewModel* viewModel, std::function<void()> onComplete,
                                         double bodyFontSize, double memberCardWidth, QStringList titles, RandomIndex random,
                                         QWidget* parent)
    : QWidget(parent)
    , m_viewModel(viewModel)
    , m_onComplete(std::move(onComplete))
    , m_cardWidth(memberCardWidth)
    , m_titles(std::move(titles))
    , m_random(random ? std::move(random) : RandomIndex([](int count) { return int(QRandomGenerator::global()->bounded(count)); }))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 0, 8, 16);
    // Placed by hand (placeCard), clear of the bar.
    m_card = new OvrinBadgeCard(configuration(viewModel->userName(), QString(), memberCardWidth, viewModel->accountCreated()),
                                this);
    m_card->setObjectName(QStringLiteral("badgeCard"));
    column->addStretch(1);

    auto* bar = new BadgeBar;
    bar->setObjectName(QStringLiteral("badgeBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(4);
    auto* symbol = new QLabel;
    symbol->setPixmap(Icons::symbol(QStringLiteral("person.text.rectangle.fill"), NamedColors::accentColor()).pixmap(32, 32));
    row->addWidget(symbol);
    row->addSpacing(4);
    auto* lines = new QVBoxLayout;
    lines->addWidget(OnboardingLabels::body(QStringLiteral("Here’s your badge."), bodyFontSize + 1, QFont::Bold));
    auto* second = OnboardingLabels::body(QStringLiteral("It goes everywhere you speak."), bodyFontSize - 1);
    QPalette grey = second->palette();
    grey.setColor(QPalette::WindowText, NamedColors::gray());
    second->setPalette(grey);
    lines->addWidget(second);
    row->addLayout(lines, 1);
    row->addSpacing(6);
    m_share = iconButton(QStringLiteral("square.and.arrow.up"), QStringLiteral("Share"), ButtonStyles::Kind::bordered,
                         std::nullopt);
    m_share->setObjectName(QStringLiteral("badgeShareButton"));
    connect(m_share, &QPushButton::clicked, this, [] { qCDebug(logOnboarding).noquote() << QStringLiteral("Share"); });
    row->addWidget(m_share);
    m_continue = iconButton(QStringLiteral("arrow.right"), QStringLiteral("Continue"), ButtonStyles::Kind::borderedProminent,
                            NamedColors::accentColor());
    m_continue->setObjectName(QStringLiteral("badgeContinueButton"));
    connect(m_continue, &QPushButton::clicked, this, [this] { continuePressed(); });
    row->addWidget(m_continue);
    // The step's main action takes the keys, Share before it in the Tab order as it shows.
    setFocusProxy(m_continue);
    column->addWidget(bar);
    m_bar = bar;

    connect(viewModel, &OnboardingViewModel::userNameChanged, this, &MembershipBadgeView::rebuildCard);
    connect(viewModel, &OnboardingViewModel::accountCreatedChanged, this, &MembershipBadgeView::rebuildCard);
}

void MembershipBadgeView::rebuildCard()
{
    // A title from the list each time (none from an empty list).
    const QString title = m_titles.isEmpty() ? QString() : m_titles.at(m_random(int(m_titles.size())));
    m_card->setConfiguration(configuration(m_viewModel->userName(), title, m_cardWidth, m_viewModel->accountCreated()));
    placeCard();
}

void MembershipBadgeView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    rebuildCard();
    // Fresh when Continue is pressed; the outcome only lands in the shared reminders.
    ErrorBoundary::spawn(this, QStringLiteral("Reminder status"), [] { return RemindersManager::shared().fetchStatus(); });
}

void MembershipBadgeView::continuePressed()
{
    if (RemindersManager::shared().needsReminder())
        m_viewModel->advance();
    else if (m_onComplete)
        m_onComplete();
}

void MembershipBadgeView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeCard();
}

void MembershipBadgeView::placeCard()
{
    // The card itself ends 8 above the bar; its shadow may pass under it. It lies 120 below the
    // top where the window has the room and nearer the top where it has less. A window cut
    // short by a small screen (1024 x 600) has too little even so: there the badge scales down
    // as a whole, card and lanyard, until it ends above the bar. Every length of the badge is
    // in proportion to the two, so its frame's bottom moves in proportion from its least.
    const double bottom = m_bar->geometry().top() - 8;
    const double least = OvrinBadgeCard::frameOf(0, 0).bottom();
    const double full = OvrinBadgeCard::frameOf(m_cardWidth, lanyardHeight).bottom();
    double scale = 1;
    if (full > bottom) {
        // Whole points of width keep the card's edges crisp.
        const double width = std::floor(m_cardWidth * (bottom - least) / (full - least));
        scale = std::max(minimumCardScale, width / m_cardWidth);
    }
    BadgeConfiguration shown = m_card->configuration();
    shown.cardWidth = m_cardWidth * scale;
    shown.lanyardHeight = lanyardHeight * scale;
    m_card->setConfiguration(shown);

    const QSize hint = m_card->sizeHint();
    const int top = std::clamp(int(bottom - m_card->cardFrame().bottom()), 0, int(cardTop));
    m_card->setGeometry((width() - hint.width()) / 2, top, hint.width(), hint.height());
}

void MembershipBadgeView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintOnboardingBackdrop(painter, rect());
}

} // namespace ovrin

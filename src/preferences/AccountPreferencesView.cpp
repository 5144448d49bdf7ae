#include "preferences/AccountPreferencesView.h"

#include "app/WindowService.h"
#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "preferences/SettingRow.h"
#include "theme/Color.h"
#include "theme/SystemFont.h"
#include "ui/ButtonStyles.h"
#include "ui/OvrinBadgeCard.h"

#include <QHBoxLayout>
#include <cmath>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QShowEvent>
#include <QVBoxLayout>

namespace ovrin {

namespace {

constexpr int badgePanelWidth = 280;
constexpr double lanyardHeight = 70;

// The dark stage behind the badge: a radial gradient from its centre to half its size. The
// card is centred on it and its strap runs up off the stage's top: the widget's room for the
// strap and the shadow is taller than the tab, and centring all of it cut the card's foot.
class BadgePanel : public QWidget {
public:
    explicit BadgePanel(OvrinBadgeCard* card) : m_card(card)
    {
        setObjectName(QStringLiteral("badgePanel"));
        setFixedWidth(badgePanelWidth);
        card->setParent(this);
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        const QSize size = m_card->sizeHint();
        const QRectF frame = m_card->cardFrame();
        // On a stage too low for the centred card, its foot stays whole and its strap gives way.
        const double top = std::min(height() / 2.0 - frame.center().y(), height() - minimumFoot - frame.bottom());
        m_card->setGeometry((width() - size.width()) / 2, int(std::lround(top)), size.width(), size.height());
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRectF area = rect();
        // A fraction of 0.5 of the shorter side, as a unit-point gradient would give.
        QRadialGradient gradient(area.center(), 0.5 * std::min(area.width(), area.height()));
        gradient.setColorAt(0, NamedColors::radialCenterDark());
        gradient.setColorAt(1, NamedColors::radialEdgeDark());
        painter.fillRect(area, gradient);
    }

private:
    // Room under the card for the start of its shadow.
    static constexpr int minimumFoot = 8;
    OvrinBadgeCard* m_card;
};

QAbstractButton* rowButton(const QString& title, const QString& symbol, bool prominent)
{
    auto* button = new QPushButton(Icons::symbol(symbol), QString());
    button->setAccessibleName(title);
    button->setToolTip(title);
    button->setIconSize(QSize(16, 16));
    if (prominent)
        ButtonStyles::apply(button, ButtonStyles::Kind::borderedProminent, ButtonStyles::Size::regular, NamedColors::accentColor());
    else
        ButtonStyles::apply(button, ButtonStyles::Kind::bordered);
    return button;
}

// A detail row: the label over a value that wraps (never cut short), and the row's button.
QWidget* detailRow(const QString& label, QLabel* value, QAbstractButton* button)
{
    auto* row = new QWidget;
    auto* title = new QLabel(label);
    title->setFont(SystemFont::font(13, QFont::Medium));
    value->setFont(SystemFont::font(12));
    value->setWordWrap(true);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(title);
    texts->addWidget(value);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 2);
    layout->addLayout(texts, 1);
    layout->addWidget(button, 0, Qt::AlignVCenter);
    return row;
}

// An address or name with break chances after its separators: a line breaks only at a word's
// end, and an address is one long word that must wrap, never be cut.
QString wrappable(QString text)
{
    static const QRegularExpression separators(QStringLiteral("([@._\\-])"));
    return text.replace(separators, QStringLiteral("\\1\u200B"));
}

} // namespace

AccountPreferencesView::AccountPreferencesView(double memberCardWidth, QStringList titles, AccountSource account, QWidget* parent)
    : QWidget(parent)
    , m_cardWidth(memberCardWidth)
    , m_titles(std::move(titles))
    , m_source(std::move(account))
    , m_random(QRandomGenerator::global())
    , m_clock([] { return QDateTime::currentDateTime(); })
{
    setObjectName(QStringLiteral("accountPreferences"));
    m_badge = new OvrinBadgeCard(badgeConfiguration());
    m_badge->setObjectName(QStringLiteral("accountBadge"));

    m_account = new QLabel;
    m_account->setObjectName(QStringLiteral("accountValue"));
    m_authorship = new QLabel;
    m_authorship->setObjectName(QStringLiteral("authorshipValue"));
    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("badgeTitleValue"));
    // The two Edit buttons have no action: nothing here edits the account.
    QAbstractButton* editAccount = rowButton(tr("Edit"), QStringLiteral("ellipsis"), true);
    editAccount->setObjectName(QStringLiteral("editAccountButton"));
    QAbstractButton* editAuthorship = rowButton(tr("Edit"), QStringLiteral("pencil"), true);
    editAuthorship->setObjectName(QStringLiteral("editAuthorshipButton"));
    m_edits = {editAccount, editAuthorship};
    m_shuffle = rowButton(tr("Shuffle"), QStringLiteral("dice"), false);
    m_shuffle->setObjectName(QStringLiteral("shuffleButton"));
    connect(m_shuffle, &QAbstractButton::clicked, this, &AccountPreferencesView::shuffle);
    m_signOut = new QPushButton(tr("Sign Out"));
    m_signOut->setObjectName(QStringLiteral("signOutButton"));
    ButtonStyles::apply(m_signOut, ButtonStyles::Kind::bordered);
    connect(m_signOut, &QPushButton::clicked, this, &AccountPreferencesView::signOut);

    auto* details = new QVBoxLayout;
    details->setContentsMargins(16, 16, 16, 16);
    details->addWidget(detailRow(tr("Account"), m_account, editAccount));
    details->addWidget(SettingRow::divider());
    details->addWidget(detailRow(tr("Document Authorship"), m_authorship, editAuthorship));
    details->addWidget(SettingRow::divider());
    details->addWidget(detailRow(tr("Badge Title"), m_title, m_shuffle));
    details->addStretch(1);
    details->addWidget(m_signOut, 0, Qt::AlignHCenter);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new BadgePanel(m_badge));
    layout->addLayout(details, 1);
    refresh();
}

BadgeConfiguration AccountPreferencesView::badgeConfiguration() const
{
    const std::optional<AuthenticatedUser> user = m_source.currentUser ? m_source.currentUser() : std::nullopt;
    const QDateTime activated = user ? user->createdAt.toLocalTime() : m_clock();
    BadgeConfiguration configuration;
    configuration.name = user ? user->name : QStringLiteral("Presenter");
    configuration.subtitle = m_badgeTitle;
    configuration.activatedDate = QLocale().toString(activated, QString::fromLatin1(datePattern));
    configuration.badgeID = QString::fromLatin1(badgeID);
    configuration.subtitleColor = NamedColors::accentColor();
    configuration.gradientColors = {Color::fromHex(QStringLiteral("FFC400")), NamedColors::accentColor()};
    configuration.lanyardColor = NamedColors::accentColor();
    configuration.cardWidth = m_cardWidth;
    configuration.lanyardHeight = lanyardHeight;
    return configuration;
}

void AccountPreferencesView::refresh()
{
    const std::optional<AuthenticatedUser> user = m_source.currentUser ? m_source.currentUser() : std::nullopt;
    m_account->setText(user ? wrappable(user->email) : QStringLiteral("-"));
    m_authorship->setText(user ? wrappable(user->name) : QStringLiteral("Presenter"));
    m_title->setText(m_badgeTitle);
    m_badge->setConfiguration(badgeConfiguration());
}

void AccountPreferencesView::shuffle()
{
    if (!m_titles.isEmpty())
        m_badgeTitle = m_titles[int(m_random->bounded(quint32(m_titles.size())))];
    refresh();
}

void AccountPreferencesView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A new title each time the tab comes on screen.
    if (!event->spontaneous())
        shuffle();
}

void AccountPreferencesView::signOut()
{
    WindowService::logOutFrom(m_signOut);
}

} // namespace ovrin

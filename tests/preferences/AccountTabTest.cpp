/*
 * Shows the account page for signed-in and signed-out users and checks its values, its badge, and
 * what its buttons do. Each test builds a view through make(), which fixes the clock and the
 * random generator, so that dates and badge titles can be predicted. Calls that would reach the
 * rest of the program are recorded by a fake window service. The last test also takes a snapshot
 * of the page with a long address.
 */
#include "platform/NamedColors.h"
#include "preferences/AccountPreferencesView.h"
#include "ui/BadgeTitles.h"
#include "theme/Color.h"
#include "ui/OvrinBadgeCard.h"

#include "../app/FakeWindowService.h"
#include "PreferencesFixture.h"
#include "support/ShownText.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>

using namespace ovrin;
using namespace ovrin::test;

namespace {

// A value as read, without the break chances added for wrapping.
QString shown(const QLabel* label)
{
    return label->text().remove(QChar(0x200B));
}

class AccountTab : public PreferencesTest {
protected:
    void SetUp() override
    {
        PreferencesTest::SetUp();
        // Sets the locale for the whole process, so that text which depends on it does not vary
        // with the machine; TearDown() puts the system's locale back.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::system());
        PreferencesTest::TearDown();
    }
    std::unique_ptr<AccountPreferencesView> make(AccountSource source)
    {
        auto view = std::make_unique<AccountPreferencesView>(220, ovrinTitles, std::move(source));
        // The generator belongs to the fixture, so views made in the same test draw from one
        // continuing sequence, and it outlives them.
        view->setRandomGenerator(&random);
        // This date appears on the badge when there is no user to take an activation date from.
        view->setClock([] { return QDateTime(QDate(2026, 12, 13), QTime(9, 30)); });
        view->resize(600, 420);
        return view;
    }
    QRandomGenerator random{42};
};

// A name or an address is shown as written, never read as markup.
TEST_F(AccountTab, NamesThatLookLikeMarkupAreShownAsWritten)
{
    // The second name opens a comment that is never closed; read as markup, its text could vanish
    // altogether.
    for (const QString& name : {QStringLiteral("<b>Ada</b> & Co"), QStringLiteral("<!-- x")}) {
        auto view = make(signedIn(user(QStringLiteral("<i>ada</i>@example.com"), name)));
        view->refresh();
        view->show();
        EXPECT_EQ(shownText(view->authorshipValue()).remove(QChar(0x200B)), name);
        EXPECT_EQ(shownText(view->accountValue()).remove(QChar(0x200B)), "<i>ada</i>@example.com");
    }
}

TEST_F(AccountTab, ValuesWithAndWithoutAUser)
{
    auto view = make(signedIn(user("ada@example.com")));
    view->refresh();
    EXPECT_EQ(shown(view->accountValue()), "ada@example.com");
    EXPECT_EQ(shown(view->authorshipValue()), "Ada Lovelace");
    // Held by value, so it stays usable when view is replaced further down.
    BadgeConfiguration badge = view->badgeConfiguration();
    EXPECT_EQ(badge.name, "Ada Lovelace");
    EXPECT_EQ(badge.activatedDate, "07 Mar 2025");
    EXPECT_EQ(badge.badgeID, "#OVRN-0000-0001");
    EXPECT_EQ(badge.subtitleColor, NamedColors::accentColor());
    EXPECT_EQ(badge.gradientColors, (QList<QColor>{Color::fromHex("FFC400"), NamedColors::accentColor()}));
    EXPECT_EQ(badge.lanyardColor, NamedColors::accentColor());
    EXPECT_EQ(badge.cardWidth, 220);
    EXPECT_EQ(badge.lanyardHeight, 70);
    EXPECT_EQ(view->badge()->configuration(), badge);

    // A cached record of an earlier sign-in is shown too.
    view = make(signedOut(user("grace@example.com", "Grace")));
    view->refresh();
    EXPECT_EQ(shown(view->accountValue()), "grace@example.com");

    view = make(signedOut());
    view->refresh();
    EXPECT_EQ(shown(view->accountValue()), "-");
    EXPECT_EQ(shown(view->authorshipValue()), "Presenter");
    badge = view->badgeConfiguration();
    EXPECT_EQ(badge.name, "Presenter");
    // Without a user the date comes from the fixed clock, while the badge ID is the same as for
    // the user above.
    EXPECT_EQ(badge.activatedDate, "13 Dec 2026");
    EXPECT_EQ(badge.badgeID, "#OVRN-0000-0001");
}

TEST_F(AccountTab, ATitleOnEachAppearanceAndByShuffle)
{
    const QStringList titles = ovrinTitles;
    ASSERT_EQ(titles.size(), 12);
    EXPECT_EQ(titles.first(), "Narrative Architect");
    EXPECT_EQ(titles.last(), "Purpose Curator");
    // The same seed gives the titles the view must show, in order.
    QRandomGenerator expected(42);
    // Repeats the view's own draw on a second generator with the same seed. It has to be called
    // once for every title the view draws, or the two sequences drift apart.
    auto next = [&] { return titles[int(expected.bounded(quint32(titles.size())))]; };

    const auto view = make(signedOut());
    // No title is drawn until the view is first shown.
    EXPECT_EQ(view->badgeTitle(), "");
    for (int appearance = 0; appearance < 3; ++appearance) {
        view->show();
        const QString title = next();
        EXPECT_EQ(view->badgeTitle(), title) << appearance;
        EXPECT_EQ(view->badgeTitleValue()->text(), title);
        EXPECT_EQ(view->badge()->configuration().subtitle, title);
        view->hide();
    }
    view->show();
    // Showing the view has drawn a title of its own. This call skips it, or every title expected
    // below would be one behind.
    next();
    for (int press = 0; press < 5; ++press) {
        view->shuffleButton()->click();
        const QString title = next();
        EXPECT_EQ(view->badgeTitle(), title) << press;
        EXPECT_TRUE(titles.contains(view->badgeTitle()));
    }
}

TEST_F(AccountTab, EditDoesNothingAndSignOutActsOnce)
{
    FakeWindowService windows;
    const auto view = make(signedIn(user("ada@example.com")));
    view->show();
    const BadgeConfiguration before = view->badgeConfiguration();
    ASSERT_EQ(view->editButtons().size(), 2);
    for (QAbstractButton* edit : view->editButtons()) {
        EXPECT_EQ(edit->accessibleName(), "Edit");
        edit->click();
    }
    QApplication::processEvents();
    // Neither Edit button may change the badge or reach the window service.
    EXPECT_EQ(view->badgeConfiguration(), before);
    EXPECT_TRUE(windows.calls.isEmpty());
    view->signOutButton()->click();
    // The first click disables the button, and click() does nothing on a disabled button, so only
    // one "logOut" is recorded.
    view->signOutButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(windows.calls, QStringList{"logOut"});
    EXPECT_FALSE(view->signOutButton()->isEnabled());

    // Cancelled at the question about unsaved changes, or not finished by the keyring: still
    // signed in, Sign Out usable again, and the keys back on it when it was chosen by them.
    windows.logOutGoesOn = false;
    const auto again = make(signedIn(user("ada@example.com", "Ada")));
    again->show();
    // hasFocus() is true only in the active window, so the window must be active before the focus
    // is set and checked.
    QApplication::setActiveWindow(again.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(again.get()));
    again->signOutButton()->setFocus();
    QTest::keyClick(again->signOutButton(), Qt::Key_Space);
    QApplication::processEvents();
    // The list still holds the call from the first view, so two entries mean one new one.
    EXPECT_EQ(windows.calls, QStringList({"logOut", "logOut"}));
    EXPECT_TRUE(again->signOutButton()->isEnabled());
    // A widget that is disabled loses the focus, so enabling the button again is not enough; the
    // focus has to be given back.
    EXPECT_TRUE(again->signOutButton()->hasFocus());
}

TEST_F(AccountTab, ALongAddressWraps)
{
    const QString address = "a.very.long.address.of.someone.who.likes.long.names@an-exceedingly-long-domain-name.example.com";
    const auto view = make(signedIn(user(address, "Ada Augusta King, Countess of Lovelace, née Byron")));
    // A fixed size keeps the page from growing to fit the address, which forces the label to wrap.
    view->setFixedSize(600, 420);
    view->show();
    QApplication::processEvents();
    EXPECT_EQ(shown(view->accountValue()), address);
    // More than one and a half line heights can only be reached with a second line, whatever small
    // margins the label has.
    EXPECT_GT(view->accountValue()->height(), view->accountValue()->fontMetrics().height() * 1.5);
    EXPECT_LE(view->accountValue()->geometry().right(), view->width());
    snapshot(view.get(), "preferences-account");
}

} // namespace

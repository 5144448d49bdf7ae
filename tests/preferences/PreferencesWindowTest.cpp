/*
 * Opens the settings view on a test's own store, updater and account, works its tabs and buttons,
 * and checks what is shown, stored, opened or asked. The fixture class holds the state that views
 * share: the updater and the stored tab number, so a change made through one view or through
 * Preferences reaches the others. The account given on opening decides whether a sixth tab is
 * present. A tab's number serves both as its index in the bar and as the stored value, so the
 * order of the tabs matters. Prompts are answered by scripted objects, which must be installed
 * before the click that asks.
 */
#include "app/LaunchScreens.h"
#include "app/SettingsWindow.h"
#include "platform/Defaults.h"
#include "platform/MakerLinks.h"
#include "platform/Preferences.h"
#include "platform/StoredInt.h"
#include "platform/Updater.h"
#include "preferences/DebugPreferencesView.h"
#include "preferences/FeedbackMail.h"
#include "preferences/GeneralPreferencesView.h"
#include "preferences/PreferencesView.h"
#include "ui/OvrinBadgeCard.h"
#include "ui/ToggleSwitch.h"

#include "../app/FakeWindowService.h"
#include "PreferencesFixture.h"
#include "support/Snapshot.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace ovrin;
using namespace ovrin::test;

namespace {

// An updater whose can-check state the test sets, counting the checks it is asked for.
class FakeUpdater : public Updater {
public:
    void checkForUpdates() override { ++checks; }
    // Goes through the base class's own setter, so that a view already open can hear of the
    // change: one test allows checks after opening and expects the button to become enabled.
    void allowChecks(bool allowed) { setCanCheckForUpdates(allowed); }
    int checks = 0;
};

// Views are built on references to the updater and the stored tab, so both are members here and
// outlive the views, which the tests hold as locals or temporaries.
class PreferencesWindow : public PreferencesTest {
protected:
    // Shows the view and runs the pending events before handing it over, so that sizes and
    // positions are settled when a test reads them. The caller owns the view, and its end closes
    // it.
    std::unique_ptr<PreferencesView> open(AccountSource source)
    {
        auto view = std::make_unique<PreferencesView>(updater, selectedTab, std::move(source));
        view->show();
        QApplication::processEvents();
        return view;
    }
    // The texts are copied out in bar order, so the list stays good when the view was a temporary,
    // as in labels(*open(signedOut())).
    QStringList labels(const PreferencesView& view) const
    {
        QStringList texts;
        for (int i = 0; i < view.tabs()->count(); ++i)
            texts << view.tabs()->tabText(i);
        return texts;
    }
    // Searches by type through the whole view, so the page need not be the selected one. Gives
    // null where there is no such page; callers check that before using it.
    template <class Tab>
    Tab* tab(const PreferencesView& view) const
    {
        return view.findChild<Tab*>();
    }

    FakeUpdater updater;
    // Falls back to 0, the General tab, while the key is absent. It lies over the test's own
    // store, the one the checks read directly.
    StoredInt selectedTab{QString::fromLatin1(Preferences::preferencesSelectedTabKey), 0, defaults.store()};
    // The Debug tab's statistics load from here.
    StatsBackend stats;
    const QString maintainer = QString::fromLatin1(MakerLinks::maintainerAddress);
};

// In bar order: the position is the tab's number, so Account is 4 and Debug, when added, is 5.
const QStringList fiveTabs{"General", "Editor", "The Director", "Feedback", "Account"};

TEST_F(PreferencesWindow, TheDebugTabOnlyForTheSignedInMaintainer)
{
    EXPECT_EQ(labels(*open(signedOut())), fiveTabs);
    EXPECT_EQ(labels(*open(signedIn(user("ada@example.com")))), fiveTabs);
    // The address must match exactly: other letter case, or a single space after it, leaves the
    // Debug tab out.
    EXPECT_EQ(labels(*open(signedIn(user(maintainer.toUpper())))), fiveTabs);
    EXPECT_EQ(labels(*open(signedIn(user(maintainer + " ")))), fiveTabs);
    // A cached record of an earlier sign-in proves nothing.
    EXPECT_EQ(labels(*open(signedOut(user(maintainer)))), fiveTabs);
    const auto view = open(signedIn(user(maintainer)));
    EXPECT_EQ(labels(*view), fiveTabs + QStringList{"Debug"});
    // Run on the maintainer's view, so the icons of all six tabs are covered.
    for (int i = 0; i < view->tabs()->count(); ++i)
        EXPECT_FALSE(view->tabs()->tabIcon(i).isNull()) << i;
}

TEST_F(PreferencesWindow, TheViewTakesTheSizeOfTheSelectedTab)
{
    // Signed in as the maintainer because the loop below also selects 5, which no other account
    // has.
    const auto view = open(signedIn(user(maintainer)));
    const int barWidth = view->tabs()->tabBar()->sizeHint().width();
    // What the view adds around a page in height, measured on General, the tab shown while nothing
    // is stored. With a page of 300 in a view of 340 it is 40, so a page of 500 must give a view
    // of 540.
    const int chrome = view->height() - PreferencesView::tabSize(PreferencesView::general).height();
    // The width follows the wider of page and tab bar, so the bar has to be taken into account
    // before the rest is called frame: page 500, bar 600 and view 620 leave 20, not 120.
    const int frame = view->width() - std::max(PreferencesView::tabSize(PreferencesView::general).width(), barWidth);
    EXPECT_GT(chrome, 0);
    EXPECT_GE(frame, 0);
    // The tallest tab first, then back to a short one: the view shrinks as well as grows.
    for (const int tag : {4, 0, 1, 2, 3, 5, 2}) {
        view->tabs()->setCurrentIndex(tag);
        QApplication::processEvents();
        const QSize content = PreferencesView::tabSize(PreferencesView::Tab(tag));
        EXPECT_EQ(view->height(), content.height() + chrome) << tag;
        EXPECT_EQ(view->width(), std::max(content.width(), barWidth) + frame) << tag;
        // The content keeps its own size even where the tab bar is wider and stretches the page
        // around it.
        EXPECT_EQ(view->tabs()->currentWidget()->findChild<QWidget*>()->size(), content) << tag;
    }
}

TEST_F(PreferencesWindow, EscapeClosesTheSettingsWindowFromEveryTab)
{
    // Must be set before the window is built, since the window gets its view from this factory.
    // The view comes signed in as the maintainer, so that Debug is among the tabs tried.
    LaunchScreens::setPreferencesView([this](Updater& given, StoredInt& tab) -> QWidget* {
        return new PreferencesView(given, tab, signedIn(user(maintainer)));
    });
    SettingsWindow window(updater);
    // The lambda holds this fixture, so it is taken out again as soon as the window has its view,
    // ahead of the assertion that could end the test early.
    LaunchScreens::setPreferencesView({});
    auto* view = window.findChild<PreferencesView*>();
    ASSERT_TRUE(view);
    for (int tab = 0; tab < view->tabs()->count(); ++tab) {
        SCOPED_TRACE(view->tabs()->tabText(tab).toStdString());
        view->tabs()->setCurrentIndex(tab);
        // Shown anew for each tab, because Escape hid the window in the pass before. The window
        // and its view live on through that, so the pointer stays good.
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // The keys go where Tab takes them, as a person's would.
        QTest::keyClick(&window, Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        // Where nothing has the focus the window itself gets the key, so Escape must work there
        // too.
        QTest::keyClick(focus ? focus : &window, Qt::Key_Escape);
        EXPECT_FALSE(window.isVisible()) << (focus ? focus->metaObject()->className() : "no focus");
    }
}

// Ctrl+Tab and Ctrl+Shift+Tab from a control inside a page take the keys to a control of the
// page they show, never to the page itself (a panel without a name to a screen reader).
TEST_F(PreferencesWindow, CtrlTabFromAControlOfAPageGivesTheKeysToAControlOfTheNext)
{
    const auto view = open(signedIn(user(maintainer)));
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    const QList<QWidget*> general = view->tabs()->currentWidget()->findChildren<QWidget*>();
    // The first visible widget of the opening page that Tab can reach. The policy is tested as a
    // bit, so widgets that also take the focus by click or wheel count.
    const auto control = std::find_if(general.cbegin(), general.cend(),
                                      [](QWidget* w) { return w->isVisible() && (w->focusPolicy() & Qt::TabFocus); });
    ASSERT_NE(control, general.cend());
    (*control)->setFocus(Qt::TabFocusReason);
    using Press = std::pair<Qt::Key, Qt::KeyboardModifiers>;
    // From General the two forward steps lead to Editor and The Director, and the backward one
    // returns to Editor. Qt reports Shift+Tab as Key_Backtab with Shift still held, hence the
    // different key.
    for (const auto& [key, modifiers] : {Press{Qt::Key_Tab, Qt::ControlModifier}, Press{Qt::Key_Tab, Qt::ControlModifier},
                                         Press{Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier}}) {
        // Read again in each round: the key goes to whatever the previous step gave the focus, so
        // a step that lands badly shows up in the next one too.
        QWidget* from = QApplication::focusWidget();
        ASSERT_TRUE(from);
        const int before = view->tabs()->currentIndex();
        QTest::keyClick(from, key, modifiers);
        ASSERT_NE(view->tabs()->currentIndex(), before);
        QWidget* now = QApplication::focusWidget();
        ASSERT_TRUE(now);
        SCOPED_TRACE(view->tabs()->tabText(view->tabs()->currentIndex()).toStdString());
        EXPECT_NE(now, view->tabs()->currentWidget()) << "the keys on the page";
        EXPECT_TRUE(now->focusPolicy() & Qt::TabFocus) << now->metaObject()->className();
        // The tab bar is accepted as well as a control inside the page; a control of a page no
        // longer shown is not.
        EXPECT_TRUE(view->tabs()->currentWidget()->isAncestorOf(now) || now == view->tabs()->tabBar())
            << now->metaObject()->className();
    }
}

// Settings on the Account tab, at scale 1 and in a low window alike: the badge card is whole
// on its stage, its foot and the start of its shadow in view; only the strap runs off the top.
TEST_F(PreferencesWindow, TheAccountTabShowsTheWholeBadgeCard)
{
    const auto view = open(signedIn(user("ada@example.com")));
    view->tabs()->setCurrentIndex(PreferencesView::account);
    QApplication::processEvents();
    auto* badge = view->findChild<OvrinBadgeCard*>("accountBadge");
    ASSERT_NE(badge, nullptr);
    QWidget* stage = badge->parentWidget();
    // The card's frame is in the badge's own coordinates; moved by the badge's position it can be
    // compared with the stage, its parent.
    const QRectF frame = badge->cardFrame().translated(badge->pos());
    EXPECT_TRUE(QRectF(stage->rect()).contains(frame)) << frame.top() << ".." << frame.bottom() << " in " << stage->height();
    // A stage 400 high passes with the card ending at 392 and fails at 393.
    EXPECT_GE(stage->height() - frame.bottom(), 8);
    // Centred on the stage, as the card sits in the onboarding step.
    EXPECT_NEAR(frame.center().y(), stage->height() / 2.0, 1);
    // Halved as a real number with one pixel of leeway: on a stage 401 wide the middle is 200.5,
    // and a card centred on 200 still passes.
    EXPECT_NEAR(frame.center().x(), stage->width() / 2.0, 1);
    snapshot(view.get(), "preferences-account-window");
}

TEST_F(PreferencesWindow, TheSelectedTabIsStoredBothWays)
{
    auto view = open(signedOut());
    EXPECT_EQ(view->selectedTab(), PreferencesView::general);
    // Merely opening the view writes nothing; the key appears once a tab is picked.
    EXPECT_FALSE(defaults.store().contains(Preferences::preferencesSelectedTabKey));
    view->tabs()->setCurrentIndex(PreferencesView::account);
    EXPECT_EQ(Preferences().preferencesSelectedTab(), PreferencesView::account);
    view = open(signedOut());
    EXPECT_EQ(view->selectedTab(), PreferencesView::account);
    // The Help menu's feedback item stores 3 before it opens the window; an open one follows too.
    Preferences().setPreferencesSelectedTab(PreferencesView::feedback);
    // The same view is asked, not a new one: it followed a value written through a separate
    // Preferences object.
    EXPECT_EQ(view->selectedTab(), PreferencesView::feedback);
    EXPECT_EQ(open(signedOut())->selectedTab(), PreferencesView::feedback);

    // A tag of no present tab shows General and stays stored until the user picks one.
    for (const qint64 stored : {5, 9, -1}) {
        // 5 is Debug's number, which a signed-out view lacks; 9 and -1 belong to no tab at all.
        // Falling back to General must not write 0 over them.
        Preferences().setPreferencesSelectedTab(stored);
        view = open(signedOut());
        EXPECT_EQ(view->selectedTab(), PreferencesView::general) << stored;
        EXPECT_EQ(Preferences().preferencesSelectedTab(), stored);
    }
    Preferences().setPreferencesSelectedTab(PreferencesView::debug);
    // The number that fell back to General when signed out opens Debug once the maintainer is
    // signed in, which is why it is kept.
    EXPECT_EQ(open(signedIn(user(maintainer)))->selectedTab(), PreferencesView::debug);
    // Picked in the signed-out view left from the loop: a real choice replaces the stored 5 with
    // Editor's number.
    view->tabs()->setCurrentIndex(PreferencesView::editor);
    EXPECT_EQ(Preferences().preferencesSelectedTab(), PreferencesView::editor);
}

TEST_F(PreferencesWindow, GeneralTogglesUpdatesAndVersions)
{
    // The version belongs to the whole process, so it is kept here and put back at the end for the
    // tests that follow.
    const QString version = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion("2.3.4");
    updater.allowChecks(false);
    const auto view = open(signedOut());
    GeneralPreferencesView* general = tab<GeneralPreferencesView>(*view);
    ASSERT_TRUE(general);
    EXPECT_TRUE(general->hapticsSwitch()->isChecked());
    EXPECT_TRUE(general->soundsSwitch()->isChecked());
    general->hapticsSwitch()->click();
    // Read with true as the fallback, so false proves that the click stored a value; an absent key
    // would read as true.
    EXPECT_FALSE(defaults.store().boolValue(Preferences::hapticsEnabledKey, true));
    general->soundsSwitch()->click();
    EXPECT_FALSE(defaults.store().boolValue(Preferences::soundsEnabledKey, true));
    // The other direction: a value written elsewhere moves the switch of the open page.
    Preferences().setSoundsEnabled(true);
    EXPECT_TRUE(general->soundsSwitch()->isChecked());

    EXPECT_FALSE(general->checkForUpdatesButton()->isEnabled());
    updater.allowChecks(true);
    EXPECT_TRUE(general->checkForUpdatesButton()->isEnabled());
    general->checkForUpdatesButton()->click();
    EXPECT_EQ(updater.checks, 1);

    ASSERT_TRUE(general->appVersionLine());
    EXPECT_EQ(general->appVersionLine()->text().contains("Ovrin App Version: "), true);
    EXPECT_TRUE(general->appVersionLine()->text().contains("2.3.4"));
    EXPECT_TRUE(general->interpreterVersionLine()->text().contains("Ovrin File Interpreter Version: "));
    EXPECT_TRUE(general->interpreterVersionLine()->text().contains("1.2.0"));
    snapshot(view.get(), "preferences-general");

    // Without a version the line is left out.
    QCoreApplication::setApplicationVersion(QString());
    EXPECT_FALSE(tab<GeneralPreferencesView>(*open(signedOut()))->appVersionLine());
    QCoreApplication::setApplicationVersion(version);
}

TEST_F(PreferencesWindow, LegalPagesFromTheMakersSiteOnly)
{
    if (!qEnvironmentVariableIsEmpty("OVRIN_WEBSITE_URL"))
        GTEST_SKIP() << "the site comes from the environment";
    GeneralPreferencesView general(updater);
    {
        // No site: each says that its page is not available.
        ScriptedPrompter answers;
        // Declared after the answers it installs, so it is undone first and the shared prompter
        // does not point at a destroyed object.
        ScopedShared<Prompter> installed(answers);
        general.privacyButton()->click();
        general.termsButton()->click();
        EXPECT_TRUE(opened.isEmpty());
        ASSERT_EQ(answers.asked.size(), 2);
        for (const Alert& alert : answers.asked)
            EXPECT_EQ(alert.message, "This page isn't available.");
    }
    // Set after the page was built: the same page now opens addresses, so the site is looked up at
    // the click.
    defaults.store().setString(MakerLinks::websiteSettingKey, "https://ovrin.example");
    general.privacyButton()->click();
    general.termsButton()->click();
    EXPECT_EQ(opened, (QList<QUrl>{QUrl("https://ovrin.example/privacy"), QUrl("https://ovrin.example/terms")}));

    // No browser: the person is told, sees the address, and can copy it.
    opens = false;
    // One answer per alert, by button position: 0 copies the address on the first, 1 is OK on the
    // second.
    ScriptedPrompter answers({0, 1});
    ScopedShared<Prompter> installed(answers);
    QGuiApplication::clipboard()->clear();
    general.privacyButton()->click();
    general.termsButton()->click();
    // Waited for rather than read at once, so the alerts may come after the clicks have returned.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.asked.size() == 2; }, 5000));
    for (const Alert& alert : answers.asked) {
        EXPECT_EQ(alert.window, &general);
        EXPECT_EQ(alert.message, "The address couldn't be opened.");
        EXPECT_EQ(alert.buttons, (QStringList{"Copy Address", "OK"}));
    }
    EXPECT_EQ(answers.asked[0].detailedText, "https://ovrin.example/privacy");
    EXPECT_EQ(answers.asked[1].detailedText, "https://ovrin.example/terms");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "https://ovrin.example/privacy") << "copied on the first, not the second";
}

TEST_F(PreferencesWindow, ContactUsMailLinks)
{
    const QString problem =
        "mailto:" + QString::fromLatin1(MakerLinks::feedbackAddress)
        + "?subject=Bug%20Report%20-%20macOS&body=Please%20describe%20here%20the%20bug%20you%20encountered%20in%20detail%20and%20"
          "attach%20any%20screenshots%2Fscreen%20recording%20to%20help%20us%20trace%20it.";
    const QString suggestion =
        "mailto:" + QString::fromLatin1(MakerLinks::feedbackAddress)
        + "?subject=Feature%20Request%20-%20macOS&body=Please%20describe%20here%20the%20feature%2Fupdate%20you%20have%20in%20mind%2C%20"
          "we%27ll%20reach%20out%20if%20we%20need%20more%20details.";
    // The button picked and the mails it must open: 0 the bug report, 1 the feature request, 2
    // Cancel and so none.
    const struct {
        int answer;
        QStringList opened;
    } cases[] = {{0, {problem}}, {1, {suggestion}}, {2, {}}};
    for (const auto& c : cases) {
        // The list gathers across cases; without this the second case would still hold the first
        // one's mail.
        opened.clear();
        ScriptedPrompter answers({c.answer});
        ScopedShared<Prompter> installed(answers);
        GeneralPreferencesView general(updater);
        general.contactButton()->click();
        QApplication::processEvents();
        ASSERT_EQ(answers.asked.size(), 1);
        EXPECT_EQ(answers.asked[0].message, "Contact Us");
        EXPECT_EQ(answers.asked[0].informativeText,
                  "Choose how we can help. Please make sure to first check the Feedback section to see if it was already "
                  "reported and its status.");
        EXPECT_EQ(answers.asked[0].buttons, (QStringList{"I have a problem", "I have a suggestion", "Cancel"}));
        QStringList urls;
        // Compared in encoded form, so that escapes such as %2F and %27 must be exactly as
        // expected; a decoded text would hide a difference.
        for (const QUrl& url : opened)
            urls << QString::fromUtf8(url.toEncoded());
        EXPECT_EQ(urls, c.opened) << c.answer;
    }

    // No mail program took it: the address to write to instead.
    opens = false;
    ScriptedPrompter answers({0});
    ScopedShared<Prompter> installed(answers);
    GeneralPreferencesView general(updater);
    general.contactButton()->click();
    QApplication::processEvents();
    // The choice of help and then the error: the second alert comes from the failed opening of the
    // mail.
    ASSERT_EQ(answers.asked.size(), 2);
    EXPECT_EQ(answers.asked[1].message, "Mail Error");
    EXPECT_EQ(answers.asked[1].informativeText,
              "It seems we encountered an error directing you to your mail client. You can still send your feedback at "
                  + QString::fromLatin1(MakerLinks::feedbackAddress));
    EXPECT_EQ(answers.asked[1].buttons, (QStringList{"Copy Address", "OK"}));
    EXPECT_EQ(answers.asked[1].detailedText, QString::fromLatin1(MakerLinks::feedbackAddress));
    for (const Alert& alert : answers.asked)
        EXPECT_EQ(alert.window, &general) << "above the settings window: " << alert.message.toStdString();
}

TEST_F(PreferencesWindow, DebugResetsAndASingleLogOut)
{
    FakeWindowService windows;
    const auto view = open(signedIn(user(maintainer)));
    DebugPreferencesView* debug = tab<DebugPreferencesView>(*view);
    ASSERT_TRUE(debug);
    // Set to true beforehand, so that a reset has something to change.
    defaults.store().setBool("app.ovrin.hasSeenStartupAnimation", true);
    defaults.store().setBool("app.ovrin.shownArcTutorialKey", true);
    defaults.store().setBool("app.ovrin.shownSlidesTutorialKey", true);
    debug->resetWelcomeButton()->click();
    // A reset stores false and keeps the key. The value is read with true as the fallback, so a
    // removed key would fail here too.
    EXPECT_TRUE(defaults.store().contains("app.ovrin.hasSeenStartupAnimation"));
    EXPECT_FALSE(defaults.store().boolValue("app.ovrin.hasSeenStartupAnimation", true));
    // The welcome reset leaves the tutorials' flags alone; they have their own button.
    EXPECT_TRUE(defaults.store().boolValue("app.ovrin.shownArcTutorialKey"));
    debug->resetTutorialsButton()->click();
    for (const char* key : {"app.ovrin.shownArcTutorialKey", "app.ovrin.shownSlidesTutorialKey"}) {
        EXPECT_TRUE(defaults.store().contains(key)) << key;
        EXPECT_FALSE(defaults.store().boolValue(key, true)) << key;
    }
    debug->logOutButton()->click();
    // Clicked again before events are processed, so the second click must already have no effect
    // by then; one call is recorded and the button ends up disabled.
    debug->logOutButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(windows.calls, QStringList{"logOut"});
    EXPECT_FALSE(debug->logOutButton()->isEnabled());
}

} // namespace

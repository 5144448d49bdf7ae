/*
 * Runs the onboarding step views against a fake account and checks what a person would see and
 * what leaves the application: button texts and enabling, keyboard focus, alerts, opened pages,
 * requests and changes of step. The fixture builds one view model over the fake account, and the
 * views a test creates act on that model, so effects are read back from the model, the account's
 * recorded calls, the scripted prompter or the list of opened addresses. Two tests use a whole
 * flow with its own account instead, and one talks to a local backend to read the dates sent.
 * Asynchronous results are awaited or polled for before they are checked.
 */
#include "FakeOnboardingAccount.h"
#include "backend/APIClient.h"
#include "backend/RemindersManager.h"
#include "localbackend/LocalBackend.h"
#include "onboarding/FillEmailView.h"
#include "onboarding/FillNameView.h"
#include "onboarding/MembershipBadgeView.h"
#include "onboarding/OnboardingFlow.h"
#include "onboarding/StageView.h"
#include "onboarding/UpcomingPresentationView.h"
#include "onboarding/VerifyEmailView.h"
#include "onboarding/WelcomeView.h"
#include "platform/MakerLinks.h"
#include "platform/UrlOpener.h"
#include "support/Await.h"
#include "support/CapturedOutput.h"
#include "support/ScriptedPrompter.h"
#include "support/TestEnvironment.h"
#include "support/UiTest.h"
#include "ui/BadgeTitles.h"
#include "ui/OTPField.h"
#include "ui/OvrinBadgeCard.h"
#include "ui/SegmentedControl.h"
#include "ui/SelectorView.h"
#include "ui/SingleLineTextField.h"

#include <QDateEdit>
#include <QLabel>
#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace ovrin;
using Step = OnboardingStep;

namespace {

// The steps on a fake account, alerts answered from a script, addresses recorded, and a
// reminders manager with no sign-in (its requests fail) unless a test gives it the stand-in.
class OnboardingStepsTest : public test::UiTest {
protected:
    // Members are built in the order they are declared, not in the order listed here, so token
    // exists before the manager whose lambda reads it. The lambda looks at token when it is
    // called, so a test may sign in by assigning it later.
    OnboardingStepsTest()
        : sharedPrompter(prompter)
        , client(QStringLiteral("https://127.0.0.1:9"))
        , reminders(client, [this] { return token; })
        , sharedReminders(reminders)
    {
        // The plain pointer is taken before ownership moves to the model. It lets a test set
        // delays and failures and read the calls, and it is good for as long as the model lives.
        auto owned = std::make_unique<test::FakeOnboardingAccount>();
        account = owned.get();
        model = std::make_unique<OnboardingViewModel>(std::move(owned));
        // Stands in for opening a browser: the address is recorded and reported as handled. The
        // handler holds this, so it must not outlive the fixture.
        UrlOpener::setHandlerForTesting([this](const QUrl& url) {
            opened.append(url);
            return true;
        });
    }
    // Clears the handler while opened still exists, since a destructor's body runs before the
    // members are destroyed. Otherwise a later test could append to a list that is gone.
    ~OnboardingStepsTest() override { UrlOpener::setHandlerForTesting({}); }

    // Shows a view at the size the pixel expectations are worked out for. At 800 wide the stage is
    // 764 and the card 611.2; a different size would change those numbers.
    template <class View>
    static void showAt800(View& view)
    {
        view.resize(800, 600);
        view.show();
    }

    // Types a text as the user would, replacing what the field holds.
    static void type(QLineEdit* edit, const QString& text)
    {
        // Selecting all and pressing Backspace empties the field through key events, so the view
        // reacts as it does to a person. A field that is already empty is left as it is.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        // The character travels as the event's text with an unknown key, so characters with no key
        // code of their own, such as Arabic-Indic digits, arrive too. The field passes through
        // each prefix of the text on the way.
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }

    // Hands back the plain text, so callers compare with "Save & remind me" while the button
    // itself holds "Save && remind me". A difference between the two is recorded as a failure, but
    // the text is still returned.
    static QString stageText(StageView* stage)
    {
        // What the button shows, its "&" doubled so that it is not a mnemonic.
        EXPECT_EQ(stage->primaryButton()->text(), QString(stage->buttonText()).replace(QStringLiteral("&"), QStringLiteral("&&")));
        return stage->buttonText();
    }
    static bool stageEnabled(StageView* stage) { return stage->primaryButton()->isEnabled(); }

    // Declared first, so it is set up before the other members and torn down after them.
    test::ScopedDefaults defaults;
    // Answers alerts without showing a box and keeps what was asked, in order, in asked.
    test::ScriptedPrompter prompter;
    ScopedShared<Prompter> sharedPrompter;
    APIClient client;
    // Empty means signed out. The managers read it through a lambda, so a value set in the middle
    // of a test counts from the next time they ask.
    std::optional<QString> token;
    RemindersManager reminders;
    ScopedShared<RemindersManager> sharedReminders;
    // Owned by model, not by the fixture; it must not be deleted here or used once model is gone.
    test::FakeOnboardingAccount* account;
    std::unique_ptr<OnboardingViewModel> model;
    QList<QUrl> opened;
};

} // namespace

// Pins the layout arithmetic without a window. The expected numbers follow one pattern: the width
// less 36, kept between 0 and 800, with a card of four fifths of that. So 400 gives 364 and 291.2,
// 1200 is capped at 800 and 640, and 20 gives 0 instead of a negative width.
TEST_F(OnboardingStepsTest, StageGeometryFollowsTheWidth)
{
    struct Case {
        double width;
        double stage;
        double card;
    };
    for (const Case& c : QList<Case>{{800, 764, 611.2}, {836, 800, 640}, {1200, 800, 640}, {400, 364, 291.2}, {20, 0, 0}}) {
        SCOPED_TRACE(c.width);
        const auto g = StageView::Geometry::of(c.width);
        EXPECT_DOUBLE_EQ(g.stageWidth, c.stage);
        EXPECT_DOUBLE_EQ(g.cardWidth, c.card);
        // The floor is a seventh of the stage, and the buttons stand 42 above it, so both shrink
        // with the window.
        EXPECT_DOUBLE_EQ(g.floorHeight, c.stage / 7);
        EXPECT_DOUBLE_EQ(g.buttonsBottom, 42 + c.stage / 7);
    }
    // The same rule as round numbers for the size the view tests use: 764 / 7 is about 109.1, and
    // 42 more makes 151.1.
    EXPECT_NEAR(StageView::Geometry::of(800).floorHeight, 109.1, 0.05);
    EXPECT_NEAR(StageView::Geometry::of(800).buttonsBottom, 151.1, 0.05);
}

// Checks the real widgets against the computed geometry, first with a lone wide button and then
// with a pair. Whole pixels cannot hold values such as 611.2, hence the tolerance of one.
TEST_F(OnboardingStepsTest, OneOrTwoButtonsAndDisablingBoth)
{
    StageView::Setup one;
    one.buttonText = QStringLiteral("Start");
    StageView single(one, new QLabel(QStringLiteral("content")));
    showAt800(single);
    EXPECT_EQ(single.secondaryButton(), nullptr);
    EXPECT_EQ(single.primaryButton()->width(), 270);
    EXPECT_NEAR(single.card()->width(), 611, 1);
    // QRect::bottom() is the last row inside the rectangle, so one more is taken off to get the
    // free space below the button in a view 600 high.
    EXPECT_NEAR(600 - single.primaryButton()->geometry().bottom() - 1, 151.1, 1);

    StageView::Setup two = one;
    two.hasSecondaryButton = true;
    two.secondaryButtonText = QStringLiteral("Just exploring");
    // One flag is expected to disable both buttons. The upcoming step differs while it is
    // scheduling: there the secondary button stays usable.
    two.buttonDisabled = true;
    StageView pair(two, new QLabel(QStringLiteral("content")));
    showAt800(pair);
    ASSERT_NE(pair.secondaryButton(), nullptr);
    EXPECT_EQ(pair.primaryButton()->width(), 180);
    // right() is the last column inside the button, so subtracting one more gives the true gap
    // between the two.
    EXPECT_EQ(pair.secondaryButton()->x() - pair.primaryButton()->geometry().right() - 1, 12);
    EXPECT_FALSE(pair.primaryButton()->isEnabled());
    EXPECT_FALSE(pair.secondaryButton()->isEnabled());
}

// The step is compared straight after the click, so the change from welcome to email has to happen
// within the click and not later from the event loop.
TEST_F(OnboardingStepsTest, WelcomeStartsTheFlow)
{
    WelcomeView view(model.get(), 15);
    showAt800(view);
    EXPECT_EQ(stageText(view.stage()), QStringLiteral("Start"));
    EXPECT_EQ(view.stage()->secondaryButton(), nullptr);
    view.stage()->primaryButton()->click();
    EXPECT_EQ(model->currentStep(), Step::email);
}

// Uses a whole flow, because focus has to move when the flow swaps one step's view for the next.
TEST_F(OnboardingStepsTest, EachStepsFirstControlTakesTheFirstKeys)
{
    OnboardingFlow flow({}, std::make_unique<test::FakeOnboardingAccount>());
    flow.resize(800, 600);
    flow.show();
    // Without an active window QApplication::focusWidget() is null and the checks below would have
    // nothing to look at.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&flow));
    // Start with the keyboard, then an e-mail typed at once lands in the field.
    auto* welcome = qobject_cast<WelcomeView*>(flow.stepView());
    ASSERT_TRUE(welcome);
    // These are assertions that stop the test, since the keys that follow go to whichever widget
    // has the focus.
    ASSERT_EQ(QApplication::focusWidget(), welcome->stage()->primaryButton());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_EQ(flow.viewModel()->currentStep(), Step::email);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ada@example.com"));
    EXPECT_EQ(flow.viewModel()->email(), QStringLiteral("ada@example.com"));

    // Accepts focus on the control or on something inside it, because a composed field may hand
    // the keys to an inner line edit. A null control counts as not focused.
    const auto focusIn = [](const QWidget* control) {
        return control && (QApplication::focusWidget() == control || control->isAncestorOf(QApplication::focusWidget()));
    };
    // The view is asked for again after each change of step, since another step means a view of
    // another type. The pointer from the previous step must not be reused.
    flow.viewModel()->setCurrentStep(Step::code);
    EXPECT_TRUE(focusIn(qobject_cast<VerifyEmailView*>(flow.stepView())->codeField()));
    flow.viewModel()->setCurrentStep(Step::name);
    EXPECT_TRUE(focusIn(qobject_cast<FillNameView*>(flow.stepView())->nameField()));
    // The badge's main action, Continue, rather than Share before it.
    flow.viewModel()->setCurrentStep(Step::badge);
    EXPECT_EQ(QApplication::focusWidget(), qobject_cast<MembershipBadgeView*>(flow.stepView())->continueButton());
    flow.viewModel()->setCurrentStep(Step::upcoming);
    EXPECT_TRUE(focusIn(qobject_cast<UpcomingPresentationView*>(flow.stepView())->modePicker())) << "its first question";
}

// The talk's date is one stop on the Tab road: Tab and Shift+Tab leave it in one press from
// whichever of its parts the keys are on, and the arrows move between its parts, each chosen
// whole, so that a digit typed replaces it.
TEST_F(OnboardingStepsTest, TabLeavesTheDateInOnePressAndTheArrowsMoveBetweenItsParts)
{
    UpcomingPresentationView view(model.get(), {});
    showAt800(view);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    QDateEdit* date = view.datePicker();
    ASSERT_TRUE(date->isVisible());
    // The loops below run over the parts by index and the arrow checks name indexes 0 to 2, so a
    // date with another number of parts would make them meaningless.
    ASSERT_EQ(date->sectionCount(), 3);
    const auto focusIn = [](const QWidget* control) {
        return QApplication::focusWidget() == control || control->isAncestorOf(QApplication::focusWidget());
    };
    // The date's neighbours on either side: the topic field comes after it and the mode picker
    // before it. Qt delivers Shift+Tab as its own key, Key_Backtab, with the Shift modifier still
    // set.
    const struct {
        const char* press;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QWidget* to;
    } presses[] = {
        {"Tab", Qt::Key_Tab, Qt::NoModifier, view.topicField()},
        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, view.modePicker()},
    };
    for (const auto& p : presses) {
        for (int part = 0; part < date->sectionCount(); ++part) {
            SCOPED_TRACE(QStringLiteral("%1 from part %2").arg(QLatin1String(p.press)).arg(part).toStdString());
            // Focus is given first and the part chosen second, because a date edit taking focus by
            // Tab picks a part itself and would undo the choice. Both are repeated for each press,
            // as the one before moved the focus away.
            date->setFocus(Qt::TabFocusReason);
            date->setCurrentSectionIndex(part);
            QTest::keyClick(date, p.key, p.modifiers);
            EXPECT_TRUE(focusIn(p.to));
        }
    }

    date->setFocus(Qt::TabFocusReason);
    date->setCurrentSectionIndex(0);
    // Kept for the last check. The index goes from 0 to 1, to 2, stays at 2 and returns to 1, and
    // the date must read the same at the end.
    const QString text = date->text();
    QTest::keyClick(date, Qt::Key_Right);
    EXPECT_EQ(date->currentSectionIndex(), 1);
    EXPECT_EQ(date->findChild<QLineEdit*>()->selectedText(), date->sectionText(date->sectionAt(1)));
    QTest::keyClick(date, Qt::Key_Right);
    QTest::keyClick(date, Qt::Key_Right);
    EXPECT_EQ(date->currentSectionIndex(), 2) << "the last part keeps the keys";
    QTest::keyClick(date, Qt::Key_Left);
    EXPECT_EQ(date->currentSectionIndex(), 1);
    EXPECT_TRUE(focusIn(date));
    EXPECT_EQ(date->text(), text) << "the arrows change no part";
}

// Follows the e-mail step from typing to a refused request. The button needs both an "@" and a "."
// somewhere, in either order: "a.b@c" and even "@." pass, while "ada@example" has no dot and
// fails. Real validity is left to the account's answer.
TEST_F(OnboardingStepsTest, EmailStepShapeTestLoadingReturnAndAlert)
{
    model->setCurrentStep(Step::email);
    FillEmailView view(model.get(), 15);
    showAt800(view);
    struct Case {
        QString text;
        bool enabled;
    };
    for (const Case& c : QList<Case>{{QStringLiteral("ada@example"), false},
                                      {QStringLiteral("ada.example.com"), false},
                                      {QStringLiteral("@."), true},
                                      {QStringLiteral("a.b@c"), true},
                                      {QStringLiteral("ada@example.com"), true}}) {
        SCOPED_TRACE(c.text.toStdString());
        type(view.emailField()->lineEdit(), c.text);
        // The model takes the text even when the button stays disabled, so its address can be one
        // that is not ready to send.
        EXPECT_EQ(model->email(), c.text);
        EXPECT_EQ(stageEnabled(view.stage()), c.enabled);
        EXPECT_EQ(stageText(view.stage()), QStringLiteral("Continue"));
    }
    // Return sends nothing.
    QTest::keyClick(view.emailField()->lineEdit(), Qt::Key_Return);
    // Gives anything Return may have queued a chance to run; without it the empty list of calls
    // would prove little.
    QCoreApplication::processEvents();
    EXPECT_TRUE(account->calls.isEmpty());

    // The delay keeps the request under way long enough to see the busy text and the disabled
    // button before the failure arrives.
    account->delay = std::chrono::milliseconds(50);
    account->requestFailure = AuthError::invalidEmail();
    view.stage()->primaryButton()->click();
    EXPECT_EQ(stageText(view.stage()), QStringLiteral("Sending..."));
    EXPECT_FALSE(stageEnabled(view.stage()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompter.asked.isEmpty(); }, 10000));
    EXPECT_EQ(prompter.asked[0].message, QStringLiteral("Email Error"));
    EXPECT_EQ(prompter.asked[0].informativeText, QStringLiteral("Invalid email address."));
    EXPECT_EQ(prompter.asked[0].buttons, QStringList({QStringLiteral("OK")}));
    // The alert must belong to the step's own window, so that it appears over it.
    EXPECT_EQ(prompter.asked[0].window, &view);
    // Once it has been shown, the alert is cleared from the model, and the button is ready for
    // another try with the same address.
    EXPECT_FALSE(model->activeAlert());
    EXPECT_EQ(stageText(view.stage()), QStringLiteral("Continue"));
    EXPECT_TRUE(stageEnabled(view.stage()));
}

// Covers the hover state and where the link leads, without and with a configured site.
TEST_F(OnboardingStepsTest, ThePrivacyLinkHoversAndOpensThePageOfTheConfiguredSite)
{
    FillEmailView view(model.get(), 15);
    showAt800(view);
    QAbstractButton* link = view.policyButton();
    EXPECT_FALSE(view.isPolicyButtonHovered());
    // The events are sent straight to the button, so the result does not depend on where the real
    // mouse pointer is.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(link, &enter);
    EXPECT_TRUE(view.isPolicyButtonHovered());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(link, &leave);
    EXPECT_FALSE(view.isPolicyButtonHovered());

    // No site configured: nothing opens, and the person is told the page is not available.
    qunsetenv("OVRIN_WEBSITE_URL");
    // The environment variable has just been removed, because a value set on the machine running
    // the test could supply a site and open a page here.
    link->click();
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(prompter.asked.size(), 1);
    EXPECT_EQ(prompter.asked[0].message, QStringLiteral("This page isn't available."));
    EXPECT_EQ(prompter.asked[0].window, &view);
    // The setting is changed while the view is showing, and the next click must pick it up. The
    // site's own path "/app" is not kept: the page is "/privacy" at the root of the same host.
    defaults.store().setString(QString::fromLatin1(MakerLinks::websiteSettingKey), QStringLiteral("https://ovrin.example/app"));
    link->click();
    EXPECT_EQ(opened, QList<QUrl>({QUrl(QStringLiteral("https://ovrin.example/privacy"))}));
}

// Takes the code step through entry, resending, a failed resend and both kinds of alert. Later
// parts rely on the address and step set at the start.
TEST_F(OnboardingStepsTest, CodeStepCompletenessResendAndAlerts)
{
    model->setCurrentStep(Step::code);
    model->setEmail(QStringLiteral("ada@example.com"));
    VerifyEmailView view(model.get(), 15);
    showAt800(view);
    struct Case {
        QString typed;
        bool enabled;
    };
    // The last case is six Arabic-Indic digits. They reach the model as typed but do not make a
    // complete code, so a test for any Unicode digit would be too wide here.
    for (const Case& c : QList<Case>{{QStringLiteral("12345"), false},
                                      {QStringLiteral("123456"), true},
                                      {QString::fromUtf8("١٢٣٤٥٦"), false}}) {
        SCOPED_TRACE(c.typed.toStdString());
        type(view.codeField()->lineEdit(), c.typed);
        EXPECT_EQ(model->verificationCode(), c.typed);
        EXPECT_EQ(stageEnabled(view.stage()), c.enabled);
    }
    // The loop ended on a code that leaves the button disabled. A complete one is typed again so
    // that Return is tried when verifying would be possible.
    type(view.codeField()->lineEdit(), QStringLiteral("123456"));
    QTest::keyClick(view.codeField()->lineEdit(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(account->calls.isEmpty()); // nothing verifies by itself

    EXPECT_EQ(VerifyEmailView::resendLabel(45), QStringLiteral("Resend Code (45s)"));
    EXPECT_EQ(VerifyEmailView::resendLabel(1), QStringLiteral("Resend Code (1s)"));
    EXPECT_EQ(VerifyEmailView::resendLabel(0), QStringLiteral("Resend Code"));
    // Starting the cooldown must update the button at once, without waiting for a tick; stopping
    // it frees the button just as directly.
    model->startResendCooldown();
    EXPECT_EQ(view.resendButton()->text(), QStringLiteral("Resend Code (45s)"));
    EXPECT_FALSE(view.resendButton()->isEnabled());
    model->stopResendCooldown();
    EXPECT_TRUE(view.resendButton()->isEnabled());

    // A failed resend still restarts the cooldown, after its alert.
    account->requestFailure = AuthError::rateLimitExceeded();
    view.resendButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->resendCooldown() == 45; }, 10000));
    // Exactly one request, although it failed: there is no silent retry.
    EXPECT_EQ(account->calls, QStringList({QStringLiteral("requestCode ada@example.com")}));
    EXPECT_EQ(prompter.asked.size(), 1);
    EXPECT_EQ(model->currentStep(), Step::code);

    // Alerts with and without the way back; "Change Email" returns with the address kept.
    prompter.asked.clear();
    // The last argument decides whether the alert offers the way back. The list was emptied first,
    // so a size of 1 means this alert and not the one from the resend.
    model->showAlert(QStringLiteral("Connection Error"), QStringLiteral("..."), false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompter.asked.size() == 1; }, 10000));
    EXPECT_EQ(prompter.asked[0].buttons, QStringList({QStringLiteral("OK")}));
    // Answers with index 1, the second button, which is "Change Email". This prompter stands in
    // for the fixture's until the end of the test.
    test::ScriptedPrompter goingBack({1});
    ScopedShared<Prompter> back(goingBack);
    model->showAlert(QStringLiteral("Code Expired"), QStringLiteral("..."), true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->currentStep() == Step::email; }, 10000));
    EXPECT_EQ(goingBack.asked[0].buttons, QStringList({QStringLiteral("Okay"), QStringLiteral("Change Email")}));
    EXPECT_EQ(model->email(), QStringLiteral("ada@example.com"));
    // Going back keeps the address but drops the code, which belonged to the earlier request.
    EXPECT_EQ(model->verificationCode(), QString());
}

// A single space is enough to enable the button, and nothing is trimmed on the way out.
TEST_F(OnboardingStepsTest, NameStepTakesAnyNonEmptyName)
{
    model->setCurrentStep(Step::name);
    FillNameView view(model.get(), 15);
    showAt800(view);
    EXPECT_FALSE(stageEnabled(view.stage()));
    type(view.nameField()->lineEdit(), QStringLiteral(" "));
    EXPECT_TRUE(stageEnabled(view.stage()));
    account->delay = std::chrono::milliseconds(50);
    view.stage()->primaryButton()->click();
    EXPECT_EQ(stageText(view.stage()), QStringLiteral("Creating Account..."));
    EXPECT_FALSE(stageEnabled(view.stage()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->currentStep() == Step::badge; }, 10000));
    // Two spaces follow the word: one separates it from the argument and the other is the name
    // itself.
    EXPECT_EQ(account->calls, QStringList({QStringLiteral("completeProfile  ")}));
}

// The badge says the day the account was made, as the Account tab does: a returning member's
// from the verification, a new member's from the profile just completed, and today's while the
// backend has said nothing.
TEST_F(OnboardingStepsTest, TheBadgeShowsTheDayTheAccountWasMade)
{
    const QString pattern = QStringLiteral("dd MMM yyyy");
    const QString today = QLocale().toString(QDate::currentDate(), pattern);
    const QDateTime longAgo(QDate(2024, 5, 7), QTime(12, 0));
    // Made just now by the backend's clock, which may stand a day from this machine's.
    const QDateTime made = QDateTime::currentDateTimeUtc().addDays(-1);
    // The two expected days come from different sources, so a badge reading the wrong one shows
    // the wrong text. The new member's time is held in UTC and converted, since the badge names
    // the local day.
    const struct {
        const char* what;
        bool returning;
        QString shown;
    } cases[] = {
        {"a returning member", true, QStringLiteral("07 May 2024")},
        {"a new member", false, QLocale().toString(made.toLocalTime(), pattern)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto owned = std::make_unique<test::FakeOnboardingAccount>();
        AuthenticatedUser user;
        user.name = QStringLiteral("Ada");
        user.createdAt = longAgo;
        // The fake is set up completely before it moves into the model. Both dates are filled in
        // for both cases: for the new member the verification also carries the 2024 date, and the
        // profile's date must win.
        owned->verification.isNewUser = !c.returning;
        owned->verification.user = user;
        owned->createdAt = made;
        OnboardingViewModel vm(std::move(owned));
        // Built before the verification, so the card has to follow the model from today's date to
        // the account's while it is already showing.
        MembershipBadgeView view(&vm, [] {}, 15, 250, ovrinTitles);
        showAt800(view);
        EXPECT_EQ(view.card()->configuration().activatedDate, today);
        vm.setCurrentStep(Step::code);
        vm.setVerificationCode(QStringLiteral("123456"));
        test::await(vm.verifyCode());
        // A returning member is on the badge step straight after verifying; a new one gets there
        // by submitting a name.
        if (!c.returning) {
            vm.setUserName(QStringLiteral("Ada"));
            test::await(vm.submitName());
        }
        ASSERT_EQ(vm.currentStep(), Step::badge);
        EXPECT_EQ(view.card()->configuration().activatedDate, c.shown);
    }
}

// Checks the card's defaults, then what Continue does for each reminder status. With no status or
// no reminder it moves on to the upcoming step. With a reminder it stays and calls the completion,
// and if there is no completion to call, nothing happens.
TEST_F(OnboardingStepsTest, TheBadgeShowsTheMemberAndContinuesByTheReminderStatus)
{
    const BadgeConfiguration config = MembershipBadgeView::configuration(QString(), QStringLiteral("Hooksmith"), 250);
    EXPECT_EQ(config.name, QStringLiteral("User Name"));
    EXPECT_EQ(config.badgeID, QStringLiteral("#OVRN-0000-0001"));
    EXPECT_EQ(config.gradientColors.size(), 2);
    EXPECT_EQ(config.gradientColors[0], QColor(255, 196, 0));
    EXPECT_EQ(config.lanyardHeight, 80);
    EXPECT_EQ(ovrinTitles.size(), 12);

    struct Case {
        std::optional<bool> hasReminder; // none: no status fetched
        bool hasOnComplete;
        Step step;
        int completions;
    };
    const QList<Case> cases{
        {std::nullopt, true, Step::upcoming, 0},
        {false, true, Step::upcoming, 0},
        {true, true, Step::badge, 1},
        {true, false, Step::badge, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hasReminder.value_or(-1));
        // The model is shared by the cases, and the first two leave it on the upcoming step, so it
        // is put back each time.
        model->setCurrentStep(Step::badge);
        model->setUserName(QStringLiteral("Ada"));
        if (c.hasReminder) {
            ReminderStatusResponse status;
            status.hasReminder = *c.hasReminder;
            reminders.setStatusResponse(status);
        } else {
            reminders.setStatusResponse(std::nullopt);
        }
        // Both counters are declared before the view because its callbacks hold references to
        // them.
        int completions = 0;
        int draws = 0;
        MembershipBadgeView view(model.get(), c.hasOnComplete ? std::function<void()>([&] { ++completions; }) : nullptr, 15,
                                 250, ovrinTitles, [&](int count) {
                                     EXPECT_EQ(count, 12);
                                     // Replaces the random draw with 0, 1 and so on, which makes
                                     // the title after each showing predictable.
                                     return draws++ % count;
                                 });
        showAt800(view);
        EXPECT_EQ(view.card()->configuration().name, QStringLiteral("Ada"));
        EXPECT_EQ(view.card()->configuration().subtitle, ovrinTitles[0]);
        // Another appearance draws again.
        view.hide();
        view.show();
        EXPECT_EQ(view.card()->configuration().subtitle, ovrinTitles[1]);
        // The fetch at showing finds no sign-in and keeps the status.
        view.continueButton()->click();
        EXPECT_EQ(model->currentStep(), c.step);
        EXPECT_EQ(completions, c.completions);
    }
    // With no titles to choose from the subtitle is empty, and showing the view must not draw from
    // an empty list.
    MembershipBadgeView empty(model.get(), {}, 15, 250, {});
    showAt800(empty);
    EXPECT_EQ(empty.card()->configuration().subtitle, QString());

    // Capturing starts right before the click, so output from the cases above is not counted.
    test::CapturedOutput output;
    empty.shareButton()->click();
    EXPECT_EQ(output.lines(), QStringList({QStringLiteral("Share")}));
}

// The card ends above the bar in every window the step may get: at full size 120 below the top
// where there is room, nearer the top where there is less, and scaled down as a whole, lanyard
// and all, in a window a small screen cuts short (the 1024 x 600 screen leaves it about 550 high).
TEST_F(OnboardingStepsTest, TheBadgeEndsAboveTheBarInEveryHeight)
{
    MembershipBadgeView view(model.get(), {}, 15, 250, ovrinTitles, [](int) { return 0; });
    // Heights run downward on one view, so each size is reached by resizing a card already laid
    // out. Between 600 and 560 the card stops fitting at its full width of 250.
    const struct {
        int height;
        bool fullWidth;
    } cases[] = {{900, true}, {600, true}, {560, false}, {520, false}, {460, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        view.resize(800, c.height);
        view.show();
        // Lets the pending layout finish; otherwise the geometry read below could belong to the
        // previous height.
        QCoreApplication::processEvents();
        const auto* bar = view.findChild<QWidget*>(QStringLiteral("badgeBar"));
        // The frame is given in the card widget's own coordinates and is moved by its position, so
        // it can be compared with the bar in the view's.
        const QRectF card = view.card()->cardFrame().translated(view.card()->pos());
        // At least 8 must stay free above the bar; the half pixel allows for rounding of a scaled
        // card.
        EXPECT_LE(card.bottom(), bar->geometry().top() - 8 + 0.5);
        EXPECT_GE(view.card()->y(), 0);
        EXPECT_LE(view.card()->y(), MembershipBadgeView::cardTop);
        EXPECT_EQ(view.card()->configuration().cardWidth == 250, c.fullWidth);
        // Scaling has a floor at half the full width.
        EXPECT_GE(view.card()->configuration().cardWidth, 125);
        // As a whole: the lanyard with the card.
        EXPECT_DOUBLE_EQ(view.card()->configuration().lanyardHeight / 80, view.card()->configuration().cardWidth / 250);
        EXPECT_NEAR(card.center().x(), view.width() / 2.0, 1);
    }
    test::snapshot(&view, QStringLiteral("onboarding-step-6-badge-short"));
}

// Goes through the refusals in the order a save meets them: an empty topic, one that is too long,
// and last the failed request.
TEST_F(OnboardingStepsTest, UpcomingTalkValidatesTheTopic)
{
    int completions = 0;
    UpcomingPresentationView view(model.get(), [&] { ++completions; });
    showAt800(view);
    EXPECT_EQ(stageText(view.stage()), QStringLiteral("Save & remind me"));
    EXPECT_EQ(view.stage()->secondaryButton()->text(), QStringLiteral("Just exploring"));
    struct Case {
        QString topic;
        QString message;
    };
    // 250 user-perceived characters written with 500 code points pass; 251 do not.
    const QString accented = QString::fromUtf8("e\u0301");
    // The accented case has spaces around it and still counts 251 once they are trimmed. Its
    // letters take two code points each, so counting code points would give 502.
    const QList<Case> cases{
        {QStringLiteral("  \n\t "), QStringLiteral("Please enter a topic for your presentation")},
        {QStringLiteral(" ") + accented.repeated(251) + QStringLiteral(" "), QStringLiteral("Topic must be less than 250 characters")},
        {QStringLiteral("x").repeated(251), QStringLiteral("Topic must be less than 250 characters")},
    };
    for (const Case& c : cases) {
        view.topicField()->lineEdit()->setText(c.topic);
        test::await(view.save());
        EXPECT_TRUE(view.showsValidationError());
        EXPECT_EQ(view.validationMessage(), c.message);
    }
    // Signed out, the reminder cannot be set: the step stays and says so.
    view.topicField()->lineEdit()->setText(QStringLiteral(" ") + accented.repeated(250) + QStringLiteral(" "));
    // The topic is 252 characters with its outer spaces and 250 without. Reaching the scheduling
    // failure shows that it passed, so trimming comes before counting.
    test::await(view.save());
    EXPECT_EQ(view.validationMessage(), QStringLiteral("Failed to schedule reminder. Please try again."));
    EXPECT_EQ(completions, 0);
    // Just exploring completes with any topic.
    view.topicField()->lineEdit()->setText(QString());
    view.stage()->secondaryButton()->click();
    EXPECT_EQ(completions, 1);
}

// Checks the rough dates as a pure function first, then what is really sent, and last that one
// pass through onboarding completes a single time.
TEST_F(OnboardingStepsTest, UpcomingTalkSendsGregorianDaysAndCompletesOnce)
{
    LocalBackend backend;
    backend.setPrintsAccessCodes(false);
    // Needed by sentDate below, which reads the date out of the stored request.
    backend.setKeepsRequestBodies(true);
    ASSERT_NE(backend.start(), 0);
    APIClient standIn(backend.baseURL());
    token = backend.signIn(QStringLiteral("ada@example.com"), QStringLiteral("Ada"));
    // The fixture's manager would also see the new token, but its client does not point at the
    // local backend, so a second manager is installed for this test.
    RemindersManager signedIn(standIn, [this] { return token; });
    ScopedShared<RemindersManager> installed(signedIn);
    // Half an hour before midnight: in a zone west of Greenwich a conversion to UTC would already
    // give 3 March and shift the days expected below.
    const QDateTime fixed(QDate(2026, 3, 2), QTime(23, 30));
    // Searches from the newest request back, so it gives the latest schedule even after several
    // saves. The marker returned when there is none makes a failed comparison easy to read.
    const auto sentDate = [&] {
        const auto requests = backend.requests();
        for (auto it = requests.crbegin(); it != requests.crend(); ++it)
            if (it->path == u"/reminders/schedule")
                return it->jsonBody().value(QStringLiteral("date")).toString();
        return QStringLiteral("<none>");
    };
    struct Case {
        std::optional<QString> option;
        QString date;
    };
    // Counted from 2 March 2026, the options lie 5, 20 and 75 days ahead. An unknown option and no
    // option both give an empty string and not a guess.
    const QList<Case> cases{
        {QStringLiteral("Next week"), QStringLiteral("2026-03-07")},
        {QStringLiteral("Next month"), QStringLiteral("2026-03-22")},
        {QStringLiteral("In a few months"), QStringLiteral("2026-05-16")},
        {QStringLiteral("No idea at all"), QString()},
        {std::nullopt, QString()},
    };
    // A Persian locale writes numbers with its own digits. The dates sent must stay Gregorian with
    // plain digits whatever the person's locale is.
    for (const QLocale& locale : {QLocale(QLocale::English), QLocale(QLocale::Persian, QLocale::Iran)}) {
        QLocale::setDefault(locale);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.option.value_or(QStringLiteral("none")).toStdString());
            EXPECT_EQ(UpcomingPresentationView::roughDate(c.option, fixed.date()), c.date);
        }
    }
    // The default locale belongs to the whole process, so Persian must not remain for the views
    // below or for later tests.
    QLocale::setDefault(QLocale(QLocale::English));

    int completions = 0;
    OnboardingFlow flow([&] { ++completions; }, std::make_unique<test::FakeOnboardingAccount>());
    flow.resize(800, 600);
    flow.show();
    flow.viewModel()->setCurrentStep(Step::upcoming);
    auto* view = qobject_cast<UpcomingPresentationView*>(flow.stepView());
    ASSERT_NE(view, nullptr);
    // Takes its current time from the lambda, which fixes both the earliest day of the picker and
    // the base of the rough dates. It shares the completion counter with the flow.
    UpcomingPresentationView fixedView(model.get(), [&] { ++completions; }, [fixed] { return fixed; });
    showAt800(fixedView);
    EXPECT_EQ(fixedView.datePicker()->minimumDate(), QDate(2026, 3, 2));
    EXPECT_EQ(fixedView.whenLabel()->text(), QStringLiteral("When is it?"));
    fixedView.datePicker()->setDate(QDate(2026, 4, 9));
    // A rough time chosen, then the exact mode again: the picked day goes out.
    fixedView.modePicker()->segment(1)->click();
    EXPECT_EQ(fixedView.whenLabel()->text(), QStringLiteral("When roughly?"));
    EXPECT_TRUE(fixedView.datePicker()->isHidden());
    // Emits the menu's signal directly, as choosing an entry would, without having to open a
    // popup.
    Q_EMIT fixedView.roughTimeMenu()->selectedValueChanged(QStringLiteral("Next week"));
    EXPECT_EQ(fixedView.selectedUnsureOption(), QStringLiteral("Next week"));
    fixedView.modePicker()->segment(0)->click();
    fixedView.topicField()->lineEdit()->setText(QStringLiteral("  Keynote  "));
    test::await(fixedView.save());
    EXPECT_EQ(sentDate(), QStringLiteral("2026-04-09"));
    EXPECT_EQ(completions, 1);
    // The rough choice survived the switch to the exact mode and back, so the save sends 2 March
    // plus 5 days and not the picked 9 April.
    fixedView.modePicker()->segment(1)->click();
    test::await(fixedView.save());
    EXPECT_EQ(sentDate(), QStringLiteral("2026-03-07"));

    // In the flow: Save while scheduling is refused, "Just exploring" still ends onboarding,
    // and the reminder that lands afterwards completes nothing more.
    completions = 0;
    // The reply is held back for 150 ms so that the click on "Just exploring" falls while the
    // reminder is still being set.
    backend.scriptReply({200, R"({"success":true,"message":"ok"})", std::chrono::milliseconds(150),
                         QStringLiteral("/reminders/schedule"), {}});
    view->topicField()->lineEdit()->setText(QStringLiteral("Keynote"));
    view->stage()->primaryButton()->click();
    EXPECT_EQ(stageText(view->stage()), QStringLiteral("Setting Reminder..."));
    EXPECT_FALSE(view->stage()->primaryButton()->isEnabled());
    EXPECT_TRUE(view->stage()->secondaryButton()->isEnabled());
    view->stage()->secondaryButton()->click();
    EXPECT_EQ(completions, 1);
    // The count is checked again once the late reply has arrived, since that is when a second
    // completion would happen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isScheduling(); }, 10000));
    EXPECT_EQ(completions, 1);
}

// Takes a picture of each step in a typical state. The blocks end one view before the next is
// shown, while the model carries its state on from one to the next.
TEST_F(OnboardingStepsTest, PicturesOfEveryStep)
{
    // Events are processed before the picture, so that layout and painting caused by the new size
    // are done.
    const auto shoot = [](QWidget* view, const QString& name) {
        view->resize(800, 600);
        view->show();
        QCoreApplication::processEvents();
        test::snapshot(view, QStringLiteral("onboarding-step-") + name);
    };
    {
        WelcomeView view(model.get(), 15);
        shoot(&view, QStringLiteral("1-welcome"));
    }
    {
        FillEmailView view(model.get(), 15);
        view.resize(800, 600);
        view.show();
        type(view.emailField()->lineEdit(), QStringLiteral("ada@example.com"));
        shoot(&view, QStringLiteral("2-email"));
    }
    {
        model->startResendCooldown();
        // Ticks by hand, so the picture shows a cooldown already running down without the test
        // having to wait for it.
        for (int i = 0; i < 7; ++i)
            model->tickResendCooldown();
        VerifyEmailView view(model.get(), 15);
        view.resize(800, 600);
        view.show();
        // Four digits are an incomplete code, so this picture shows the button disabled.
        type(view.codeField()->lineEdit(), QStringLiteral("4821"));
        shoot(&view, QStringLiteral("3-code"));
        // The alert as the application shows it: the real prompter's box over the step.
        {
            // The scripted prompter shows no box, so a real one takes its place for this block.
            Prompter plain;
            ScopedShared<Prompter> production(plain);
            view.activateWindow();
            model->showAlert(QStringLiteral("Code Expired"),
                             QStringLiteral("Your verification code has expired. Please request a new code."), true);
            QMessageBox* box = nullptr;
            // The box is not handed to the test, so it is looked for among the visible top-level
            // windows while the event loop runs.
            EXPECT_TRUE(QTest::qWaitFor([&] {
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible())
                        box = b;
                }
                return box != nullptr;
            }, 10000));
            ASSERT_NE(box, nullptr);
            test::snapshot(box, QStringLiteral("onboarding-step-4-alert"));
            // Closes the alert before the view under it and the prompter that showed it go out of
            // scope.
            box->buttons().constFirst()->click();
        }
    }
    {
        model->setUserName(QStringLiteral("Ada Lovelace"));
        FillNameView view(model.get(), 15);
        shoot(&view, QStringLiteral("5-name"));
    }
    {
        // A fixed draw keeps the same title in the picture on every run; the fixed time in the
        // next block does the same for the date.
        MembershipBadgeView view(model.get(), {}, 15, 250, ovrinTitles, [](int) { return 6; });
        shoot(&view, QStringLiteral("6-badge"));
    }
    {
        UpcomingPresentationView view(model.get(), {}, [] { return QDateTime(QDate(2026, 3, 2), QTime(10, 0)); });
        view.resize(800, 600);
        view.show();
        // Saving with no topic typed is refused, which brings the validation message into the
        // picture.
        test::await(view.save());
        shoot(&view, QStringLiteral("7-upcoming-date"));
        view.modePicker()->segment(1)->click();
        Q_EMIT view.roughTimeMenu()->selectedValueChanged(QStringLiteral("In a few months"));
        shoot(&view, QStringLiteral("8-upcoming-rough"));
    }
}

/*
 * Walks the onboarding view model through its steps against a fake account and checks what a
 * screen would read from it. A test first prepares the fake's replies or failures, then waits with
 * test::await for the view model's call to finish, and last compares step, alert, cooldown and
 * change signals. The fixture's view model takes ownership of its fake, while the tests keep a
 * plain pointer to it for changing replies and reading recorded calls. Where a test needs a
 * differently prepared account, it builds another fake and view model of its own.
 */
#include "FakeOnboardingAccount.h"
#include "onboarding/OnboardingViewModel.h"
#include "support/Await.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace ovrin;
using Step = OnboardingStep;

namespace {

// Google Test builds a new fixture for each test, so steps, alerts and recorded calls do not carry
// over from one test to the next.
class OnboardingViewModelTest : public ::testing::Test {
protected:
    OnboardingViewModelTest()
    {
        // The plain pointer has to be taken before the move, because owned is null afterwards.
        auto owned = std::make_unique<test::FakeOnboardingAccount>();
        account = owned.get();
        model = std::make_unique<OnboardingViewModel>(std::move(owned));
    }

    // Borrowed, not owned: it points at the fake that was handed to the view model.
    test::FakeOnboardingAccount* account;
    std::unique_ptr<OnboardingViewModel> model;
};

} // namespace

TEST_F(OnboardingViewModelTest, AdvanceWalksTheStepsAndSkipsTheNameOfAReturningAccount)
{
    struct Case {
        Step from;
        bool isNewUser;
        Step to;
    };
    // The code step stands in two rows because the new-user flag decides there between badge and
    // name. The last step, upcoming, leads to itself.
    const QList<Case> cases{
        {Step::welcome, false, Step::email}, {Step::email, false, Step::code}, {Step::code, false, Step::badge},
        {Step::code, true, Step::name},      {Step::name, true, Step::badge},  {Step::badge, false, Step::upcoming},
        {Step::upcoming, false, Step::upcoming},
    };
    for (const Case& c : cases) {
        OnboardingViewModel vm(std::make_unique<test::FakeOnboardingAccount>());
        vm.setCurrentStep(c.from);
        if (c.isNewUser) {
            // Only a verification sets the flag.
            auto owned = std::make_unique<test::FakeOnboardingAccount>();
            // The fake must be prepared before it is moved into the view model, since no pointer
            // to it is kept here.
            owned->verification.isNewUser = true;
            OnboardingViewModel verified(std::move(owned));
            verified.setCurrentStep(Step::code);
            // Six digits are needed, or verifyCode would send nothing and the flag would stay
            // unset.
            verified.setVerificationCode(QStringLiteral("123456"));
            test::await(verified.verifyCode());
            ASSERT_TRUE(verified.isNewUser());
            // The verification has already moved the step from code to name, so the row's start is
            // put back. Without this the row from code would advance from name and end at badge.
            verified.setCurrentStep(c.from);
            verified.advance();
            EXPECT_EQ(verified.currentStep(), c.to);
            continue;
        }
        // Attached after the start step is set, so the spy counts the change made by advance
        // alone. From upcoming to upcoming it must count 0.
        QSignalSpy changes(&vm, &OnboardingViewModel::currentStepChanged);
        vm.advance();
        EXPECT_EQ(vm.currentStep(), c.to);
        EXPECT_EQ(changes.count(), c.from == c.to ? 0 : 1);
    }
}

TEST_F(OnboardingViewModelTest, RequestingACodeMovesOnWithTheCooldownOrSaysWhyNot)
{
    model->setCurrentStep(Step::email);
    model->setEmail(QStringLiteral(" ada@example.com"));
    test::await(model->requestCode());
    // The two blanks in the expected text are meant: one separates the fake's call name from its
    // argument, the other is the blank typed before the address. Trimming on the way would make
    // this fail.
    EXPECT_EQ(account->calls, QStringList({QStringLiteral("requestCode  ada@example.com")})); // as typed
    EXPECT_EQ(model->currentStep(), Step::code);
    // Success on the email step starts the cooldown at 45 and creates its timer.
    EXPECT_EQ(model->resendCooldown(), 45);
    EXPECT_NE(model->cooldownTimer(), nullptr);
    EXPECT_FALSE(model->activeAlert());
    // A resend from the code step stays there; the caller restarts the cooldown.
    model->tickResendCooldown();
    test::await(model->requestCode());
    EXPECT_EQ(model->currentStep(), Step::code);
    // One tick took 45 to 44. Had the second request restarted the cooldown, this would read 45
    // again.
    EXPECT_EQ(model->resendCooldown(), 44);

    auto failingAccount = std::make_unique<test::FakeOnboardingAccount>();
    failingAccount->requestFailure = AuthError::invalidEmail();
    OnboardingViewModel vm(std::move(failingAccount));
    vm.setCurrentStep(Step::email);
    test::await(vm.requestCode());
    // An ASSERT, because the lines below dereference the optional alert and must not run when it
    // is empty.
    ASSERT_TRUE(vm.activeAlert());
    EXPECT_EQ(vm.activeAlert()->title, QStringLiteral("Email Error"));
    EXPECT_EQ(vm.activeAlert()->message, QStringLiteral("Invalid email address."));
    EXPECT_FALSE(vm.activeAlert()->showGoBack);
    // A failed request leaves the user on the email step with no cooldown begun, so the address
    // can be corrected and sent again at once.
    EXPECT_EQ(vm.currentStep(), Step::email);
    EXPECT_EQ(vm.resendCooldown(), 0);
    EXPECT_EQ(vm.cooldownTimer(), nullptr);
}

TEST_F(OnboardingViewModelTest, EveryVerificationFailureHasItsAlert)
{
    // A row fills either error, for a call that fails, or result, for a reply that arrives but
    // refuses the code.
    struct Case {
        std::optional<AuthError> error;
        std::optional<VerificationResult> result;
        QString title;
        QString message;
        bool showGoBack;
    };
    // This refusal carries no text of its own, so the alert falls back to "Invalid code". The copy
    // below it differs in having a message, which the alert then shows unchanged.
    VerificationResult refused;
    refused.success = false;
    VerificationResult refusedWithText = refused;
    refusedWithText.errorMessage = QStringLiteral("Account locked");
    // The two connection errors are the rows without a way back, as the code itself was not
    // judged. Errors that have no title of their own share "Verification Failed" and differ in
    // their message.
    const QList<Case> cases{
        {AuthError::networkError(), {}, QStringLiteral("Connection Error"),
         QStringLiteral("Unable to connect to the server. Please check your internet connection and try again."), false},
        {AuthError::networkError(QStringLiteral("The backend could not be reached.")), {}, QStringLiteral("Connection Error"),
         QStringLiteral("Network error: The backend could not be reached."), false},
        {AuthError::invalidCode(), {}, QStringLiteral("Invalid Code"),
         QStringLiteral("The verification code is incorrect. Please try again or request a new code."), true},
        {AuthError::expiredCode(), {}, QStringLiteral("Code Expired"),
         QStringLiteral("Your verification code has expired. Please request a new code."), true},
        {AuthError::rateLimitExceeded(), {}, QStringLiteral("Too Many Attempts"),
         QStringLiteral("You've made too many attempts. Please wait a moment and request a new code."), true},
        {AuthError::serverError(QStringLiteral("Overloaded")), {}, QStringLiteral("Verification Failed"),
         QStringLiteral("Overloaded"), true},
        {AuthError::keychainError(), {}, QStringLiteral("Verification Failed"),
         QStringLiteral("Failed to store credentials securely."), true},
        {AuthError::invalidEmail(), {}, QStringLiteral("Verification Failed"), QStringLiteral("Invalid email address."), true},
        {{}, refused, QStringLiteral("Verification Failed"), QStringLiteral("Invalid code"), true},
        {{}, refusedWithText, QStringLiteral("Verification Failed"), QStringLiteral("Account locked"), true},
    };
    for (const Case& c : cases) {
        // Names the row by its message when a check inside the loop fails.
        SCOPED_TRACE(c.message.toStdString());
        auto owned = std::make_unique<test::FakeOnboardingAccount>();
        // For the refusal rows this is an empty optional, so the fake reports no failure and
        // answers with its verification result instead.
        owned->verifyFailure = c.error;
        if (c.result)
            owned->verification = *c.result;
        OnboardingViewModel vm(std::move(owned));
        vm.setCurrentStep(Step::code);
        vm.setVerificationCode(QStringLiteral("123456"));
        test::await(vm.verifyCode());
        ASSERT_TRUE(vm.activeAlert());
        EXPECT_EQ(vm.activeAlert()->title, c.title);
        EXPECT_EQ(vm.activeAlert()->message, c.message);
        EXPECT_EQ(vm.activeAlert()->showGoBack, c.showGoBack);
        // A failure keeps both the step and the typed digits, whatever its cause.
        EXPECT_EQ(vm.currentStep(), Step::code);
        EXPECT_EQ(vm.verificationCode(), QStringLiteral("123456"));
    }
}

TEST_F(OnboardingViewModelTest, AVerifiedAccountTakesItsNameOrIsAskedForOne)
{
    AuthenticatedUser user;
    user.name = QStringLiteral("Ada Lovelace");
    // Set through the borrowed pointer after the view model was built; the fake's reply is still
    // read at the time of the call.
    account->verification.user = user;
    model->setCurrentStep(Step::code);
    model->setVerificationCode(QStringLiteral("123456"));
    test::await(model->verifyCode());
    EXPECT_FALSE(model->isNewUser());
    EXPECT_EQ(model->userName(), QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(model->currentStep(), Step::badge);

    auto owned = std::make_unique<test::FakeOnboardingAccount>();
    owned->verification.isNewUser = true;
    // The reply has a user, but one without a name. The view model then holds an empty name and
    // goes to the name step rather than to the badge.
    owned->verification.user = AuthenticatedUser{};
    OnboardingViewModel vm(std::move(owned));
    vm.setCurrentStep(Step::code);
    vm.setVerificationCode(QStringLiteral("654321"));
    test::await(vm.verifyCode());
    EXPECT_TRUE(vm.isNewUser());
    EXPECT_EQ(vm.userName(), QString());
    EXPECT_EQ(vm.currentStep(), Step::name);
}

TEST_F(OnboardingViewModelTest, OnlySixAsciiDigitsAreACodeAndOnlySuchACodeIsSent)
{
    struct Case {
        QString code;
        bool complete;
    };
    // The rows try the lengths on both sides of six and then digits of other scripts.
    // QChar::isDigit accepts those as well, so a check built on it would let them through.
    const QList<Case> cases{
        {QStringLiteral("123456"), true},
        {QStringLiteral("12345"), false},
        {QStringLiteral("1234567"), false},
        {QString::fromUtf8("١٢٣٤٥٦"), false}, // Arabic-Indic digits
        {QString::fromUtf8("１２３４５６"), false}, // full-width digits
        {QStringLiteral("12a456"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        EXPECT_EQ(OnboardingViewModel::isCompleteCode(c.code), c.complete);
        // The rows share the fixture's view model. The record is emptied so that the size counts
        // this row alone, and the step is put back because an accepted code moves on.
        account->sentCodes.clear();
        model->setCurrentStep(Step::code);
        model->setVerificationCode(c.code);
        test::await(model->verifyCode());
        // An incomplete code must be stopped before it reaches the account, so nothing is recorded
        // for it.
        EXPECT_EQ(account->sentCodes.size(), c.complete ? 1 : 0);
    }
}

TEST_F(OnboardingViewModelTest, LoadingLastsWhileTheReplyIsPendingAndEndsBeforeTheAlert)
{
    // The delay keeps the reply pending long enough for the loading state to be seen from outside.
    account->delay = std::chrono::milliseconds(60);
    account->profileFailure = AuthError::serverError(QStringLiteral("Invalid state - no pending profile setup"));
    model->setCurrentStep(Step::name);
    model->setUserName(QStringLiteral("Ada"));
    // Optional, so that an alert that was not reported at all (empty) differs from one reported
    // after loading had ended (false). The comparison with false below fails for an empty value.
    std::optional<bool> loadingWhenAlerted;
    QObject::connect(model.get(), &OnboardingViewModel::activeAlertChanged,
                     [&] { loadingWhenAlerted = model->isLoading(); });
    QSignalSpy loading(model.get(), &OnboardingViewModel::isLoadingChanged);
    // The result is held and not awaited yet, so the next line runs while the reply is still on
    // its way.
    auto submitting = model->submitName();
    EXPECT_TRUE(model->isLoading());
    test::await(std::move(submitting));
    EXPECT_FALSE(model->isLoading());
    // Once on and once off; a flicker in between would raise the count.
    EXPECT_EQ(loading.count(), 2);
    EXPECT_EQ(loadingWhenAlerted, false);
    EXPECT_EQ(model->activeAlert()->title, QStringLiteral("Profile Error"));
    EXPECT_FALSE(model->activeAlert()->showGoBack);
    EXPECT_EQ(model->currentStep(), Step::name);

    // The same view model tries again with the name still entered. The earlier failure must not
    // block it, and the step goes from name to badge.
    account->profileFailure.reset();
    test::await(model->submitName());
    EXPECT_EQ(model->currentStep(), Step::badge);
}

TEST_F(OnboardingViewModelTest, TheCooldownCountsDownThenStopsAndRestartsWithOneTimer)
{
    QSignalSpy timers(model.get(), &OnboardingViewModel::cooldownTimerChanged);
    model->startResendCooldown();
    // A QPointer turns null when its object is deleted, which later shows that the old timer is
    // really gone.
    QPointer<QTimer> first = model->cooldownTimer();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->interval(), 1000);
    EXPECT_TRUE(first->isActive());
    // The ticks are made by hand, so no real seconds pass: 45 less 10 is 35.
    for (int i = 0; i < 10; ++i)
        model->tickResendCooldown();
    EXPECT_EQ(model->resendCooldown(), 35);
    model->startResendCooldown();
    EXPECT_EQ(model->resendCooldown(), 45);
    EXPECT_NE(model->cooldownTimer(), first.data());
    // Nothing runs an event loop here, so a timer released with deleteLater would stay alive.
    // Delivering the deferred deletions by hand lets the checks below see one timer instead of
    // two.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);
    EXPECT_EQ(model->findChildren<QTimer*>().size(), 1);
    // After 45 ticks the count is 0 but the timer still stands. It is the 46th tick, arriving at
    // 0, that removes it.
    for (int i = 0; i < 45; ++i)
        model->tickResendCooldown();
    EXPECT_EQ(model->resendCooldown(), 0);
    EXPECT_NE(model->cooldownTimer(), nullptr);
    model->tickResendCooldown();
    EXPECT_EQ(model->cooldownTimer(), nullptr);
    // The three changes are the first start, the restart and the final stop. Ticks that merely
    // lower the count report no change of timer.
    EXPECT_EQ(timers.count(), 3);
}

TEST_F(OnboardingViewModelTest, ChangeEmailGoesBackWithTheAddressKept)
{
    // Every value is filled first, so that what is cleared and what is kept both show.
    model->setCurrentStep(Step::code);
    model->setEmail(QStringLiteral("ada@example.com"));
    model->setUserName(QStringLiteral("Ada"));
    model->setVerificationCode(QStringLiteral("123456"));
    model->startResendCooldown();
    model->showAlert(QStringLiteral("Code Expired"), QStringLiteral("..."), true);
    model->changeEmail();
    EXPECT_EQ(model->currentStep(), Step::email);
    // What belongs to the code already sent goes: the digits, the alert, the cooldown and its
    // timer. The address and the name stay.
    EXPECT_EQ(model->verificationCode(), QString());
    EXPECT_FALSE(model->activeAlert());
    EXPECT_EQ(model->resendCooldown(), 0);
    EXPECT_EQ(model->cooldownTimer(), nullptr);
    EXPECT_EQ(model->email(), QStringLiteral("ada@example.com"));
    EXPECT_EQ(model->userName(), QStringLiteral("Ada"));
}

TEST_F(OnboardingViewModelTest, EqualAlertsAreStillTwoAlertsAndEqualValuesReportNothing)
{
    QSignalSpy alerts(model.get(), &OnboardingViewModel::activeAlertChanged);
    model->showAlert(QStringLiteral("T"), QStringLiteral("M"), false);
    // Title, message and button are equal in both alerts, so the id is what tells them apart. It
    // is copied here because the second alert replaces the first.
    const QUuid first = model->activeAlert()->id;
    model->showAlert(QStringLiteral("T"), QStringLiteral("M"), false);
    EXPECT_NE(model->activeAlert()->id, first);
    EXPECT_EQ(alerts.count(), 2);

    QSignalSpy emails(model.get(), &OnboardingViewModel::emailChanged);
    model->setEmail(QStringLiteral("a"));
    model->setEmail(QStringLiteral("a"));
    // The second call sets the value already held and must stay silent, so one signal is counted
    // for two calls.
    EXPECT_EQ(emails.count(), 1);
}

/*
 * Takes the onboarding through the real account manager against a local backend, first by calling
 * the view model and then by typing and clicking in an OnboardingFlow. The flow tests follow a
 * chain: stepView waits for a step and returns its view, the test fills in a field, and a click on
 * the primary button starts the way to the next step. Access codes are read from the backend,
 * which takes the place of a mailbox. The tests cover a new account, a returning one and requests
 * that fail.
 */
#include "backend/AccountTestSupport.h"
#include "backend/RemindersManager.h"
#include "onboarding/FillEmailView.h"
#include "onboarding/FillNameView.h"
#include "onboarding/MembershipBadgeView.h"
#include "onboarding/OnboardingFlow.h"
#include "onboarding/StageView.h"
#include "onboarding/UpcomingPresentationView.h"
#include "onboarding/VerifyEmailView.h"
#include "onboarding/WelcomeView.h"
#include "support/RawHttpServer.h"
#include "support/ScriptedPrompter.h"
#include "ui/OTPField.h"
#include "ui/SingleLineTextField.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace ovrin;
using Step = OnboardingStep;

namespace {

// The onboarding on the real account manager, the stand-in backend and the keyring.
class OnboardingAccountTest : public test::AccountTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, as the lines below work with the client.
        AccountTest::SetUp();
        manager = makeAuthManager();
        // The token is looked up through the lambda when it is wanted. Nobody is signed in yet, so
        // a copy taken now would stay empty.
        reminders = std::make_unique<RemindersManager>(*client, [this] { return manager->authState().bearerToken(); });
        sharedReminders = std::make_unique<ScopedShared<RemindersManager>>(*reminders);
    }

    // Sends key events as a person's typing would, where setText would skip them. Selecting the
    // text and pressing Backspace first keeps earlier content from being joined to the new.
    static void type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    // A timeout is recorded as a failure but does not stop the test. If another kind of view is
    // shown, the cast gives null, so callers assert on the result before using it.
    template <class View>
    View* stepView(OnboardingFlow& flow, Step step)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return flow.viewModel()->currentStep() == step; }, 5000));
        return qobject_cast<View*>(flow.stepView());
    }

    std::unique_ptr<AuthManager> manager;
    std::unique_ptr<RemindersManager> reminders;
    // Members are destroyed in reverse order: the sharing ends before the reminders manager goes,
    // and that goes before the manager its token lambda reads from.
    std::unique_ptr<ScopedShared<RemindersManager>> sharedReminders;
    test::ScriptedPrompter prompter;
    ScopedShared<Prompter> sharedPrompter{prompter};
};

} // namespace

TEST_F(OnboardingAccountTest, TheViewModelOnTheRealManager)
{
    OnboardingViewModel vm(std::make_unique<AuthManagerAccount>(manager.get()));
    vm.setCurrentStep(Step::email);
    vm.setEmail(QStringLiteral("not an address"));
    test::await(vm.requestCode());
    ASSERT_TRUE(vm.activeAlert());
    EXPECT_EQ(vm.activeAlert()->message, QStringLiteral("Invalid email address."));
    // The address is refused on this side, before anything is sent.
    EXPECT_TRUE(backend.requests().isEmpty());

    // A delayed reply: loading until it lands.
    backend.scriptReply({200, R"({"message":"sent"})", std::chrono::milliseconds(200), QStringLiteral("/auth/request-code"), {}});
    vm.setEmail(QStringLiteral("ada@example.com"));
    // Recorded as it changes, so a slow machine cannot miss the loading state.
    QList<bool> loading;
    QObject::connect(&vm, &OnboardingViewModel::isLoadingChanged, &vm, [&] { loading.append(vm.isLoading()); });
    test::await(vm.requestCode());
    // One change to true and one back to false; a repeated signal would make the list longer and
    // fail.
    EXPECT_EQ(loading, (QList<bool>{true, false}));
    EXPECT_FALSE(vm.isLoading());
    EXPECT_EQ(vm.currentStep(), Step::code);
    // A successful request moves on to the code step and starts the wait for a resend at 45.
    EXPECT_EQ(vm.resendCooldown(), 45);
}

// A call that got no reply says why, as the Director's alerts do, where the person looks: an https
// address answered by a server that never speaks (no handshake) is said when the connection's
// deadline passes; a backend not there; a redirect the account calls do not follow.
TEST_F(OnboardingAccountTest, TheEmailStepSaysWhyNoAnswerCame)
{
    test::RawHttpServer silent(test::RawHttpServer::Behaviour::silent);
    QString secure = silent.baseURL();
    secure.replace(QStringLiteral("http:"), QStringLiteral("https:"));
    LocalBackend stopped;
    // Started and stopped again to get a well-formed local address at which nothing listens any
    // more.
    ASSERT_NE(stopped.start(), 0);
    const QString notThere = stopped.baseURL();
    stopped.stop();
    const struct {
        const char* name;
        QString address; // empty: the stand-in, with the reply below
        int status;
        QString text;
    } cases[] = {
        {"a handshake never answered", secure, 0,
         QStringLiteral("Network error: The secure connection to the backend was not made in time.")},
        {"a backend not there", notThere, 0, QStringLiteral("Network error: The backend could not be reached.")},
        {"a redirect", QString(), 302,
         QStringLiteral("The backend answered with a redirect (302), which account calls do not follow. Please check "
                        "the backend address.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        APIClient::Timeouts limits;
        // Shortens the connect deadline, so the handshake that is never answered ends after about
        // 0.7 seconds.
        limits.deadlines.connect = std::chrono::milliseconds(700);
        // Declared before the manager and the view model that work through it, so it is destroyed
        // after them.
        APIClient other(c.address.isEmpty() ? backend.baseURL() : c.address, limits);
        // Just the redirect case has a status; the other two fail before any reply, so there is
        // nothing to script.
        if (c.status)
            backend.scriptReply({c.status, {}, {}, QStringLiteral("/auth/request-code"),
                                 {{"Location", backend.baseURL().toUtf8() + "/elsewhere"}}});
        auto otherManager = makeAuthManager(nullptr, &other);
        OnboardingViewModel vm(std::make_unique<AuthManagerAccount>(otherManager.get()));
        vm.setCurrentStep(Step::email);
        vm.setEmail(QStringLiteral("ada@example.com"));
        test::await(vm.requestCode());
        ASSERT_TRUE(vm.activeAlert());
        EXPECT_EQ(vm.activeAlert()->title, QStringLiteral("Email Error"));
        EXPECT_EQ(vm.activeAlert()->message, c.text);
        // A failed request leaves the person on the email step, where the address can be corrected
        // or sent again.
        EXPECT_EQ(vm.currentStep(), Step::email);
    }
}

TEST_F(OnboardingAccountTest, ANewAccountFromWelcomeToCompletion)
{
    const QString email = QStringLiteral("new.speaker@example.com");
    int completions = 0;
    OnboardingFlow flow([&] { ++completions; }, std::make_unique<AuthManagerAccount>(manager.get()));
    flow.resize(800, 600);
    flow.show();
    auto* welcome = stepView<WelcomeView>(flow, Step::welcome);
    ASSERT_TRUE(welcome);
    welcome->stage()->primaryButton()->click();
    auto* emailStep = stepView<FillEmailView>(flow, Step::email);
    ASSERT_TRUE(emailStep);
    type(emailStep->emailField()->lineEdit(), email);
    emailStep->stage()->primaryButton()->click();
    auto* codeStep = stepView<VerifyEmailView>(flow, Step::code);
    ASSERT_TRUE(codeStep);
    // Read after the code step has come up, which means the backend has dealt with the request and
    // holds a code for this address.
    const std::optional<QString> code = backend.pendingAccessCode(email);
    ASSERT_TRUE(code);
    type(codeStep->codeField()->lineEdit(), *code);
    codeStep->stage()->primaryButton()->click();
    auto* nameStep = stepView<FillNameView>(flow, Step::name);
    ASSERT_TRUE(nameStep);
    type(nameStep->nameField()->lineEdit(), QStringLiteral("Ada"));
    nameStep->stage()->primaryButton()->click();
    auto* badge = stepView<MembershipBadgeView>(flow, Step::badge);
    ASSERT_TRUE(badge);
    // The code and the name are both done by now, so the manager must hold a token, which the
    // reminders status call takes from it.
    EXPECT_TRUE(manager->authState().bearerToken().has_value());
    // The status fetched at showing says no reminder: on to the upcoming talk.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reminders->statusResponse().has_value(); }, 10000));
    badge->continueButton()->click();
    auto* upcoming = stepView<UpcomingPresentationView>(flow, Step::upcoming);
    ASSERT_TRUE(upcoming);
    upcoming->topicField()->lineEdit()->setText(QStringLiteral("Team offsite"));
    upcoming->stage()->primaryButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return completions == 1; }, 5000));
    // Nothing on the way through was put to the person as a question by the prompter.
    EXPECT_TRUE(prompter.asked.isEmpty());
    // Pressed after the flow has completed: the completion must not run a second time.
    upcoming->stage()->secondaryButton()->click();
    EXPECT_EQ(completions, 1);
}

TEST_F(OnboardingAccountTest, AReturningAccountSkipsTheName)
{
    const QString email = QStringLiteral("grace@example.com");
    // Gives the backend an account that already has a name, which is what lets the flow go from
    // the code straight to the badge.
    backend.signIn(email, QStringLiteral("Grace Hopper"));
    // No completion is needed, as this test ends at the badge.
    OnboardingFlow flow({}, std::make_unique<AuthManagerAccount>(manager.get()));
    flow.resize(800, 600);
    flow.show();
    OnboardingViewModel* vm = flow.viewModel();
    vm->setCurrentStep(Step::email);
    vm->setEmail(email);
    // Used without a wait, relying on setCurrentStep to have put up the email view at once.
    qobject_cast<FillEmailView*>(flow.stepView())->stage()->primaryButton()->click();
    auto* codeStep = stepView<VerifyEmailView>(flow, Step::code);
    ASSERT_TRUE(codeStep);
    // With no code pending, an empty text is typed and the wait for the badge reports the failure,
    // where dereferencing an empty optional would be undefined.
    type(codeStep->codeField()->lineEdit(), backend.pendingAccessCode(email).value_or(QString()));
    codeStep->stage()->primaryButton()->click();
    ASSERT_TRUE(stepView<MembershipBadgeView>(flow, Step::badge));
    EXPECT_FALSE(vm->isNewUser());
    // The name was not typed in this flow; it comes from the account at the backend once the code
    // is verified.
    EXPECT_EQ(vm->userName(), QStringLiteral("Grace Hopper"));
    // The badge's status fetch ends before the reminders manager of the test goes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return reminders->statusResponse().has_value(); }, 10000));
}

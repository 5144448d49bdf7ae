/*
 * Carries the onboarding window's state from the welcome step to the last one. The account
 * coroutines raise the loading flag, await the account, then either show an alert or store the
 * answer and call advance, which picks the next step from the shared list and the new-user flag. A
 * code request that succeeds on the email step also starts the resend cooldown, whose timer counts
 * down through tickResendCooldown. The setters store first and signal afterwards, so a handler
 * reads the new value.
 */
#include "onboarding/OnboardingViewModel.h"

#include "platform/ErrorBoundary.h"

namespace ovrin {

namespace {

// The alert a failed verification shows.
OnboardingAlert verificationAlert(const AuthError& error)
{
    // The id is left empty here: verifyCode passes on only the title, the message and the go-back
    // flag, and showAlert makes the id.
    switch (error.kind()) {
    case AuthError::Kind::networkError:
        // Why, when known: a person can act on it (an address answered in plain HTTP, refused).
        return {{}, QStringLiteral("Connection Error"),
                error.why().isEmpty()
                    ? QStringLiteral("Unable to connect to the server. Please check your internet connection and try again.")
                    : error.message(),
                false};
    case AuthError::Kind::invalidCode:
        return {{}, QStringLiteral("Invalid Code"),
                QStringLiteral("The verification code is incorrect. Please try again or request a new code."), true};
    case AuthError::Kind::expiredCode:
        return {{}, QStringLiteral("Code Expired"), QStringLiteral("Your verification code has expired. Please request a new code."),
                true};
    case AuthError::Kind::rateLimitExceeded:
        return {{}, QStringLiteral("Too Many Attempts"),
                QStringLiteral("You've made too many attempts. Please wait a moment and request a new code."), true};
    case AuthError::Kind::serverError:
    case AuthError::Kind::keychainError:
    case AuthError::Kind::invalidEmail:
        break;
    }
    return {{}, QStringLiteral("Verification Failed"), error.message(), true};
}

} // namespace

OnboardingViewModel::OnboardingViewModel(std::unique_ptr<OnboardingAccount> account, QObject* parent) : QObject(parent)
    , m_account(std::move(account))
{
}

void OnboardingViewModel::setUserName(const QString& name)
{
    // Equal values end here, so a handler that writes the same value back cannot start a loop of
    // signals; the other setters do the same.
    if (name == m_userName)
        return;
    m_userName = name;
    Q_EMIT userNameChanged();
}

void OnboardingViewModel::setAccountCreated(const QDateTime& created)
{
    if (created == m_accountCreated)
        return;
    m_accountCreated = created;
    Q_EMIT accountCreatedChanged();
}

void OnboardingViewModel::setEmail(const QString& email)
{
    if (email == m_email)
        return;
    m_email = email;
    Q_EMIT emailChanged();
}

void OnboardingViewModel::setVerificationCode(const QString& code)
{
    if (code == m_verificationCode)
        return;
    m_verificationCode = code;
    Q_EMIT verificationCodeChanged();
}

void OnboardingViewModel::setCurrentStep(OnboardingStep step)
{
    if (step == m_currentStep)
        return;
    m_currentStep = step;
    Q_EMIT currentStepChanged();
}

void OnboardingViewModel::setIsNewUser(bool value)
{
    if (value == m_isNewUser)
        return;
    m_isNewUser = value;
    Q_EMIT isNewUserChanged();
}

void OnboardingViewModel::setLoading(bool loading)
{
    if (loading == m_isLoading)
        return;
    m_isLoading = loading;
    Q_EMIT isLoadingChanged();
}

void OnboardingViewModel::setResendCooldown(qint64 seconds)
{
    if (seconds == m_resendCooldown)
        return;
    m_resendCooldown = seconds;
    Q_EMIT resendCooldownChanged();
}

void OnboardingViewModel::setCooldownTimer(QTimer* timer)
{
    // The timer it replaces is stopped for good.
    QTimer* old = m_cooldownTimer.data();
    if (timer == old)
        return;
    m_cooldownTimer = timer;
    if (old) {
        // It may be the timer whose tick runs now.
        old->stop();
        // Deleting it outright would destroy a timer whose timeout signal is still being
        // delivered, so the deletion waits for the event loop.
        old->deleteLater();
    }
    Q_EMIT cooldownTimerChanged();
}

void OnboardingViewModel::setActiveAlert(std::optional<OnboardingAlert> alert)
{
    if (alert == m_activeAlert)
        return;
    m_activeAlert = std::move(alert);
    Q_EMIT activeAlertChanged();
}

bool OnboardingViewModel::isCompleteCode(const QString& code)
{
    // "123456" passes; "12345" fails on its length and "12a456" on its third character.
    // QChar::isDigit would not do here, as it also accepts other scripts' digits.
    return code.size() == 6 && std::all_of(code.begin(), code.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

void OnboardingViewModel::advance()
{
    // From code (index 2) the candidate is name (index 3), which an existing user skips, landing
    // on badge. At upcoming (index 5), 5 + 1 reaches the list's size of 6 and the step stays.
    const qsizetype index = allOnboardingSteps.indexOf(m_currentStep);
    if (index + 1 >= allOnboardingSteps.size())
        return;
    OnboardingStep candidate = allOnboardingSteps[index + 1];
    if (!m_isNewUser && candidate == OnboardingStep::name)
        candidate = OnboardingStep::badge;
    setCurrentStep(candidate);
}

QCoro::Task<> OnboardingViewModel::requestCode()
{
    QPointer<OnboardingViewModel> self(this);
    setLoading(true);
    auto request = m_account->requestCode(m_email);
    const AuthResult<void> result = co_await std::move(request);
    // The view model may be destroyed while the request is awaited; the guarded pointer is then
    // null and no member may be touched. The other two requests check the same way.
    if (!self)
        co_return;
    setLoading(false);
    if (!result.ok()) {
        showAlert(QStringLiteral("Email Error"), result.error().message(), false);
        co_return;
    }
    // The step may have changed during the wait. On other steps a success neither starts the
    // cooldown nor moves on.
    if (m_currentStep == OnboardingStep::email) {
        startResendCooldown();
        advance();
    }
}

QCoro::Task<> OnboardingViewModel::verifyCode()
{
    // Only six ASCII digits reach the backend.
    if (!isCompleteCode(m_verificationCode))
        co_return;
    QPointer<OnboardingViewModel> self(this);
    setLoading(true);
    auto request = m_account->verifyCode(m_verificationCode, m_email);
    const AuthResult<VerificationResult> result = co_await std::move(request);
    if (!self)
        co_return;
    setLoading(false);
    if (!result.ok()) {
        const OnboardingAlert alert = verificationAlert(result.error());
        showAlert(alert.title, alert.message, alert.showGoBack);
        co_return;
    }
    const VerificationResult& verification = result.value();
    if (!verification.success) {
        showAlert(QStringLiteral("Verification Failed"), verification.errorMessage.value_or(QStringLiteral("Invalid code")), true);
        co_return;
    }
    // Must come before advance, which reads the flag to decide whether the name step is shown. An
    // existing user's name and date come with this answer; a new user's date comes from
    // submitName.
    setIsNewUser(verification.isNewUser);
    if (!verification.isNewUser && verification.user) {
        setUserName(verification.user->name);
        setAccountCreated(verification.user->createdAt);
    }
    advance();
}

QCoro::Task<> OnboardingViewModel::submitName()
{
    QPointer<OnboardingViewModel> self(this);
    setLoading(true);
    auto request = m_account->completeProfile(m_userName);
    const AuthResult<AuthenticatedUser> result = co_await std::move(request);
    if (!self)
        co_return;
    setLoading(false);
    if (!result.ok()) {
        showAlert(QStringLiteral("Profile Error"), result.error().message(), false);
        co_return;
    }
    setAccountCreated(result.value().createdAt);
    advance();
}

void OnboardingViewModel::startResendCooldown()
{
    // A running cooldown is restarted: the count returns to 45 and setCooldownTimer retires the
    // older timer.
    setResendCooldown(resendCooldownSeconds);
    auto* timer = new QTimer(this);
    timer->setInterval(cooldownIntervalMs);
    connect(timer, &QTimer::timeout, this, ErrorBoundary::guarded(QStringLiteral("Resend cooldown"), [this] { tickResendCooldown(); }));
    timer->start();
    setCooldownTimer(timer);
}

void OnboardingViewModel::stopResendCooldown()
{
    setCooldownTimer(nullptr);
    setResendCooldown(0);
}

void OnboardingViewModel::tickResendCooldown()
{
    // Forty-five ticks take the count from 45 to 0; the next one finds 0 and drops the timer, so
    // the timer outlives the count by one tick.
    if (m_resendCooldown <= 0) {
        setCooldownTimer(nullptr);
        return;
    }
    setResendCooldown(m_resendCooldown - 1);
}

void OnboardingViewModel::showAlert(const QString& title, const QString& message, bool showGoBack)
{
    // A fresh id for each call tells a repeated failure from the one before it, even when title
    // and message are equal.
    setActiveAlert(OnboardingAlert{QUuid::createUuid(), title, message, showGoBack});
}

void OnboardingViewModel::changeEmail()
{
    // The address typed so far is kept; the code, the alert and the cooldown that went with it are
    // cleared.
    setCurrentStep(OnboardingStep::email);
    setVerificationCode(QString());
    setActiveAlert(std::nullopt);
    stopResendCooldown();
}

} // namespace ovrin

#pragma once

#include "onboarding/OnboardingAccount.h"
#include "onboarding/OnboardingAlert.h"
#include "onboarding/OnboardingStep.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <qcorotask.h>

#include <memory>
#include <optional>

namespace ovrin {

// The state and operations of the onboarding window: the step on screen, what the user typed,
// the three account requests (their failures become alerts) and the 45-second cooldown before
// another code may be asked for. Each property reports a change, and only a change. The
// account comes in through the constructor (the shared account manager by default). Main
// thread only; the cooldown's timer goes with the view model.
class OnboardingViewModel : public QObject {
    Q_OBJECT

public:
    explicit OnboardingViewModel(std::unique_ptr<OnboardingAccount> account = std::make_unique<AuthManagerAccount>(),
                                 QObject* parent = nullptr);

    QString userName() const { return m_userName; }
    void setUserName(const QString& name);
    // When the signed-in account was made, as the backend says; invalid until it has said.
    QDateTime accountCreated() const { return m_accountCreated; }
    void setAccountCreated(const QDateTime& created);
    QString email() const { return m_email; }
    void setEmail(const QString& email);
    QString verificationCode() const { return m_verificationCode; }
    void setVerificationCode(const QString& code);
    OnboardingStep currentStep() const { return m_currentStep; }
    void setCurrentStep(OnboardingStep step);
    bool isNewUser() const { return m_isNewUser; }
    bool isLoading() const { return m_isLoading; }
    qint64 resendCooldown() const { return m_resendCooldown; }
    QTimer* cooldownTimer() const { return m_cooldownTimer; }
    const std::optional<OnboardingAlert>& activeAlert() const { return m_activeAlert; }
    // The step views clear the alert when it is dismissed.
    void setActiveAlert(std::optional<OnboardingAlert> alert);

    // A complete access code: exactly six ASCII digits. Other scripts' numerals may stand in
    // the field but are never sent.
    static bool isCompleteCode(const QString& code);

    void advance();
    QCoro::Task<> requestCode();
    QCoro::Task<> verifyCode();
    QCoro::Task<> submitName();
    void startResendCooldown();
    void stopResendCooldown();
    // One second of the cooldown (the timer's tick; tests call it directly).
    void tickResendCooldown();
    void showAlert(const QString& title, const QString& message, bool showGoBack);
    void changeEmail();

    static constexpr qint64 resendCooldownSeconds = 45;
    static constexpr int cooldownIntervalMs = 1000;

Q_SIGNALS:
    void userNameChanged();
    void accountCreatedChanged();
    void emailChanged();
    void verificationCodeChanged();
    void currentStepChanged();
    void isNewUserChanged();
    void isLoadingChanged();
    void resendCooldownChanged();
    void cooldownTimerChanged();
    void activeAlertChanged();

private:
    void setIsNewUser(bool value);
    void setLoading(bool loading);
    void setResendCooldown(qint64 seconds);
    void setCooldownTimer(QTimer* timer);

    std::unique_ptr<OnboardingAccount> m_account;
    QString m_userName;
    QDateTime m_accountCreated;
    QString m_email;
    QString m_verificationCode;
    OnboardingStep m_currentStep = OnboardingStep::welcome;
    bool m_isNewUser = false;
    bool m_isLoading = false;
    qint64 m_resendCooldown = 0;
    QPointer<QTimer> m_cooldownTimer;
    std::optional<OnboardingAlert> m_activeAlert;
};

} // namespace ovrin

#pragma once

#include "onboarding/OnboardingAccount.h"

#include <QStringList>

#include <qcorotimer.h>

#include <chrono>

namespace ovrin::test {

// Answers the onboarding's account calls from fields, after an optional delay, and records
// each call (never the code itself, only that one was sent).
class FakeOnboardingAccount : public OnboardingAccount {
public:
    QCoro::Task<AuthResult<void>> requestCode(QString email) override
    {
        calls.append(QStringLiteral("requestCode ") + email);
        co_await wait();
        if (requestFailure)
            co_return *requestFailure;
        co_return AuthResult<void>();
    }
    QCoro::Task<AuthResult<VerificationResult>> verifyCode(QString code, QString email) override
    {
        calls.append(QStringLiteral("verifyCode ") + email);
        sentCodes.append(code);
        co_await wait();
        if (verifyFailure)
            co_return *verifyFailure;
        co_return verification;
    }
    QCoro::Task<AuthResult<AuthenticatedUser>> completeProfile(QString name) override
    {
        calls.append(QStringLiteral("completeProfile ") + name);
        co_await wait();
        if (profileFailure)
            co_return *profileFailure;
        AuthenticatedUser user;
        user.name = name;
        user.createdAt = createdAt;
        co_return user;
    }

    std::optional<AuthError> requestFailure;
    std::optional<AuthError> verifyFailure;
    std::optional<AuthError> profileFailure;
    VerificationResult verification;
    // When the account completeProfile gives was made.
    QDateTime createdAt;
    std::chrono::milliseconds delay{0};
    QStringList calls;
    QStringList sentCodes;

private:
    QCoro::Task<> wait()
    {
        if (delay.count() > 0)
            co_await QCoro::sleepFor(delay);
    }
};

} // namespace ovrin::test

#pragma once

#include "backend/AuthManager.h"

#include <QString>

#include <qcorotask.h>

namespace ovrin {

// The three account calls of sign-in by e-mail code that the onboarding makes. The shared
// account manager stands behind it in the application; tests give a manager of their own or
// a fake for replies the backend stand-in cannot give.
class OnboardingAccount {
public:
    virtual ~OnboardingAccount() = default;
    virtual QCoro::Task<AuthResult<void>> requestCode(QString email) = 0;
    virtual QCoro::Task<AuthResult<VerificationResult>> verifyCode(QString code, QString email) = 0;
    virtual QCoro::Task<AuthResult<AuthenticatedUser>> completeProfile(QString name) = 0;
};

// The calls made on an account manager (the shared one unless given).
class AuthManagerAccount : public OnboardingAccount {
public:
    explicit AuthManagerAccount(AuthManager* manager = nullptr) : m_manager(manager) {}
    QCoro::Task<AuthResult<void>> requestCode(QString email) override { return manager().requestCode(std::move(email)); }
    QCoro::Task<AuthResult<VerificationResult>> verifyCode(QString code, QString email) override
    {
        return manager().verifyCode(std::move(code), std::move(email));
    }
    QCoro::Task<AuthResult<AuthenticatedUser>> completeProfile(QString name) override
    {
        return manager().completeProfile(std::move(name));
    }

private:
    AuthManager& manager() { return m_manager ? *m_manager : AuthManager::shared(); }
    AuthManager* m_manager;
};

} // namespace ovrin

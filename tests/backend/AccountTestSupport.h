#pragma once

#include "BackendTestSupport.h"
#include "backend/AuthManager.h"
#include "backend/CredentialStore.h"
#include "backend/KeychainItemStore.h"
#include "support/TestEnvironment.h"

#include <QStringList>
#include <QUuid>

#include <memory>

namespace ovrin::test {

// The stand-in backend, isolated defaults and a keyring service of the test's own in the
// session's real Secret Service, emptied again afterwards.
class AccountTest : public BackendTest {
protected:
    AccountTest()
    {
        keys.keychainServiceName = QStringLiteral("app.ovrin.auth.test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    }
    ~AccountTest() override { await(credentials().deleteCredentials()); }

    CredentialStore credentials() { return CredentialStore(SecretServiceItemStore::shared(), EmptyItemStore::shared(), keys); }
    std::optional<StoredCredentials> storedCredentials() { return await(credentials().loadFromKeychain()); }

    // A manager's services: the session's keyring and the stand-in's client unless others are
    // given, this test's keys.
    AuthManager::Services servicesOn(KeychainItemStore* keychain = nullptr, APIClient* on = nullptr)
    {
        AuthManager::Services services;
        services.client = on ? on : client.get();
        services.keychain = keychain ? keychain : &SecretServiceItemStore::shared();
        services.legacyKeychain = &EmptyItemStore::shared();
        services.keys = keys;
        services.keyringPatience = keyringPatience;
        return services;
    }

    // A started manager whose sign-out records its first and last steps in `signOutSteps`, on
    // the session's keyring and the stand-in's client unless others are given.
    std::unique_ptr<AuthManager> makeAuthManager(KeychainItemStore* keychain = nullptr, APIClient* on = nullptr)
    {
        AuthManager::Services services = servicesOn(keychain, on);
        services.closeAnalyticsSessions = [this]() -> QCoro::Task<void> {
            signOutSteps.append(QStringLiteral("close analytics sessions"));
            co_return;
        };
        services.resetReminders = [this] { signOutSteps.append(QStringLiteral("reset reminders")); };
        auto manager = std::make_unique<AuthManager>(std::move(services));
        EXPECT_TRUE(endedWithin(manager->start(), longestWait)) << "the start still waits";
        return manager;
    }

    // Asks the stand-in for a code and verifies it; a verification still waiting (for its keyring)
    // after far longer than it should take fails.
    AuthResult<VerificationResult> signInWithCode(AuthManager& manager, const QString& email)
    {
        const AuthResult<void> requested = await(manager.requestCode(email));
        EXPECT_TRUE(requested.ok());
        const std::optional<QString> code = backend.pendingAccessCode(email);
        EXPECT_TRUE(code);
        auto verified = endedWithin(manager.verifyCode(code.value_or(QString()), email), longestWait);
        EXPECT_TRUE(verified) << "the sign-in still waits";
        return verified ? std::move(*verified)
                        : AuthResult<VerificationResult>(AuthError::serverError(QStringLiteral("Still waiting")));
    }

    // Far beyond what a call of the account should take.
    static constexpr std::chrono::seconds longestWait{60};

    ScopedDefaults defaults;
    CredentialKeys keys;
    // How long the managers made here wait for their keyring.
    std::chrono::milliseconds keyringPatience = KeychainItemStore::patience;
    QStringList signOutSteps;
};

} // namespace ovrin::test

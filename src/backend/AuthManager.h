#pragma once

#include "backend/AuthAPIService.h"
#include "backend/AuthError.h"
#include "backend/AuthState.h"
#include "backend/AuthenticatedUser.h"
#include "backend/CredentialStore.h"
#include "backend/KeychainItemStore.h"

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

namespace ovrin {

class APIClient;

// What a successful verification gives the onboarding.
struct VerificationResult {
    bool success = true;
    QString token;
    std::optional<AuthenticatedUser> user;
    // The account has no name yet: the profile must be completed before the sign-in counts.
    bool isNewUser = false;
    std::optional<QString> errorMessage;
};

// The collaborators of the account manager. The shared manager uses the shared backend client,
// the desktop's Secret Service, and the shared analytics tracker and reminders manager.
struct AuthManagerServices {
    APIClient* client = nullptr;
    KeychainItemStore* keychain = nullptr;
    KeychainItemStore* legacyKeychain = nullptr;
    CredentialKeys keys;
    // How long the keyring is waited for (see KeychainItemStore::patience).
    std::chrono::milliseconds keyringPatience = KeychainItemStore::patience;
    // The first step of signing out: end the analytics sessions of open editors.
    std::function<QCoro::Task<void>()> closeAnalyticsSessions;
    // The last step of signing out: forget the reminder state.
    std::function<void()> resetReminders;
};

// The sign-in state of the application's one account, and the sign-in by e-mail access code:
// ask for a code, verify it, name the account when it has no name, sign out. Every backend
// call that needs a token takes it from here, and only while signed in. Lives on the GUI thread.
class AuthManager : public QObject {
    Q_OBJECT
public:
    using Services = AuthManagerServices;

    // The state is `notYetKnown` until start() has read the stored credentials.
    explicit AuthManager(Services services, QObject* parent = nullptr);
    ~AuthManager() override;

    // The one manager, created on first use (on the GUI thread) and never released. Never
    // blocks: the entry point awaits start() before it chooses the launch path.
    static AuthManager& shared();
    // The collaborators shared() builds its manager with: the shared client and keyring; sign-out
    // reaches the shared analytics tracker and reminders manager at the time it runs.
    static Services sharedServices();

    // Reads the stored sign-in; the state is `authenticated` or `unauthenticated` afterwards.
    // Reads once: a later call waits for the first to end. A sign-in made meanwhile is kept.
    QCoro::Task<void> start();

    const AuthState& authState() const { return m_authState; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }

    // Asks the backend to e-mail an access code to the address, exactly as typed.
    QCoro::Task<AuthResult<void>> requestCode(QString email);
    // Verifies a code: signs in, or waits for a profile name when the account has none.
    QCoro::Task<AuthResult<VerificationResult>> verifyCode(QString code, QString email);
    // Names the account whose code was verified; only while a profile setup is pending.
    QCoro::Task<AuthResult<AuthenticatedUser>> completeProfile(QString name);
    // Signs out: the keyring's record first, and only once the keyring has deleted it (or there
    // is no keyring to find it in) everything here (the analytics sessions, the cached user, the
    // state, the reminders); then tells the backend without waiting for it: a backend that does
    // not answer never holds the sign-out up, and its failure is logged. Gives why the keyring
    // did not delete the record: then nothing else changed, the account is still signed in, and
    // the next start finishes the sign-out.
    QCoro::Task<std::optional<AuthState::KeyringProblem>> logout();
    // The backend is still being told of a sign-out (the quit gives it a moment).
    bool isTellingBackend() const { return m_tellingBackend > 0; }

    // The signed-in user, else the record cached by an earlier sign-in, if one reads.
    std::optional<AuthenticatedUser> currentUser() const;

    const CredentialKeys& credentialKeys() const { return m_credentials.keys(); }

    // Whether the text is an e-mail address the backend is asked to send a code to.
    static bool isValidEmail(const QString& email);

Q_SIGNALS:
    // Emitted on every assignment, also when the value does not change.
    void authStateChanged();
    void isLoadingChanged();
    void errorMessageChanged();

private:
    void setAuthState(AuthState state);
    void setLoading(bool loading);
    void setErrorMessage(std::optional<QString> message);
    AuthError fail(AuthError error);
    AuthError fail(const std::exception& failure, AuthError::Operation operation);
    // What a failure of the backend means to the account, touching nothing here.
    static AuthError errorOf(const std::exception& failure, AuthError::Operation operation);

    Services m_services;
    AuthAPIService m_authAPI;
    CredentialStore m_credentials;
    AuthState m_authState = AuthState::notYetKnown();
    bool m_started = false;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    int m_tellingBackend = 0;
};

} // namespace ovrin

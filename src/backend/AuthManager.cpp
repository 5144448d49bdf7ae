/*
 * Holds the account's sign-in state and moves it along: start() reads the stored sign-in,
 * requestCode() and verifyCode() obtain a token, completeProfile() finishes a new account, and
 * logout() undoes it all. completeProfile() works only from the pending state that verifyCode()
 * leaves for a user without a name. The operations are coroutines that wait for the keyring or the
 * backend, and the manager may be destroyed meanwhile, so they hold a QPointer and check it before
 * touching members again. Changes are published through the small setters at the end, which emit
 * the matching signals.
 */
#include "backend/AuthManager.h"

#include "backend/APIClient.h"
#include "backend/APIError.h"
#include "backend/AnalyticsManager.h"
#include "backend/KeychainItemStore.h"
#include "backend/RemindersManager.h"
#include "platform/Defaults.h"
#include "platform/ErrorBoundary.h"
#include "platform/Log.h"
#include "platform/SharedInstance.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QThread>

#include <QCoro/QCoroSignal>

namespace ovrin {

namespace {

AuthenticatedUser userFrom(const APIUser& user)
{
    return AuthenticatedUser{user.id, user.email, user.name, user.createDate};
}

// A sign-in the keyring failed to store still counts for this run: the token lives only in
// memory, and the application tells the person and never relaunches away from it.
AuthState signedIn(const QString& token, const AuthenticatedUser& user, int keyringStatus)
{
    if (keyringStatus == KeychainItemStore::success)
        return AuthState::authenticated(token, user);
    return AuthState::authenticatedUnstored(token, user, CredentialStore::problemOf(keyringStatus));
}

} // namespace

// The API wrapper and the credential store are built from what m_services points at, so it has to
// be declared before them, and the client and both keychains must be set.
AuthManager::AuthManager(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_authAPI(*m_services.client)
    , m_credentials(*m_services.keychain, *m_services.legacyKeychain, m_services.keys, m_services.keyringPatience)
{
}

AuthManager::~AuthManager() = default;

AuthManager& AuthManager::shared()
{
    // Checked in debug builds only, and it passes while no application object exists.
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
    return SharedInstance<AuthManager>::get([] { return new AuthManager(sharedServices()); });
}

AuthManager::Services AuthManager::sharedServices()
{
    Services services;
    services.client = &APIClient::shared();
    services.keychain = &SecretServiceItemStore::shared();
    services.legacyKeychain = &EmptyItemStore::shared();
    // Both callbacks look their manager up when a sign-out runs, so assembling the services
    // creates neither.
    services.closeAnalyticsSessions = [] { return AnalyticsManager::shared().closeAllSessions(); };
    services.resetReminders = [] { RemindersManager::shared().reset(); };
    return services;
}

QCoro::Task<void> AuthManager::start()
{
    const QPointer<AuthManager> self(this);
    // A later call does not read the keyring again but waits for the first call's outcome. The
    // state is tested anew after each signal, because the signal says only that the state was set,
    // not that it is known.
    if (m_started) {
        while (!m_authState.isKnown()) {
            co_await qCoro(this, &AuthManager::authStateChanged);
            if (!self)
                co_return;
        }
        co_return;
    }
    m_started = true;
    // Whatever happens to the reading, the state ends known, so no waiter waits for ever.
    const auto settle = qScopeGuard([self] {
        if (self && !self->m_authState.isKnown())
            self->setAuthState(AuthState::unauthenticated());
    });
    // Made in a statement of its own: g++ 12 would destroy the lambda, and its guard, twice
    // inside the co_await expression.
    auto loading = m_credentials.loadStoredCredentials(
        [self](const StoredCredentials& stored) {
            // The first known state wins: if a code is verified while the keyring is still being
            // read, the late stored sign-in does not replace the new one.
            if (self && !self->m_authState.isKnown())
                self->setAuthState(AuthState::authenticated(stored.token, stored.user));
        },
        [self](AuthState::KeyringProblem problem) {
            if (self && !self->m_authState.isKnown())
                self->setAuthState(AuthState::unauthenticatedUnread(problem));
        });
    co_await std::move(loading);
}

bool AuthManager::isValidEmail(const QString& email)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral(R"([A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,64})")));
    return pattern.match(email).hasMatch();
}

QCoro::Task<AuthResult<void>> AuthManager::requestCode(QString email)
{
    setLoading(true);
    setErrorMessage(std::nullopt);
    // A malformed address is refused without a request; fail() lowers the loading flag raised
    // above.
    if (!isValidEmail(email))
        co_return fail(AuthError::invalidEmail());
    // A manager let go of while a request travels is not touched by its answer: the caller
    // still hears what the backend said.
    const QPointer<AuthManager> self(this);
    try {
        co_await m_authAPI.requestCode(email);
    } catch (const std::exception& failure) {
        // fail() updates the loading flag and the message, so it needs a living manager; errorOf()
        // only translates the exception and uses no member.
        co_return self ? fail(failure, AuthError::Operation::requestCode) : errorOf(failure, AuthError::Operation::requestCode);
    }
    if (!self)
        co_return AuthResult<void>();
    setLoading(false);
    co_return AuthResult<void>();
}

QCoro::Task<AuthResult<VerificationResult>> AuthManager::verifyCode(QString code, QString email)
{
    setLoading(true);
    setErrorMessage(std::nullopt);
    const QPointer<AuthManager> self(this);
    VerifyResponse reply;
    try {
        // The service takes the address first and the code second, the reverse of this method's
        // own parameters. Both are strings, so a swap would compile.
        reply = co_await m_authAPI.verifyCode(email, code);
    } catch (const std::exception& failure) {
        co_return self ? fail(failure, AuthError::Operation::verifyCode) : errorOf(failure, AuthError::Operation::verifyCode);
    }

    const AuthenticatedUser user = userFrom(reply.user);
    // Only an empty name means no profile yet; a name of spaces is a name.
    const bool isNewUser = user.name.isEmpty();
    // With the manager gone nothing is stored or announced, yet the caller still receives the
    // token and the user.
    if (!self)
        co_return VerificationResult{true, reply.token, user, isNewUser, std::nullopt};
    if (isNewUser) {
        // Not stored: a relaunch before the profile is completed starts signed out.
        setAuthState(AuthState::pendingProfileSetup(reply.token, email));
    } else {
        // Stored before the state is announced, because the returned status decides between a
        // stored and an unstored sign-in.
        const int stored = co_await m_credentials.saveCredentials(reply.token, user);
        if (!self)
            co_return VerificationResult{true, reply.token, user, isNewUser, std::nullopt};
        // Cached whatever status the keyring returned, and before listeners hear of the new state.
        m_credentials.cacheUserData(user);
        setAuthState(signedIn(reply.token, user, stored));
    }
    setLoading(false);
    co_return VerificationResult{true, reply.token, user, isNewUser, std::nullopt};
}

QCoro::Task<AuthResult<AuthenticatedUser>> AuthManager::completeProfile(QString name)
{
    setLoading(true);
    setErrorMessage(std::nullopt);
    // A failure further down leaves the pending state in place, so the profile can be submitted
    // again with the same token.
    if (!m_authState.isPendingProfileSetup())
        co_return fail(AuthError::serverError(QStringLiteral("Invalid state - no pending profile setup")));

    // Copied before the first wait: the state may change while the request travels, and the same
    // token is saved with the finished profile.
    const QString token = m_authState.token();
    const QPointer<AuthManager> self(this);
    APIUser reply;
    try {
        reply = co_await m_authAPI.updateProfile(name, token);
    } catch (const std::exception& failure) {
        co_return self ? fail(failure, AuthError::Operation::completeProfile)
                       : errorOf(failure, AuthError::Operation::completeProfile);
    }
    const AuthenticatedUser user = userFrom(reply);
    if (!self)
        co_return user;
    const int stored = co_await m_credentials.saveCredentials(token, user);
    if (!self)
        co_return user;
    m_credentials.cacheUserData(user);
    setAuthState(signedIn(token, user, stored));
    setLoading(false);
    co_return user;
}

QCoro::Task<std::optional<AuthState::KeyringProblem>> AuthManager::logout()
{
    const QPointer<AuthManager> self(this);
    // The keyring first: while it still holds the sign-in, a start would sign the person in again.
    auto forgetting = m_credentials.signOut();
    const int forgotten = co_await std::move(forgetting);
    // On this path the person stays signed in: the state, the analytics sessions and the reminders
    // are left as they were, and the caller gets the problem to report.
    if (!CredentialStore::leavesNoSignIn(forgotten)) {
        qCInfo(logBackend).noquote() << QStringLiteral("[AuthManager] Failed to delete credentials from keychain: %1").arg(forgotten);
        co_return CredentialStore::problemOf(forgotten);
    }
    if (!self)
        co_return std::nullopt;
    // The sessions are closed while the state still holds the sign-in, since reports are sent with
    // its token. An unset callback is skipped.
    if (m_services.closeAnalyticsSessions) {
        co_await m_services.closeAnalyticsSessions();
        if (!self)
            co_return std::nullopt;
    }

    // Read before the state is replaced below, as the backend call needs it; without a token the
    // backend is not told.
    const std::optional<QString> token = m_authState.bearerToken();
    Defaults::shared().remove(m_credentials.keys().userDataKey);
    setAuthState(AuthState::unauthenticated());
    if (m_services.resetReminders)
        m_services.resetReminders();

    // The backend hears of it afterwards: the person is signed out here whatever it answers,
    // and how long it takes.
    if (token) {
        // Raised before the job starts and lowered after success and failure alike, so it counts
        // the sign-outs still being reported.
        ++m_tellingBackend;
        ErrorBoundary::spawn(this, QStringLiteral("Sign-out"), [self, token = *token]() -> QCoro::Task<> {
            try {
                auto call = self->m_authAPI.logout(token);
                co_await std::move(call);
            } catch (const std::exception& failure) {
                // A failure is only logged; the local sign-out stands.
                qCInfo(logBackend).noquote() << QStringLiteral("[AuthManager] Failed to logout from API: ") + failureText(failure);
            }
            if (self)
                --self->m_tellingBackend;
        });
    }
    co_return std::nullopt;
}

std::optional<AuthenticatedUser> AuthManager::currentUser() const
{
    // Outside an authenticated state the answer comes from the cache, so a user can be returned
    // before start() has finished reading the keyring.
    if (m_authState.isAuthenticated())
        return m_authState.user();
    return m_credentials.cachedUser();
}

void AuthManager::setAuthState(AuthState state)
{
    // Assigned before the signal, so directly connected slots read the new state. The signal is
    // sent even when the value is unchanged, and verifyCode() and completeProfile() send it while
    // loading is still true.
    m_authState = std::move(state);
    Q_EMIT authStateChanged();
}

void AuthManager::setLoading(bool loading)
{
    m_isLoading = loading;
    Q_EMIT isLoadingChanged();
}

void AuthManager::setErrorMessage(std::optional<QString> message)
{
    m_errorMessage = std::move(message);
    Q_EMIT errorMessageChanged();
}

AuthError AuthManager::fail(AuthError error)
{
    // Loading ends before the message appears, and the error is handed back so that callers can
    // co_return it in one step.
    setLoading(false);
    setErrorMessage(error.message());
    return error;
}

AuthError AuthManager::fail(const std::exception& failure, AuthError::Operation operation)
{
    return fail(errorOf(failure, operation));
}

AuthError AuthManager::errorOf(const std::exception& failure, AuthError::Operation operation)
{
    if (const auto* apiError = dynamic_cast<const APIError*>(&failure))
        return AuthError::from(*apiError, operation);
    // An exception that is not an APIError carries no status to interpret, so it becomes a network
    // error without a reason and shows the general connection text.
    return AuthError::networkError();
}

} // namespace ovrin

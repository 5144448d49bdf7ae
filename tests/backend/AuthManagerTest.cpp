#include "AccountTestSupport.h"

#include "backend/APIError.h"
#include "backend/AnalyticsManager.h"
#include "backend/RemindersManager.h"
#include "platform/Json.h"
#include "platform/SharedInstance.h"
#include "support/CapturedOutput.h"
#include "support/MemoryItemStore.h"
#include "support/SpoiledAfterUse.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <QCoro/QCoroTimer>

#include <gtest/gtest.h>

using namespace ovrin;
using namespace ovrin::test;

namespace {

class AuthManagerTest : public AccountTest {};

QStringList paths(const QList<LocalBackend::RecordedRequest>& requests)
{
    QStringList result;
    for (const auto& request : requests)
        result.append(request.path);
    return result;
}

} // namespace

TEST_F(AuthManagerTest, NewAccountSignsInCompletesItsProfileIsRestoredAndSignsOut)
{
    CapturedOutput out;
    const QString email = QStringLiteral("ada@example.com");
    auto manager = makeAuthManager();
    EXPECT_EQ(manager->authState(), AuthState::unauthenticated());

    QSignalSpy loading(manager.get(), &AuthManager::isLoadingChanged);
    const AuthResult<void> requested = await(manager->requestCode(email));
    ASSERT_TRUE(requested.ok());
    EXPECT_EQ(loading.count(), 2);
    EXPECT_FALSE(manager->isLoading());
    const QString code = backend.pendingAccessCode(email).value_or(QString());
    ASSERT_FALSE(code.isEmpty());

    // An account without a name: the sign-in waits for the profile and stores nothing.
    const AuthResult<VerificationResult> verified = await(manager->verifyCode(code, email));
    ASSERT_TRUE(verified.ok());
    const QString token = verified.value().token;
    EXPECT_TRUE(verified.value().success);
    EXPECT_TRUE(verified.value().isNewUser);
    EXPECT_EQ(verified.value().errorMessage, std::nullopt);
    EXPECT_EQ(manager->authState(), AuthState::pendingProfileSetup(token, email));
    EXPECT_EQ(storedCredentials(), std::nullopt);
    EXPECT_FALSE(defaults.store().contains(keys.userDataKey));

    const AuthResult<AuthenticatedUser> completed = await(manager->completeProfile(QStringLiteral("Ada Lovelace")));
    ASSERT_TRUE(completed.ok());
    const AuthenticatedUser user = completed.value();
    EXPECT_EQ(user.name, QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(user.email, email);
    EXPECT_EQ(lastRequest().header("Authorization"), "Bearer " + token.toUtf8());
    EXPECT_EQ(manager->authState(), AuthState::authenticated(token, user));
    EXPECT_EQ(manager->currentUser(), user);
    const auto stored = storedCredentials();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->token, token);
    EXPECT_EQ(stored->user, user);
    EXPECT_EQ(credentials().cachedUser(), user);

    // A fresh manager (a relaunch) is signed in as soon as it exists.
    {
        auto relaunched = makeAuthManager();
        EXPECT_EQ(relaunched->authState(), AuthState::authenticated(token, user));
    }

    // Sign-out: analytics first, then the local state, reminders, and then the backend.
    QObject::connect(manager.get(), &AuthManager::authStateChanged, manager.get(), [&] {
        signOutSteps.append(QStringLiteral("state ") + (manager->authState().isAuthenticated() ? "in" : "out"));
    });
    backend.clearRequests();
    await(manager->logout());
    EXPECT_EQ(signOutSteps, QStringList({QStringLiteral("close analytics sessions"), QStringLiteral("state out"),
                                         QStringLiteral("reset reminders")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !manager->isTellingBackend(); }, 10000));
    EXPECT_EQ(paths(backend.requests()), QStringList{QStringLiteral("/auth/logout")});
    EXPECT_EQ(lastRequest().header("Authorization"), "Bearer " + token.toUtf8());
    EXPECT_TRUE(lastRequest().body.isEmpty());
    EXPECT_EQ(manager->authState(), AuthState::unauthenticated());
    EXPECT_EQ(storedCredentials(), std::nullopt);
    EXPECT_FALSE(defaults.store().contains(keys.userDataKey));
    EXPECT_EQ(manager->currentUser(), std::nullopt);
    EXPECT_EQ(makeAuthManager()->authState(), AuthState::unauthenticated());

    const QString printed = out.text();
    EXPECT_FALSE(printed.contains(token));
    EXPECT_FALSE(printed.contains(code));
}

TEST_F(AuthManagerTest, AnAccountWithANameSignsInAtOnce)
{
    // A name of one space is a name.
    for (const QString& name : {QStringLiteral("Grace"), QStringLiteral(" ")}) {
        SCOPED_TRACE(name.toStdString());
        const QString email = QStringLiteral("grace%1@example.com").arg(name.size());
        backend.signIn(email, name);
        auto manager = makeAuthManager();
        const AuthResult<VerificationResult> verified = signInWithCode(*manager, email);
        ASSERT_TRUE(verified.ok());
        EXPECT_FALSE(verified.value().isNewUser);
        ASSERT_TRUE(verified.value().user);
        EXPECT_EQ(verified.value().user->name, name);
        EXPECT_EQ(manager->authState(), AuthState::authenticated(verified.value().token, *verified.value().user));
        const auto stored = storedCredentials();
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->token, verified.value().token);
    }
}

// A keyring that is not there, stays locked, does not answer or fails cannot store the sign-in:
// it still counts until the program quits, marked as not stored with the keyring's reason, and
// only then is it gone. A keyring that does not answer is waited for within its patience.
TEST_F(AuthManagerTest, ASignInTheKeyringCannotStoreCountsForThisRunOnly)
{
    using Problem = AuthState::KeyringProblem;
    keyringPatience = std::chrono::milliseconds(50);
    struct Case {
        const char* name;
        int status;
        // Its calls are never answered.
        bool held;
        Problem problem;
    };
    const Case cases[] = {
        {"no keyring service", KeychainItemStore::notAvailable, false, Problem::notRunning},
        {"locked, its unlock cancelled", KeychainItemStore::accessDenied, false, Problem::locked},
        {"not answering", KeychainItemStore::success, true, Problem::notAnswering},
        {"failing", KeychainItemStore::failed, false, Problem::failed},
        {"an item of that name kept", KeychainItemStore::duplicateItem, false, Problem::failed},
    };
    for (const Case& c : cases) {
        for (const bool newAccount : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (newAccount ? ", new account" : ", named account"));
            HeldItemStore keyring;
            keyring.status = c.status;
            keyring.held = c.held;
            const QString email = QStringLiteral("unstored%1%2%3@example.com").arg(c.status).arg(c.held).arg(newAccount);
            if (!newAccount)
                backend.signIn(email, QStringLiteral("Ada"));
            auto manager = makeAuthManager(&keyring);
            const AuthResult<VerificationResult> verified = signInWithCode(*manager, email);
            ASSERT_TRUE(verified.ok());
            const QString token = verified.value().token;
            std::optional<AuthenticatedUser> user = verified.value().user;
            if (newAccount) {
                const auto completed = endedWithin(manager->completeProfile(QStringLiteral("Ada")), longestWait);
                ASSERT_TRUE(completed && completed->ok());
                user = completed->value();
            }
            ASSERT_TRUE(user);
            EXPECT_EQ(manager->authState(), AuthState::authenticatedUnstored(token, *user, c.problem));
            EXPECT_TRUE(manager->authState().isAuthenticated());
            EXPECT_FALSE(manager->authState().isStored());
            EXPECT_EQ(manager->authState().keyringProblem(), c.problem);
            EXPECT_EQ(manager->authState().bearerToken(), token);
            EXPECT_TRUE(keyring.items.isEmpty());
            // The next start finds no sign-in, and knows why where the keyring still fails.
            EXPECT_EQ(makeAuthManager(&keyring)->authState(), c.problem == Problem::notRunning
                                                                  ? AuthState::unauthenticated()
                                                                  : AuthState::unauthenticatedUnread(c.problem));
        }
    }
}

// A start whose keyring does not give the stored sign-in (locked, not answering, failing) is signed
// out and knows why, so it can say so; it leaves the sign-in where it is and does not take the
// migration from the legacy keyring for done, and the next start whose keyring answers is signed
// in as before. With no keyring service at all, or no sign-in ever kept, there is nothing to say.
TEST_F(AuthManagerTest, AStartWhoseKeyringDoesNotGiveTheSignInIsSignedOutAndKnowsWhy)
{
    using Problem = AuthState::KeyringProblem;
    keyringPatience = std::chrono::milliseconds(50);
    const struct {
        const char* name;
        int status;
        bool held;
        std::optional<Problem> problem;
        // Locked, as a Secret Service is: its calls find nothing, and its unlock prompt is dismissed.
        bool locked = false;
    } cases[] = {
        {"locked, its unlock cancelled", KeychainItemStore::accessDenied, false, Problem::locked},
        {"locked, its unlock prompt dismissed", KeychainItemStore::success, false, Problem::locked, true},
        {"not answering", KeychainItemStore::success, true, Problem::notAnswering},
        {"failing", KeychainItemStore::failed, false, Problem::failed},
        {"no keyring service", KeychainItemStore::notAvailable, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString email = QStringLiteral("unread%1%2%3@example.com").arg(c.status).arg(c.held).arg(c.locked);
        backend.signIn(email, QStringLiteral("Ada"));
        HeldItemStore keyring;
        ASSERT_TRUE(signInWithCode(*makeAuthManager(&keyring), email).ok());
        const AuthState signedIn = makeAuthManager(&keyring)->authState();
        ASSERT_TRUE(signedIn.isAuthenticated());
        defaults.store().remove(keys.keychainMigrationKey);

        keyring.status = c.status;
        keyring.held = c.held;
        keyring.locked = c.locked;
        keyring.unlocksAtPrompt = false;
        const AuthState started = makeAuthManager(&keyring)->authState();
        EXPECT_EQ(started, c.problem ? AuthState::unauthenticatedUnread(*c.problem) : AuthState::unauthenticated());
        EXPECT_FALSE(started.isAuthenticated());
        EXPECT_EQ(keyring.items.size(), 2);
        if (c.problem) {
            EXPECT_FALSE(defaults.store().contains(keys.keychainMigrationKey));
        }

        ASSERT_TRUE(keyring.letGo());
        keyring.status = KeychainItemStore::success;
        keyring.locked = false;
        EXPECT_EQ(makeAuthManager(&keyring)->authState(), signedIn);

        // Someone who never signed in here is told nothing, nor asked to unlock anything.
        defaults.store().remove(keys.userDataKey);
        keyring.items.clear();
        keyring.status = c.status;
        keyring.held = c.held;
        keyring.locked = c.locked;
        keyring.prompts = 0;
        EXPECT_EQ(makeAuthManager(&keyring)->authState(), AuthState::unauthenticated());
        EXPECT_EQ(keyring.prompts, 0);
        ASSERT_TRUE(keyring.letGo());
    }
}

// A sign-out the keyring does not finish (it does not answer) changes nothing else: the account
// stays signed in, and the backend is not told. No later start signs in with what the keyring
// still holds: one whose keyring answers deletes it, one whose keyring still does not answer is
// signed out all the same and leaves that to a later start, or to a new sign-in, which replaces it.
TEST_F(AuthManagerTest, ASignOutTheKeyringDoesNotFinishKeepsTheAccountAndTheNextStartIsSignedOut)
{
    using Problem = AuthState::KeyringProblem;
    keyringPatience = std::chrono::milliseconds(50);
    for (const bool answersAtTheNextStart : {true, false}) {
        SCOPED_TRACE(answersAtTheNextStart ? "answering at the next start" : "still not answering at the next start");
        const QString email = QStringLiteral("held%1@example.com").arg(answersAtTheNextStart);
        backend.signIn(email, QStringLiteral("Held"));
        HeldItemStore keyring;
        auto manager = makeAuthManager(&keyring);
        ASSERT_TRUE(signInWithCode(*manager, email).ok());
        const AuthState signedIn = manager->authState();
        ASSERT_TRUE(signedIn.isAuthenticated() && signedIn.isStored());
        signOutSteps.clear();
        backend.clearRequests();

        keyring.held = true;
        const auto problem = endedWithin(manager->logout(), longestWait);
        ASSERT_TRUE(problem) << "the sign-out still waits for the keyring";
        EXPECT_EQ(*problem, Problem::notAnswering);
        EXPECT_EQ(manager->authState(), signedIn);
        EXPECT_EQ(manager->currentUser(), signedIn.user());
        EXPECT_TRUE(signOutSteps.isEmpty());
        EXPECT_FALSE(manager->isTellingBackend());
        EXPECT_EQ(keyring.items.size(), 2);
        EXPECT_TRUE(defaults.store().boolValue(keys.signOutPendingKey));

        // The next start.
        if (answersAtTheNextStart) {
            ASSERT_TRUE(keyring.letGo());
        }
        AuthManager next(servicesOn(&keyring));
        ASSERT_TRUE(endedWithin(next.start(), longestWait)) << "the start still waits for the keyring";
        EXPECT_EQ(next.authState(), AuthState::unauthenticated());
        EXPECT_EQ(next.currentUser(), std::nullopt);
        EXPECT_EQ(keyring.items.isEmpty(), answersAtTheNextStart);
        EXPECT_EQ(defaults.store().boolValue(keys.signOutPendingKey), !answersAtTheNextStart);
        EXPECT_FALSE(paths(backend.requests()).contains(QStringLiteral("/auth/logout")));

        // A new sign-in replaces what is left, and the start after it finds that one.
        ASSERT_TRUE(keyring.letGo());
        const AuthResult<VerificationResult> again = signInWithCode(next, email);
        ASSERT_TRUE(again.ok());
        EXPECT_TRUE(next.authState().isStored());
        EXPECT_FALSE(defaults.store().contains(keys.signOutPendingKey));
        EXPECT_EQ(makeAuthManager(&keyring)->authState(), AuthState::authenticated(again.value().token, *again.value().user));
    }
}

// A keyring killed during a sign-out leaves the sign-out asked for: the account is signed out
// here, and no later start signs in with what the keyring still holds. Started again by the bus,
// locked, the keyring is asked to unlock; its prompt dismissed, the sign-out stays asked for, start
// after start, and it is done only once the keyring, unlocked, shows the sign-in gone.
TEST_F(AuthManagerTest, ASignOutIsDoneOnlyOnceTheUnlockedKeyringShowsTheSignInGone)
{
    keyringPatience = std::chrono::milliseconds(50);
    for (const bool unlocksAtTheFirstPrompt : {false, true}) {
        SCOPED_TRACE(unlocksAtTheFirstPrompt ? "unlocked at the first start's prompt" : "its prompts dismissed");
        const QString email = QStringLiteral("killed%1@example.com").arg(unlocksAtTheFirstPrompt);
        backend.signIn(email, QStringLiteral("Kim"));
        HeldItemStore keyring;
        auto manager = makeAuthManager(&keyring);
        ASSERT_TRUE(signInWithCode(*manager, email).ok());
        ASSERT_EQ(keyring.items.size(), 2);

        // Killed as the sign-out reaches it.
        keyring.status = KeychainItemStore::notAvailable;
        const auto problem = endedWithin(manager->logout(), longestWait);
        ASSERT_TRUE(problem) << "the sign-out still waits for the keyring";
        EXPECT_EQ(*problem, std::nullopt);
        EXPECT_EQ(manager->authState(), AuthState::unauthenticated());
        EXPECT_TRUE(defaults.store().boolValue(keys.signOutPendingKey));

        // A start while no keyring service runs: signed out, the sign-out still to do, and said so.
        {
            CapturedOutput output;
            EXPECT_EQ(makeAuthManager(&keyring)->authState(), AuthState::unauthenticated());
            EXPECT_TRUE(defaults.store().boolValue(keys.signOutPendingKey));
            const QString log = output.text();
            EXPECT_FALSE(log.contains(QStringLiteral("Finished the sign-out"))) << qPrintable(log);
            EXPECT_TRUE(log.contains(QStringLiteral("no keyring service runs to delete the sign-in from yet")))
                << qPrintable(log);
        }

        // Back, locked.
        keyring.status = KeychainItemStore::success;
        keyring.locked = true;
        keyring.unlocksAtPrompt = unlocksAtTheFirstPrompt;
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE(start);
            EXPECT_EQ(makeAuthManager(&keyring)->authState(), AuthState::unauthenticated());
            EXPECT_EQ(keyring.items.isEmpty(), unlocksAtTheFirstPrompt);
            EXPECT_EQ(defaults.store().boolValue(keys.signOutPendingKey), !unlocksAtTheFirstPrompt);
        }
        EXPECT_EQ(keyring.prompts, unlocksAtTheFirstPrompt ? 1 : 2);

        // Unlocked by other means meanwhile: the next start uses nothing it holds, and finishes the
        // sign-out.
        keyring.locked = false;
        auto next = makeAuthManager(&keyring);
        EXPECT_EQ(next->authState(), AuthState::unauthenticated());
        EXPECT_EQ(next->currentUser(), std::nullopt);
        EXPECT_TRUE(keyring.items.isEmpty());
        EXPECT_FALSE(defaults.store().contains(keys.signOutPendingKey));
        EXPECT_EQ(makeAuthManager(&keyring)->authState(), AuthState::unauthenticated());
    }
}

TEST_F(AuthManagerTest, TheEmailRuleAcceptsAddressesAndRefusesOthersWithoutSending)
{
    const QString longest = QString(64, u'a');
    for (const QString& email : {QStringLiteral("ada@example.com"), QStringLiteral("jane.doe+talks@mail.example.co.uk"),
                                 QStringLiteral("A_B%c-d@x-y.IO"), QStringLiteral("x@y.") + longest})
        EXPECT_TRUE(AuthManager::isValidEmail(email)) << email.toStdString();

    auto manager = makeAuthManager();
    for (const QString& email : {QStringLiteral("ada@example"), QStringLiteral(" ada@example.com"),
                                 QStringLiteral("ada@example.com "), QStringLiteral("ada@example.c"),
                                 QStringLiteral("ada@example.") + longest + u'a', QStringLiteral("ada@example.com\n"),
                                 QStringLiteral("ada.example.com"), QString()}) {
        SCOPED_TRACE(email.toStdString());
        const AuthResult<void> result = await(manager->requestCode(email));
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().kind(), AuthError::Kind::invalidEmail);
        EXPECT_EQ(manager->errorMessage(), QStringLiteral("Invalid email address."));
        EXPECT_FALSE(manager->isLoading());
    }
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(AuthManagerTest, EachBackendFailureMapsToItsText)
{
    struct Case {
        const char* path;
        int status;
        QByteArray body;
        AuthError::Kind kind;
        QString text;
    };
    const QString invalidCode = QStringLiteral("Invalid verification code.");
    const Case cases[] = {
        {"/auth/verify", 401, "{}", AuthError::Kind::invalidCode, invalidCode},
        {"/auth/verify", 400, R"({"message":"Bad code"})", AuthError::Kind::invalidCode, invalidCode},
        {"/auth/verify", 410, "", AuthError::Kind::expiredCode, QStringLiteral("Verification code expired. Please request a new one.")},
        {"/auth/verify", 429, "", AuthError::Kind::rateLimitExceeded, QStringLiteral("Too many requests. Please wait and try again.")},
        {"/auth/verify", 500, R"({"message":"Overloaded"})", AuthError::Kind::serverError, QStringLiteral("Overloaded")},
        {"/auth/verify", 503, "", AuthError::Kind::serverError, QStringLiteral("Server error (503)")},
        {"/auth/verify", 200, R"({"token":"t"})", AuthError::Kind::serverError, QStringLiteral("Failed to process server response")},
        {"/auth/verify", 200, QByteArray(9 * 1024 * 1024, ' '), AuthError::Kind::serverError, QStringLiteral("The answer was too large.")},
        // Asking for a code: a 400 is a refused address, not a refused code.
        {"/auth/request-code", 400, R"({"message":"Invalid email address"})", AuthError::Kind::invalidEmail, QStringLiteral("Invalid email address.")},
        {"/auth/request-code", 429, "", AuthError::Kind::rateLimitExceeded, QStringLiteral("Too many requests. Please wait and try again.")},
        {"/auth/request-code", 200, "", AuthError::Kind::serverError, QStringLiteral("Failed to process server response")},
    };
    const QString email = QStringLiteral("ada@example.com");
    auto manager = makeAuthManager();
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.path)).arg(c.status).toStdString());
        backend.scriptReply({c.status, c.body, {}, QLatin1String(c.path), {}});
        std::optional<AuthError> error;
        if (QLatin1String(c.path) == u"/auth/verify") {
            const auto result = await(manager->verifyCode(QStringLiteral("123456"), email));
            if (!result.ok())
                error = result.error();
        } else {
            const auto result = await(manager->requestCode(email));
            if (!result.ok())
                error = result.error();
        }
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), c.kind);
        EXPECT_EQ(error->message(), c.text);
        EXPECT_EQ(manager->errorMessage(), c.text);
        EXPECT_FALSE(manager->isLoading());
        EXPECT_EQ(manager->authState(), AuthState::unauthenticated());
    }

    // A code the stand-in did not issue.
    await(manager->requestCode(email));
    const auto wrong = await(manager->verifyCode(QStringLiteral("not-the-code"), email));
    ASSERT_FALSE(wrong.ok());
    EXPECT_EQ(wrong.error().kind(), AuthError::Kind::invalidCode);

    // No backend at all: said as the Director's alerts say it.
    backend.stop();
    const auto unreachable = await(manager->requestCode(email));
    ASSERT_FALSE(unreachable.ok());
    EXPECT_EQ(unreachable.error().kind(), AuthError::Kind::networkError);
    EXPECT_EQ(unreachable.error().message(), QStringLiteral("Network error: The backend could not be reached."));
}

TEST_F(AuthManagerTest, TheRemainingClientFailuresMapAsWell)
{
    EXPECT_EQ(AuthError::from(APIError::unauthorized(), AuthError::Operation::completeProfile).kind(), AuthError::Kind::invalidCode);
    EXPECT_EQ(AuthError::from(APIError::encodingError(QStringLiteral("x")), AuthError::Operation::verifyCode).message(),
              QStringLiteral("Failed to create request"));
    EXPECT_EQ(AuthError::from(APIError::invalidResponse(), AuthError::Operation::requestCode).message(),
              QStringLiteral("Invalid server response"));
    EXPECT_EQ(AuthError::from(APIError::httpError(400, std::nullopt), AuthError::Operation::completeProfile).kind(),
              AuthError::Kind::invalidCode);
    EXPECT_EQ(AuthError::keychainError().message(), QStringLiteral("Failed to store credentials securely."));
}

TEST_F(AuthManagerTest, CompletingAProfileNeedsAPendingSetup)
{
    auto manager = makeAuthManager();
    const auto signedOut = await(manager->completeProfile(QStringLiteral("Ada")));
    ASSERT_FALSE(signedOut.ok());
    EXPECT_EQ(signedOut.error().kind(), AuthError::Kind::serverError);
    EXPECT_EQ(signedOut.error().message(), QStringLiteral("Invalid state - no pending profile setup"));
    EXPECT_EQ(manager->errorMessage(), QStringLiteral("Invalid state - no pending profile setup"));

    backend.signIn(QStringLiteral("bo@example.com"), QStringLiteral("Bo"));
    ASSERT_TRUE(signInWithCode(*manager, QStringLiteral("bo@example.com")).ok());
    backend.clearRequests();
    const auto signedIn = await(manager->completeProfile(QStringLiteral("Bo")));
    ASSERT_FALSE(signedIn.ok());
    EXPECT_EQ(signedIn.error().message(), QStringLiteral("Invalid state - no pending profile setup"));
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_TRUE(manager->authState().isAuthenticated());

    // A failed completion keeps the pending state.
    auto pending = makeAuthManager();
    ASSERT_TRUE(signInWithCode(*pending, QStringLiteral("new@example.com")).ok());
    backend.scriptReply({500, {}, {}, QStringLiteral("/auth/profile"), {}});
    const auto failed = await(pending->completeProfile(QStringLiteral("New")));
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().message(), QStringLiteral("Server error (500)"));
    EXPECT_TRUE(pending->authState().isPendingProfileSetup());
}

TEST_F(AuthManagerTest, SigningOutWhilePendingSendsNothingAndStillClearsEverything)
{
    // An earlier sign-in left its cached record; it shows while the new profile is pending.
    backend.signIn(QStringLiteral("old@example.com"), QStringLiteral("Old"));
    auto earlier = makeAuthManager();
    ASSERT_TRUE(signInWithCode(*earlier, QStringLiteral("old@example.com")).ok());
    const auto earlierUser = earlier->currentUser();

    auto manager = makeAuthManager();
    ASSERT_TRUE(signInWithCode(*manager, QStringLiteral("new@example.com")).ok());
    ASSERT_TRUE(manager->authState().isPendingProfileSetup());
    EXPECT_EQ(manager->currentUser(), earlierUser);

    backend.clearRequests();
    await(manager->logout());
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_EQ(signOutSteps, QStringList({QStringLiteral("close analytics sessions"), QStringLiteral("reset reminders")}));
    EXPECT_EQ(storedCredentials(), std::nullopt);
    EXPECT_EQ(manager->currentUser(), std::nullopt);
    EXPECT_EQ(manager->authState(), AuthState::unauthenticated());
}

TEST_F(AuthManagerTest, SigningOutWithTheBackendUnreachableLogsAndCompletes)
{
    backend.signIn(QStringLiteral("ada@example.com"), QStringLiteral("Ada"));
    auto manager = makeAuthManager();
    ASSERT_TRUE(signInWithCode(*manager, QStringLiteral("ada@example.com")).ok());
    const QString token = manager->authState().token();
    backend.stop();

    CapturedOutput out;
    await(manager->logout());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !manager->isTellingBackend(); }, 10000));
    const QStringList lines = out.lines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("[AuthManager] Failed to logout from API: networkError")))
        << lines.first().toStdString();
    EXPECT_FALSE(out.text().contains(token));
    EXPECT_EQ(manager->authState(), AuthState::unauthenticated());
    EXPECT_EQ(storedCredentials(), std::nullopt);
}

// A backend that does not answer the sign-out (its reply held past the client's deadline for
// the reply's head) holds nothing up: the person is signed out here before the call has ended,
// and the call then ends by itself, which is only logged.
TEST_F(AuthManagerTest, SigningOutDoesNotWaitForTheBackend)
{
    APIClient::Timeouts brief;
    brief.deadlines.head = std::chrono::milliseconds(1500);
    client = std::make_unique<APIClient>(backend.baseURL(), brief);
    backend.signIn(QStringLiteral("ada@example.com"), QStringLiteral("Ada"));
    auto manager = makeAuthManager();
    ASSERT_TRUE(signInWithCode(*manager, QStringLiteral("ada@example.com")).ok());
    LocalBackend::ScriptedReply held;
    held.body = "{}";
    held.delay = std::chrono::seconds(5);
    held.path = QStringLiteral("/auth/logout");
    backend.scriptReply(held);

    CapturedOutput out;
    const QString failed = QStringLiteral("[AuthManager] Failed to logout from API");
    bool signedOut = false;
    QCoro::connect(manager->logout(), manager.get(), [&] { signedOut = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return signedOut; }, 10000));
    EXPECT_TRUE(out.lines().filter(failed).isEmpty()) << "the sign-out waited for the backend";
    EXPECT_EQ(manager->authState(), AuthState::unauthenticated());
    EXPECT_EQ(storedCredentials(), std::nullopt);
    EXPECT_EQ(manager->currentUser(), std::nullopt);
    EXPECT_TRUE(manager->isTellingBackend());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !manager->isTellingBackend(); }, 10000));
    EXPECT_EQ(out.lines().filter(failed).size(), 1);
}

TEST_F(AuthManagerTest, TheSharedInstancesWorkTogether)
{
    // Built as shared() builds them, on this test's client and keyring service, and standing in
    // for the shared ones during this test only: nothing depends on what ran before.
    ScopedShared<APIClient> sharedClient(*client);
    AuthManager::Services services = AuthManager::sharedServices();
    services.keys = keys;
    AuthManager authManager(services);
    ScopedShared<AuthManager> sharedAuth(authManager);
    const std::unique_ptr<AnalyticsManager> analyticsManager = AnalyticsManager::makeShared();
    ScopedShared<AnalyticsManager> sharedAnalytics(*analyticsManager);
    const std::unique_ptr<RemindersManager> remindersManager = RemindersManager::makeShared();
    ScopedShared<RemindersManager> sharedReminders(*remindersManager);
    EXPECT_EQ(AnalyticsManager::sharedIfCreated(), analyticsManager.get());

    AuthManager& auth = AuthManager::shared();
    await(auth.start());
    EXPECT_EQ(auth.authState(), AuthState::unauthenticated());
    const QString email = QStringLiteral("shared@example.com");
    backend.signIn(email, QStringLiteral("Shared"));
    ASSERT_TRUE(signInWithCode(auth, email).ok());
    const QString token = auth.authState().token();

    AnalyticsManager& analytics = AnalyticsManager::shared();
    const QUuid document = QUuid::createUuid();
    await(analytics.editorOpened(document, json::uuidText(QUuid::createUuid())));
    QElapsedTimer clock;
    clock.start();
    std::optional<AnalyticsManager::SessionState> state;
    while ((!state || state->kind != AnalyticsManager::SessionState::Kind::open) && clock.elapsed() < 20000)
        state = await(analytics.sessionState(document));
    ASSERT_TRUE(state);
    EXPECT_EQ(state->kind, AnalyticsManager::SessionState::Kind::open);

    await(RemindersManager::shared().fetchStatus());
    EXPECT_EQ(lastRequest().path, QStringLiteral("/reminders/status"));
    EXPECT_EQ(lastRequest().header("Authorization"), "Bearer " + token.toUtf8());

    CapturedOutput out;
    await(auth.logout());
    // The tracker's sessions were ended first, the reminders reset last.
    EXPECT_EQ(await(analytics.sessionState(document)), std::nullopt);
    EXPECT_EQ(out.lines().last(), QStringLiteral("[RemindersManager] Reset reminder state"));
    EXPECT_EQ(auth.authState(), AuthState::unauthenticated());
    EXPECT_THROW(await(analytics.fetchStats()), AnalyticsManagerError);
    EXPECT_FALSE(await(RemindersManager::shared().scheduleReminder(QString(), QString())));
    clock.restart();
    while (analytics.hasRunningJobs() && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_FALSE(analytics.hasRunningJobs());
    EXPECT_FALSE(out.text().contains(token));
}

namespace {

// The session's keyring, answering each look-up only after a while.
class SlowKeyring : public SecretServiceItemStore {
public:
    QCoro::Task<CopyResult> copyMatching(QString service, QString account) override
    {
        co_await QCoro::sleepFor(std::chrono::milliseconds(150));
        co_return co_await SecretServiceItemStore::copyMatching(service, account);
    }
};

} // namespace

TEST_F(AuthManagerTest, StartingReadsTheStoredSignInWithoutANestedEventLoop)
{
    const QString email = QStringLiteral("slow@example.com");
    backend.signIn(email, QStringLiteral("Slow"));
    const AuthResult<VerificationResult> earlier = signInWithCode(*makeAuthManager(), email);
    ASSERT_TRUE(earlier.ok());

    SlowKeyring slow;
    ScopedShared<SecretServiceItemStore> slowKeyring(slow);
    ScopedShared<APIClient> sharedClient(*client);
    // Any event loop running inside the calls below would fire this timer re-entrantly.
    int ticks = 0;
    QTimer timer;
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start();

    AuthManager::Services services = AuthManager::sharedServices();
    services.keys = keys;
    AuthManager manager(services);
    EXPECT_EQ(manager.authState(), AuthState::notYetKnown());
    EXPECT_EQ(manager.authState().bearerToken(), std::nullopt);

    bool started = false;
    QCoro::Task<void> starting = manager.start();
    QCoro::Task<void> again = manager.start();
    EXPECT_EQ(ticks, 0);
    EXPECT_FALSE(manager.authState().isKnown());
    QCoro::connect(std::move(again), &manager, [&started] { started = true; });

    await(std::move(starting));
    EXPECT_GT(ticks, 0);
    EXPECT_EQ(manager.authState(), AuthState::authenticated(earlier.value().token, *earlier.value().user));
    QElapsedTimer clock;
    clock.start();
    while (!started && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(started);
}

// A manager let go of while a request of the sign-in travels is not touched by the answer:
// its caller still hears what the backend said, and nothing is stored for the manager.
TEST_F(AuthManagerTest, AManagerGoneBeforeTheAnswerIsNotTouchedByIt)
{
    const QString named = QStringLiteral("ada@example.com");
    const QString unnamed = QStringLiteral("new@example.com");
    backend.signIn(named, QStringLiteral("Ada"));
    const struct {
        const char* call;
        // Brings the manager to where the call starts from, then starts it.
        std::function<QCoro::Task<bool>(AuthManager&)> start;
    } cases[] = {
        {"requestCode",
         [&](AuthManager& m) -> QCoro::Task<bool> {
             auto call = m.requestCode(named);
             const AuthResult<void> result = co_await std::move(call);
             co_return result.ok();
         }},
        {"verifyCode",
         [&](AuthManager& m) {
             EXPECT_TRUE(await(m.requestCode(named)).ok());
             const QString code = backend.pendingAccessCode(named).value_or(QString());
             return [](QCoro::Task<AuthResult<VerificationResult>> call) -> QCoro::Task<bool> {
                 const AuthResult<VerificationResult> result = co_await std::move(call);
                 co_return result.ok() && !result.value().token.isEmpty() && !result.value().isNewUser;
             }(m.verifyCode(code, named));
         }},
        {"completeProfile",
         [&](AuthManager& m) {
             await(m.start());
             EXPECT_TRUE(await(m.requestCode(unnamed)).ok());
             const QString code = backend.pendingAccessCode(unnamed).value_or(QString());
             EXPECT_TRUE(await(m.verifyCode(code, unnamed)).ok());
             return [](QCoro::Task<AuthResult<AuthenticatedUser>> call) -> QCoro::Task<bool> {
                 const AuthResult<AuthenticatedUser> result = co_await std::move(call);
                 co_return result.ok() && result.value().name == u"Grace";
             }(m.completeProfile(QStringLiteral("Grace")));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        MemoryItemStore keyring;
        SpoiledAfterUse<AuthManager> doomed(servicesOn(&keyring));
        await(doomed->start());
        // The call is on its way once it returns; the answer comes through the event loop.
        QCoro::Task<bool> call = c.start(*doomed);
        doomed.destroy();
        EXPECT_TRUE(await(std::move(call))) << "the caller hears the backend's answer";
        EXPECT_TRUE(keyring.items.isEmpty());
    }
}

// A manager let go of while the keyring answers one of its calls (reading the stored sign-in,
// storing a new one, deleting it) is not touched by the answer: the caller still hears how its
// call ended, and the keyring's step, once begun, ends whole.
TEST_F(AuthManagerTest, AManagerGoneWhileTheKeyringAnswersIsNotTouchedByIt)
{
    const QString named = QStringLiteral("ada@example.com");
    const QString unnamed = QStringLiteral("new@example.com");
    backend.signIn(named, QStringLiteral("Ada"));
    const struct {
        const char* call;
        // Brings the new manager to where the call starts from.
        std::function<void(AuthManager&)> prepare;
        // Starts the call; it ends true when its caller hears what was asked for.
        std::function<QCoro::Task<bool>(AuthManager&)> start;
        // The items the keyring holds at the end.
        qsizetype items;
    } cases[] = {
        {"start", [](AuthManager&) {},
         [](AuthManager& m) -> QCoro::Task<bool> {
             auto call = m.start();
             co_await std::move(call);
             co_return true;
         },
         0},
        {"verifyCode",
         [&](AuthManager& m) {
             await(m.start());
             EXPECT_TRUE(await(m.requestCode(named)).ok());
         },
         [&](AuthManager& m) {
             const QString code = backend.pendingAccessCode(named).value_or(QString());
             return [](QCoro::Task<AuthResult<VerificationResult>> call) -> QCoro::Task<bool> {
                 const AuthResult<VerificationResult> result = co_await std::move(call);
                 co_return result.ok() && !result.value().token.isEmpty() && !result.value().isNewUser;
             }(m.verifyCode(code, named));
         },
         2},
        {"completeProfile",
         [&](AuthManager& m) {
             await(m.start());
             EXPECT_TRUE(await(m.requestCode(unnamed)).ok());
             const QString code = backend.pendingAccessCode(unnamed).value_or(QString());
             EXPECT_TRUE(await(m.verifyCode(code, unnamed)).ok());
         },
         [](AuthManager& m) {
             return [](QCoro::Task<AuthResult<AuthenticatedUser>> call) -> QCoro::Task<bool> {
                 const AuthResult<AuthenticatedUser> result = co_await std::move(call);
                 co_return result.ok() && result.value().name == u"Grace";
             }(m.completeProfile(QStringLiteral("Grace")));
         },
         2},
        {"logout",
         [&](AuthManager& m) {
             await(m.start());
             EXPECT_TRUE(signInWithCode(m, named).ok());
         },
         [](AuthManager& m) -> QCoro::Task<bool> {
             auto call = m.logout();
             co_await std::move(call);
             co_return true;
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        HeldItemStore keyring;
        SpoiledAfterUse<AuthManager> doomed(servicesOn(&keyring));
        c.prepare(*doomed);

        keyring.held = true;
        QCoro::Task<bool> call = c.start(*doomed);
        ASSERT_TRUE(QTest::qWaitFor([&] { return keyring.waiting > 0; }, 10000));
        doomed.destroy();
        keyring.held = false;
        EXPECT_TRUE(await(std::move(call))) << "the caller hears how its call ended";
        EXPECT_EQ(keyring.items.size(), c.items);
    }
}

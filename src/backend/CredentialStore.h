#pragma once

#include "backend/AuthState.h"
#include "backend/AuthenticatedUser.h"
#include "backend/KeychainItemStore.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

namespace ovrin {

// The bearer token and the user record of a sign-in.
struct StoredCredentials {
    QString token;
    AuthenticatedUser user;
};

// Where the credentials live: the keyring service and accounts, and the defaults keys.
struct CredentialKeys {
    QString keychainServiceName = QStringLiteral("app.ovrin.auth");
    QString tokenKey = QStringLiteral("jwt_token");
    QString userKey = QStringLiteral("authenticated_user");
    QString userDataKey = QStringLiteral("app.ovrin.userData");
    QString keychainMigrationKey = QStringLiteral("app.ovrin.keychainMigratedToDataProtection");
    // A sign-out was asked for and the keyring has not yet confirmed that the sign-in is gone.
    QString signOutPendingKey = QStringLiteral("app.ovrin.signOutPending");
};

// Keeps the account signed in across launches: the token and the user record as two items of
// one service in the keyring, and a copy of the user record in the defaults for display.
// Credentials go to the keyring only; when it fails, the failure is logged and nothing is
// written anywhere else. Nothing here fails outward. Runs on the GUI thread.
// A call that waits for the keyring holds a copy of the store (the keyrings it reaches and its
// keys) and never reaches back into the object it was called on: that object (an account manager
// that holds it) may be gone before the keyring answers. Each keyring call is waited for within
// the store's patience (see KeychainItemStore::patience): one the keyring does not answer in time
// counts as notAnswering and goes on by itself. The keyrings it is given outlive every call made
// of them, also those no longer waited for.
class CredentialStore {
public:
    using Keys = CredentialKeys;

    // `current` holds the items; `legacy` is only read (and emptied) by the one-time migration.
    // The defaults are the shared store at the time of each call.
    CredentialStore(KeychainItemStore& current, KeychainItemStore& legacy, Keys keys = {},
                    std::chrono::milliseconds patience = KeychainItemStore::patience);

    const Keys& keys() const { return m_keys; }

    // Replaces both items: deletes what is there, adds the token, then the user record. Gives
    // success, or the status of the first call the keyring failed (which is logged); a keyring
    // that fails is asked nothing more, so one that stops answering is waited for once.
    QCoro::Task<int> saveCredentials(QString token, AuthenticatedUser user);
    QCoro::Task<std::optional<StoredCredentials>> loadFromKeychain();
    QCoro::Task<std::optional<StoredCredentials>> loadFromLegacyKeychain();
    QCoro::Task<void> migrateToDataProtectionKeychain(QString token, AuthenticatedUser user);
    // The start-up load. `signIn` is called with the credentials found (before the user is
    // cached and the line is logged); with nothing found it is not called. After a sign-out the
    // keyring did not finish, nothing is found: the items are deleted (again) instead. A keyring
    // that stays locked, does not answer or fails is not read further (nor the legacy one, of
    // the same service): `unread` is told why where a sign-in was kept before.
    QCoro::Task<void> loadStoredCredentials(std::function<void(const StoredCredentials&)> signIn,
                                            std::function<void(AuthState::KeyringProblem)> unread = {});
    // Deletes both items from both keyrings; the defaults are left alone. Gives success (or
    // itemNotFound), else the status of the first call the keyring failed, which is asked no more.
    QCoro::Task<int> deleteCredentials();
    // The keyring's part of a sign-out: the items deleted as deleteCredentials does, remembered
    // in the defaults as asked until the keyring shows them gone, unlocked, so that a later start
    // finishes it. Gives the status of the deletion (accessDenied where the keyring stays locked).
    QCoro::Task<int> signOut();
    // Whether a deletion that ended with the status leaves no sign-in any start would find:
    // deleted, none there, or no keyring service to find one in.
    static bool leavesNoSignIn(int status);

    void cacheUserData(const AuthenticatedUser& user);
    // Why a sign-in the keyring failed to store will not be remembered, and what the person
    // can do about it, in words for them.
    static QString notRememberedText(AuthState::KeyringProblem problem);
    // Why a sign-out was not finished (the keyring still holds the sign-in), what follows, and
    // what the person can do about it, in words for them.
    static QString notSignedOutText(AuthState::KeyringProblem problem);
    // Why the stored sign-in was not read at the start, what follows, and what the person can do
    // about it, in words for them.
    static QString notReadText(AuthState::KeyringProblem problem);
    // What a keyring status that is no success means to the person.
    static AuthState::KeyringProblem problemOf(int keyringStatus);

    // Logs the cached user record, if one reads; changes nothing.
    void loadCachedUserData();
    // The cached user record, none if missing or unreadable.
    std::optional<AuthenticatedUser> cachedUser() const;

private:
    // The bodies of the calls above, each on its own copy of the store.
    static QCoro::Task<int> save(CredentialStore store, QString token, AuthenticatedUser user);
    static QCoro::Task<std::optional<StoredCredentials>> load(CredentialStore store, KeychainItemStore& keychain);
    // What the keyring holds, and the status of its first call that was no success (itemNotFound
    // when nothing is stored).
    struct Read {
        int status = 0;
        std::optional<StoredCredentials> credentials;
    };
    static QCoro::Task<Read> read(CredentialStore store, KeychainItemStore& keychain);
    static QCoro::Task<void> migrate(CredentialStore store, QString token, AuthenticatedUser user);
    static QCoro::Task<void> loadStored(CredentialStore store, std::function<void(const StoredCredentials&)> signIn,
                                        std::function<void(AuthState::KeyringProblem)> unread);
    static QCoro::Task<int> removeAll(CredentialStore store);
    static QCoro::Task<int> signOutOf(CredentialStore store);
    // Whether the keyrings show none of the items, unlocked: success, else why not (accessDenied
    // where they are locked, failed where an item is still there).
    static QCoro::Task<int> confirmGone(CredentialStore store);
    // The keyring's calls, each waited for within the patience.
    QCoro::Task<int> add(KeychainItemStore& keychain, const QString& account, const QByteArray& value) const;
    QCoro::Task<KeychainItemStore::CopyResult> copy(KeychainItemStore& keychain, const QString& account) const;
    QCoro::Task<int> remove(KeychainItemStore& keychain, const QString& account) const;
    // What the keyring holds for the account (see KeychainItemStore::holds).
    QCoro::Task<std::optional<int>> look(KeychainItemStore& keychain, const QString& account) const;
    // Brings the account's items within reach before calls on them: where the keyring holds one
    // locked away, or where the keyring that takes one is locked and the call is `toChange` it,
    // the person is asked to unlock it, for as long as its prompt is open. Success, else why not.
    QCoro::Task<int> reach(KeychainItemStore& keychain, const QString& account, bool toChange) const;

    KeychainItemStore& m_current;
    KeychainItemStore& m_legacy;
    Keys m_keys;
    std::chrono::milliseconds m_patience;
};

} // namespace ovrin

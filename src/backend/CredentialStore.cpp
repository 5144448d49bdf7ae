#include "backend/CredentialStore.h"

#include "platform/Defaults.h"
#include "platform/Log.h"

#include <QStringDecoder>

namespace ovrin {

namespace {

std::optional<QString> utf8Text(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

CredentialStore::CredentialStore(KeychainItemStore& current, KeychainItemStore& legacy, Keys keys)
    : m_current(current)
    , m_legacy(legacy)
    , m_keys(std::move(keys))
{
}

QCoro::Task<int> CredentialStore::saveCredentials(QString token, AuthenticatedUser user)
{
    return save(*this, std::move(token), std::move(user));
}

QCoro::Task<int> CredentialStore::save(CredentialStore store, QString token, AuthenticatedUser user)
{
    const QString service = store.m_keys.keychainServiceName;
    // The first call tells whether the keyring works at all.
    const int cleared = co_await store.m_current.remove(service, store.m_keys.tokenKey);
    if (cleared != KeychainItemStore::success && cleared != KeychainItemStore::itemNotFound) {
        qCInfo(logBackend).noquote() << QStringLiteral("[AuthManager] Failed to save token to Data Protection keychain: %1").arg(cleared);
        co_return cleared;
    }
    auto clearing = removeAll(store);
    co_await std::move(clearing);

    const int tokenStatus = co_await store.m_current.add(service, store.m_keys.tokenKey, token.toUtf8());
    if (tokenStatus != KeychainItemStore::success) {
        qCInfo(logBackend).noquote() << QStringLiteral("[AuthManager] Failed to save token to Data Protection keychain: %1").arg(tokenStatus);
        co_return tokenStatus;
    }
    const QByteArray userBytes = user.toStoredJson();
    const int userStatus = co_await store.m_current.add(service, store.m_keys.userKey, userBytes);
    if (userStatus != KeychainItemStore::success) {
        qCInfo(logBackend).noquote() << QStringLiteral("[AuthManager] Failed to save user to Data Protection keychain: %1").arg(userStatus);
        // Half a sign-in would be found by no later start: none is left behind.
        co_await store.m_current.remove(service, store.m_keys.tokenKey);
        co_return userStatus;
    }
    Defaults::shared().setBool(store.m_keys.keychainMigrationKey, true);
    qCDebug(logBackend).noquote() << QStringLiteral("[AuthManager] Saved credentials to Data Protection keychain");
    co_return KeychainItemStore::success;
}

QString CredentialStore::notRememberedText(AuthState::KeyringProblem problem)
{
    const QString lasts = QStringLiteral(
        "You are signed in until Ovrin quits; the next time it starts it will ask for a new access code.");
    switch (problem) {
    case AuthState::KeyringProblem::notRunning:
        return QStringLiteral("No keyring service is running, so Ovrin cannot store your sign-in. ") + lasts
               + QStringLiteral("\n\nTo stay signed in, start a keyring service in your session, such as GNOME "
                                "Keyring (gnome-keyring-daemon) or KWallet, before you start Ovrin.");
    case AuthState::KeyringProblem::locked:
        return QStringLiteral("Your keyring is locked and was not unlocked, so Ovrin cannot store your sign-in. ")
               + lasts
               + QStringLiteral("\n\nTo stay signed in, unlock the keyring when you are asked to (or unlock it with "
                                "your keyring tool, such as Passwords and Keys or KWalletManager) before you sign in.");
    case AuthState::KeyringProblem::failed:
        break;
    }
    return QStringLiteral("Your keyring service failed to store your sign-in. ") + lasts
           + QStringLiteral("\n\nTo stay signed in, check that your keyring service, such as GNOME Keyring "
                            "or KWallet, is running and answering, or start it again, before you sign in.");
}

QCoro::Task<std::optional<StoredCredentials>> CredentialStore::load(KeychainItemStore& keychain, Keys keys)
{
    const auto token = co_await keychain.copyMatching(keys.keychainServiceName, keys.tokenKey);
    if (token.status != KeychainItemStore::success || !token.value)
        co_return std::nullopt;
    const std::optional<QString> tokenText = utf8Text(*token.value);
    if (!tokenText)
        co_return std::nullopt;
    const auto user = co_await keychain.copyMatching(keys.keychainServiceName, keys.userKey);
    if (user.status != KeychainItemStore::success || !user.value)
        co_return std::nullopt;
    const std::optional<AuthenticatedUser> record = AuthenticatedUser::fromStoredJson(*user.value);
    if (!record)
        co_return std::nullopt;
    co_return StoredCredentials{*tokenText, *record};
}

QCoro::Task<std::optional<StoredCredentials>> CredentialStore::loadFromKeychain()
{
    return load(m_current, m_keys);
}

QCoro::Task<std::optional<StoredCredentials>> CredentialStore::loadFromLegacyKeychain()
{
    return load(m_legacy, m_keys);
}

QCoro::Task<void> CredentialStore::migrateToDataProtectionKeychain(QString token, AuthenticatedUser user)
{
    return migrate(*this, std::move(token), std::move(user));
}

QCoro::Task<void> CredentialStore::migrate(CredentialStore store, QString token, AuthenticatedUser user)
{
    qCDebug(logBackend).noquote() << QStringLiteral("[AuthManager] Migrating credentials to Data Protection keychain");
    const QString service = store.m_keys.keychainServiceName;

    const int tokenStatus = co_await store.m_current.add(service, store.m_keys.tokenKey, token.toUtf8());
    if (tokenStatus != KeychainItemStore::success && tokenStatus != KeychainItemStore::duplicateItem) {
        qCInfo(logBackend).noquote() << QStringLiteral("[AuthManager] Failed to save token to Data Protection keychain during migration: %1")
                    .arg(tokenStatus);
        co_return;
    }
    const QByteArray userBytes = user.toStoredJson();
    const int userStatus = co_await store.m_current.add(service, store.m_keys.userKey, userBytes);
    if (userStatus != KeychainItemStore::success && userStatus != KeychainItemStore::duplicateItem) {
        qCInfo(logBackend).noquote() << QStringLiteral("[AuthManager] Failed to save user to Data Protection keychain during migration: %1")
                    .arg(userStatus);
        co_await store.m_current.remove(service, store.m_keys.tokenKey);
        co_return;
    }
    co_await store.m_legacy.remove(service, store.m_keys.tokenKey);
    co_await store.m_legacy.remove(service, store.m_keys.userKey);
    Defaults::shared().setBool(store.m_keys.keychainMigrationKey, true);
    qCDebug(logBackend).noquote() << QStringLiteral("[AuthManager] Migration to Data Protection keychain complete");
}

QCoro::Task<void> CredentialStore::loadStoredCredentials(std::function<void(const StoredCredentials&)> signIn)
{
    return loadStored(*this, std::move(signIn));
}

QCoro::Task<void> CredentialStore::loadStored(CredentialStore store, std::function<void(const StoredCredentials&)> signIn)
{
    auto loading = load(store.m_current, store.m_keys);
    if (const auto stored = co_await std::move(loading)) {
        if (signIn)
            signIn(*stored);
        store.cacheUserData(stored->user);
        qCDebug(logBackend).noquote() << QStringLiteral("[AuthManager] Loaded credentials from Data Protection keychain for user: ")
                + stored->user.email;
        co_return;
    }
    if (Defaults::shared().boolValue(store.m_keys.keychainMigrationKey)) {
        qCDebug(logBackend).noquote() << QStringLiteral("[AuthManager] Migration already completed, no legacy credentials found");
        store.loadCachedUserData();
        co_return;
    }
    auto loadingLegacy = load(store.m_legacy, store.m_keys);
    if (const auto legacy = co_await std::move(loadingLegacy)) {
        qCDebug(logBackend).noquote() << QStringLiteral("[AuthManager] Found credentials in legacy keychain, migrating...");
        auto migrating = migrate(store, legacy->token, legacy->user);
        co_await std::move(migrating);
        if (signIn)
            signIn(*legacy);
        store.cacheUserData(legacy->user);
        qCDebug(logBackend).noquote() << QStringLiteral("[AuthManager] Loaded and migrated credentials for user: ") + legacy->user.email;
        co_return;
    }
    Defaults::shared().setBool(store.m_keys.keychainMigrationKey, true);
    qCDebug(logBackend).noquote() << QStringLiteral("[AuthManager] No stored credentials found");
    store.loadCachedUserData();
}

QCoro::Task<void> CredentialStore::deleteCredentials()
{
    return removeAll(*this);
}

QCoro::Task<void> CredentialStore::removeAll(CredentialStore store)
{
    const QString service = store.m_keys.keychainServiceName;
    co_await store.m_current.remove(service, store.m_keys.tokenKey);
    co_await store.m_current.remove(service, store.m_keys.userKey);
    co_await store.m_legacy.remove(service, store.m_keys.tokenKey);
    co_await store.m_legacy.remove(service, store.m_keys.userKey);
}

void CredentialStore::cacheUserData(const AuthenticatedUser& user)
{
    Defaults::shared().setData(m_keys.userDataKey, user.toStoredJson());
}

void CredentialStore::loadCachedUserData()
{
    if (const auto user = cachedUser())
        qCDebug(logBackend).noquote() << QStringLiteral("[AuthManager] Loaded cached user data for display: ") + user->email;
}

std::optional<AuthenticatedUser> CredentialStore::cachedUser() const
{
    const std::optional<QByteArray> data = Defaults::shared().dataValue(m_keys.userDataKey);
    if (!data)
        return std::nullopt;
    return AuthenticatedUser::fromStoredJson(*data);
}

} // namespace ovrin

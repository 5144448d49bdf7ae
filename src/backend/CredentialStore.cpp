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

QCoro::Task<void> CredentialStore::saveCredentials(QString token, AuthenticatedUser user)
{
    co_await deleteCredentials();

    const int tokenStatus = co_await m_current.add(m_keys.keychainServiceName, m_keys.tokenKey, token.toUtf8());
    if (tokenStatus != KeychainItemStore::success) {
        logLine(QStringLiteral("[AuthManager] Failed to save token to Data Protection keychain: %1").arg(tokenStatus));
        co_return;
    }
    const QByteArray userBytes = user.toStoredJson();
    const int userStatus = co_await m_current.add(m_keys.keychainServiceName, m_keys.userKey, userBytes);
    if (userStatus != KeychainItemStore::success) {
        logLine(QStringLiteral("[AuthManager] Failed to save user to Data Protection keychain: %1").arg(userStatus));
        co_return;
    }
    Defaults::shared().setBool(m_keys.keychainMigrationKey, true);
    logLine(QStringLiteral("[AuthManager] Saved credentials to Data Protection keychain"));
}

QCoro::Task<std::optional<StoredCredentials>> CredentialStore::load(KeychainItemStore& store)
{
    const auto token = co_await store.copyMatching(m_keys.keychainServiceName, m_keys.tokenKey);
    if (token.status != KeychainItemStore::success || !token.value)
        co_return std::nullopt;
    const std::optional<QString> tokenText = utf8Text(*token.value);
    if (!tokenText)
        co_return std::nullopt;
    const auto user = co_await store.copyMatching(m_keys.keychainServiceName, m_keys.userKey);
    if (user.status != KeychainItemStore::success || !user.value)
        co_return std::nullopt;
    const std::optional<AuthenticatedUser> record = AuthenticatedUser::fromStoredJson(*user.value);
    if (!record)
        co_return std::nullopt;
    co_return StoredCredentials{*tokenText, *record};
}

QCoro::Task<std::optional<StoredCredentials>> CredentialStore::loadFromKeychain()
{
    co_return co_await load(m_current);
}

QCoro::Task<std::optional<StoredCredentials>> CredentialStore::loadFromLegacyKeychain()
{
    co_return co_await load(m_legacy);
}

QCoro::Task<void> CredentialStore::migrateToDataProtectionKeychain(QString token, AuthenticatedUser user)
{
    logLine(QStringLiteral("[AuthManager] Migrating credentials to Data Protection keychain"));
    const QString& service = m_keys.keychainServiceName;

    const int tokenStatus = co_await m_current.add(service, m_keys.tokenKey, token.toUtf8());
    if (tokenStatus != KeychainItemStore::success && tokenStatus != KeychainItemStore::duplicateItem) {
        logLine(QStringLiteral("[AuthManager] Failed to save token to Data Protection keychain during migration: %1")
                    .arg(tokenStatus));
        co_return;
    }
    const QByteArray userBytes = user.toStoredJson();
    const int userStatus = co_await m_current.add(service, m_keys.userKey, userBytes);
    if (userStatus != KeychainItemStore::success && userStatus != KeychainItemStore::duplicateItem) {
        logLine(QStringLiteral("[AuthManager] Failed to save user to Data Protection keychain during migration: %1")
                    .arg(userStatus));
        co_await m_current.remove(service, m_keys.tokenKey);
        co_return;
    }
    co_await m_legacy.remove(service, m_keys.tokenKey);
    co_await m_legacy.remove(service, m_keys.userKey);
    Defaults::shared().setBool(m_keys.keychainMigrationKey, true);
    logLine(QStringLiteral("[AuthManager] Migration to Data Protection keychain complete"));
}

QCoro::Task<void> CredentialStore::loadStoredCredentials(std::function<void(const StoredCredentials&)> signIn)
{
    if (const auto stored = co_await loadFromKeychain()) {
        if (signIn)
            signIn(*stored);
        cacheUserData(stored->user);
        logLine(QStringLiteral("[AuthManager] Loaded credentials from Data Protection keychain for user: ")
                + stored->user.email);
        co_return;
    }
    if (Defaults::shared().boolValue(m_keys.keychainMigrationKey)) {
        logLine(QStringLiteral("[AuthManager] Migration already completed, no legacy credentials found"));
        loadCachedUserData();
        co_return;
    }
    if (const auto legacy = co_await loadFromLegacyKeychain()) {
        logLine(QStringLiteral("[AuthManager] Found credentials in legacy keychain, migrating..."));
        co_await migrateToDataProtectionKeychain(legacy->token, legacy->user);
        if (signIn)
            signIn(*legacy);
        cacheUserData(legacy->user);
        logLine(QStringLiteral("[AuthManager] Loaded and migrated credentials for user: ") + legacy->user.email);
        co_return;
    }
    Defaults::shared().setBool(m_keys.keychainMigrationKey, true);
    logLine(QStringLiteral("[AuthManager] No stored credentials found"));
    loadCachedUserData();
}

QCoro::Task<void> CredentialStore::deleteCredentials()
{
    const QString& service = m_keys.keychainServiceName;
    co_await m_current.remove(service, m_keys.tokenKey);
    co_await m_current.remove(service, m_keys.userKey);
    co_await m_legacy.remove(service, m_keys.tokenKey);
    co_await m_legacy.remove(service, m_keys.userKey);
}

void CredentialStore::cacheUserData(const AuthenticatedUser& user)
{
    Defaults::shared().setData(m_keys.userDataKey, user.toStoredJson());
}

void CredentialStore::loadCachedUserData()
{
    if (const auto user = cachedUser())
        logLine(QStringLiteral("[AuthManager] Loaded cached user data for display: ") + user->email);
}

std::optional<AuthenticatedUser> CredentialStore::cachedUser() const
{
    const std::optional<QByteArray> data = Defaults::shared().dataValue(m_keys.userDataKey);
    if (!data)
        return std::nullopt;
    return AuthenticatedUser::fromStoredJson(*data);
}

} // namespace ovrin

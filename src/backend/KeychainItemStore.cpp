#include "backend/KeychainItemStore.h"

#include "platform/SharedInstance.h"

#include <qt6keychain/keychain.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>

#include <QCoro/QCoroSignal>
#include <qcorodbuspendingcall.h>
#include <qcorodbuspendingreply.h>

#include <memory>

namespace ovrin {

namespace {

int statusOf(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoError:
        return KeychainItemStore::success;
    case QKeychain::EntryNotFound:
        return KeychainItemStore::itemNotFound;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return KeychainItemStore::notAvailable;
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        return KeychainItemStore::accessDenied;
    case QKeychain::CouldNotDeleteEntry:
    case QKeychain::OtherError:
        break;
    }
    return KeychainItemStore::failed;
}

// The name of the keyring service that runs on the session bus: the Secret Service, or the KDE
// wallet that qtkeychain talks to directly; none when none runs. Asked of the bus itself, without
// blocking.
QCoro::Task<std::optional<QString>> runningKeyringService()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        co_return std::nullopt;
    for (const char* name : {"org.freedesktop.secrets", "org.kde.kwalletd6", "org.kde.kwalletd5"}) {
        QDBusMessage ask = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
        ask << QString::fromLatin1(name);
        QDBusPendingReply<bool> owned = bus.asyncCall(ask);
        co_await owned;
        if (owned.isValid() && owned.value())
            co_return QString::fromLatin1(name);
    }
    co_return std::nullopt;
}

QCoro::Task<bool> keyringServiceRuns()
{
    const std::optional<QString> service = co_await runningKeyringService();
    co_return service.has_value();
}

// Runs a prepared job to its end. Jobs never fall back to a plain-text file.
QCoro::Task<int> run(QKeychain::Job& job, const QString& account)
{
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(account);
    auto finished = qCoro(&job, &QKeychain::Job::finished);
    job.start();
    co_await std::move(finished);
    const int status = statusOf(job.error());
    // qtkeychain reports a missing service as any other failure; the person's remedy differs.
    if (status == KeychainItemStore::failed && !(co_await keyringServiceRuns()))
        co_return KeychainItemStore::notAvailable;
    co_return status;
}

} // namespace

QCoro::Task<int> SecretServiceItemStore::add(QString service, QString account, QByteArray value)
{
    // The Secret Service replaces on write; an add must leave an existing item alone.
    const CopyResult existing = co_await copyMatching(service, account);
    if (existing.status == success)
        co_return duplicateItem;
    if (existing.status != itemNotFound)
        co_return existing.status;
    auto job = std::make_unique<QKeychain::WritePasswordJob>(service);
    job->setBinaryData(value);
    co_return co_await run(*job, account);
}

QCoro::Task<KeychainItemStore::CopyResult> SecretServiceItemStore::copyMatching(QString service, QString account)
{
    auto job = std::make_unique<QKeychain::ReadPasswordJob>(service);
    CopyResult result;
    result.status = co_await run(*job, account);
    if (result.status == success)
        result.value = job->binaryData();
    co_return result;
}

QCoro::Task<int> SecretServiceItemStore::remove(QString service, QString account)
{
    auto job = std::make_unique<QKeychain::DeletePasswordJob>(service);
    co_return co_await run(*job, account);
}

QCoro::Task<bool> SecretServiceItemStore::answers()
{
    const std::optional<QString> service = co_await runningKeyringService();
    if (!service)
        co_return false;
    // Every D-Bus service answers a ping from its own main loop; a stopped or hung one does not.
    const QDBusMessage ping = QDBusMessage::createMethodCall(*service, QStringLiteral("/"),
                                                             QStringLiteral("org.freedesktop.DBus.Peer"),
                                                             QStringLiteral("Ping"));
    QDBusPendingCall answered = QDBusConnection::sessionBus().asyncCall(ping, int(patience.count()));
    co_await answered;
    co_return !answered.isError();
}

SecretServiceItemStore& SecretServiceItemStore::shared()
{
    return SharedInstance<SecretServiceItemStore>::get([] { return new SecretServiceItemStore; });
}

QCoro::Task<bool> KeychainItemStore::answers()
{
    co_return true;
}

QCoro::Task<int> EmptyItemStore::add(QString, QString, QByteArray)
{
    co_return notAvailable;
}

QCoro::Task<KeychainItemStore::CopyResult> EmptyItemStore::copyMatching(QString, QString)
{
    co_return CopyResult{};
}

QCoro::Task<int> EmptyItemStore::remove(QString, QString)
{
    co_return itemNotFound;
}

EmptyItemStore& EmptyItemStore::shared()
{
    return SharedInstance<EmptyItemStore>::get([] { return new EmptyItemStore; });
}

} // namespace ovrin

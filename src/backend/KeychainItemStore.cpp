/*
 * Reads, writes and deletes keyring items through qtkeychain jobs, and asks the Secret Service
 * directly over D-Bus what is locked and to unlock it. Both paths first look for a keyring service
 * on the session bus, starting one if need be, and turn errors into the store's status numbers.
 * Each step suspends until a reply or signal comes, so a Qt event loop must run. The base class
 * defaults and the empty store give fixed answers without touching the bus.
 */
#include "backend/KeychainItemStore.h"

#include "platform/SharedInstance.h"

#include <qt6keychain/keychain.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QMap>

#include <QCoro/QCoroSignal>
#include <qcorodbuspendingcall.h>
#include <qcorodbuspendingreply.h>

#include <memory>

namespace ovrin {

namespace {

// An error not listed here ends as failed. EntryNotFound keeps a status of its own because add()
// writes only after seeing it.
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

const char* const keyringServices[] = {"org.freedesktop.secrets", "org.kde.kwalletd6", "org.kde.kwalletd5"};

QDBusMessage busCall(const QString& method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                          QStringLiteral("org.freedesktop.DBus"), method);
}

// The name of the keyring service on the session bus: the Secret Service, or the KDE wallet
// that qtkeychain talks to directly; none when none runs or can be started. One the bus only
// knows how to start (a daemon that was ended, or is started on demand) is started, as any
// call to it would, so that its sign-in is read and deleted as a running one's is. Asked of
// the bus itself, without blocking, and waited for within the keyring's patience.
QCoro::Task<std::optional<QString>> runningKeyringService()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        co_return std::nullopt;
    // Names with an owner come first, so a running kwalletd6 is chosen over a Secret Service that
    // the bus could merely start. A failed question counts as no owner.
    for (const char* name : keyringServices) {
        QDBusMessage ask = busCall(QStringLiteral("NameHasOwner"));
        ask << QString::fromLatin1(name);
        QDBusPendingReply<bool> owned = bus.asyncCall(ask);
        co_await owned;
        if (owned.isValid() && owned.value())
            co_return QString::fromLatin1(name);
    }
    QDBusPendingReply<QStringList> activatable = bus.asyncCall(busCall(QStringLiteral("ListActivatableNames")));
    co_await activatable;
    if (!activatable.isValid())
        co_return std::nullopt;
    for (const char* name : keyringServices) {
        if (!activatable.value().contains(QString::fromLatin1(name)))
            continue;
        QDBusMessage start = busCall(QStringLiteral("StartServiceByName"));
        // The second argument is the call's flags, which D-Bus defines as an unsigned 32-bit
        // number; a plain 0 would be sent as a signed one and not match.
        start << QString::fromLatin1(name) << 0u;
        // Each name has its own wait, so three startable services that all hang take 3 x 2500 =
        // 7500 ms before the search gives up.
        QDBusPendingReply<uint> started = bus.asyncCall(start, int(KeychainItemStore::patience.count()));
        co_await started;
        if (started.isValid())
            co_return QString::fromLatin1(name);
    }
    co_return std::nullopt;
}

const QString secretService = QStringLiteral("org.freedesktop.secrets");
const QString secretServicePath = QStringLiteral("/org/freedesktop/secrets");
const QString secretServiceInterface = QStringLiteral("org.freedesktop.Secret.Service");

QDBusMessage secretServiceCall(const QString& method)
{
    return QDBusMessage::createMethodCall(secretService, secretServicePath, secretServiceInterface, method);
}

// What a Secret Service call that failed means.
int statusOf(const QDBusError& error)
{
    switch (error.type()) {
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::TimedOut:
        return KeychainItemStore::notAnswering;
    case QDBusError::ServiceUnknown:
    case QDBusError::Disconnected:
        return KeychainItemStore::notAvailable;
    default:
        return KeychainItemStore::failed;
    }
}

// The Secret Service's items of an account: found by the attributes qtkeychain gives them.
struct Items {
    // Anything but success comes with empty lists and no collection, so it is checked before the
    // other fields are read.
    int status = KeychainItemStore::success;
    QList<QDBusObjectPath> unlocked;
    QList<QDBusObjectPath> locked;
    // The collection new items go to, where it is locked.
    std::optional<QDBusObjectPath> lockedCollection;
};

// Asks in turn for the matching items, the default collection and that collection's lock. A
// failure at any step drops what the earlier ones found, so no caller acts on half an answer.
QCoro::Task<Items> itemsOf(QString service, QString account)
{
    // QtDBus cannot send a string map until its type is registered; the static makes that happen
    // once, before the first search.
    static const bool registered = [] {
        qDBusRegisterMetaType<QMap<QString, QString>>();
        return true;
    }();
    Q_UNUSED(registered);
    QDBusConnection bus = QDBusConnection::sessionBus();
    const int timeout = int(KeychainItemStore::patience.count());
    QDBusMessage search = secretServiceCall(QStringLiteral("SearchItems"));
    search << QVariant::fromValue(QMap<QString, QString>{{QStringLiteral("user"), account}, {QStringLiteral("server"), service}});
    QDBusPendingReply<QList<QDBusObjectPath>, QList<QDBusObjectPath>> found = bus.asyncCall(search, timeout);
    co_await found;
    if (found.isError())
        co_return Items{statusOf(found.error()), {}, {}, {}};
    Items items{KeychainItemStore::success, found.argumentAt<0>(), found.argumentAt<1>(), {}};

    QDBusMessage alias = secretServiceCall(QStringLiteral("ReadAlias"));
    alias << QStringLiteral("default");
    QDBusPendingReply<QDBusObjectPath> collection = bus.asyncCall(alias, timeout);
    co_await collection;
    if (collection.isError())
        co_return Items{statusOf(collection.error()), {}, {}, {}};
    // None yet: the first item makes one.
    if (collection.value().path() == QStringLiteral("/"))
        co_return items;
    QDBusMessage property = QDBusMessage::createMethodCall(secretService, collection.value().path(),
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
    property << QStringLiteral("org.freedesktop.Secret.Collection") << QStringLiteral("Locked");
    QDBusPendingReply<QDBusVariant> locked = bus.asyncCall(property, timeout);
    co_await locked;
    if (locked.isError())
        co_return Items{statusOf(locked.error()), {}, {}, {}};
    if (locked.value().variant().toBool())
        items.lockedCollection = collection.value();
    co_return items;
}

// Waits for the end of a Secret Service prompt: it is completed (unlocked, or dismissed), or the
// service leaves the bus.
class PromptEnd : public QObject {
    Q_OBJECT
public:
    // Made before the prompt is shown, so that a Completed signal coming at once finds its slot
    // connected.
    PromptEnd(QDBusConnection bus, const QString& prompt)
        : m_bus(bus)
        , m_prompt(prompt)
        , m_watcher(secretService, bus, QDBusServiceWatcher::WatchForUnregistration)
    {
        m_bus.connect(secretService, m_prompt, QStringLiteral("org.freedesktop.Secret.Prompt"),
                      QStringLiteral("Completed"), this, SLOT(completed(bool, QDBusVariant)));
        // A service that goes away can no longer send Completed; without this the wait in unlock()
        // would never end.
        connect(&m_watcher, &QDBusServiceWatcher::serviceUnregistered, this,
                [this] { end(KeychainItemStore::notAvailable); });
    }
    ~PromptEnd() override
    {
        m_bus.disconnect(secretService, m_prompt, QStringLiteral("org.freedesktop.Secret.Prompt"),
                         QStringLiteral("Completed"), this, SLOT(completed(bool, QDBusVariant)));
    }

    std::optional<int> status;
    void end(int ended)
    {
        // The first end counts: if the service completes the prompt and then leaves the bus, the
        // status stays success and no second signal goes out.
        if (status)
            return;
        status = ended;
        Q_EMIT endedWith(ended);
    }

Q_SIGNALS:
    void endedWith(int status);

private Q_SLOTS:
    void completed(bool dismissed, const QDBusVariant&)
    {
        end(dismissed ? KeychainItemStore::accessDenied : KeychainItemStore::success);
    }

private:
    QDBusConnection m_bus;
    QString m_prompt;
    QDBusServiceWatcher m_watcher;
};

QCoro::Task<bool> keyringServiceRuns()
{
    const std::optional<QString> service = co_await runningKeyringService();
    co_return service.has_value();
}

// Runs a prepared job to its end. Jobs never fall back to a plain-text file.
QCoro::Task<int> run(QKeychain::Job& job, const QString& account)
{
    // The job's error and data are still read after it has finished, here and in the callers that
    // own it, so it must not delete itself.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(account);
    // qtkeychain does not start a keyring the bus only knows how to start.
    if (!(co_await keyringServiceRuns()))
        co_return KeychainItemStore::notAvailable;
    // The wait is set up before the job starts, so that an early finish is not missed.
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
    // Only itemNotFound lets the write go ahead. A refusal such as accessDenied (-25293) is
    // returned as it is, since the keyring may hold an item the write would replace.
    if (existing.status != itemNotFound)
        co_return existing.status;
    // The job lives in this coroutine's frame, which outlasts the co_await, so the reference
    // passed to run() stays valid.
    auto job = std::make_unique<QKeychain::WritePasswordJob>(service);
    job->setBinaryData(value);
    co_return co_await run(*job, account);
}

QCoro::Task<KeychainItemStore::CopyResult> SecretServiceItemStore::copyMatching(QString service, QString account)
{
    auto job = std::make_unique<QKeychain::ReadPasswordJob>(service);
    // Starts as itemNotFound without a value, and gets a value only on success, so a stored empty
    // secret differs from a missing one.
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

QCoro::Task<std::optional<int>> SecretServiceItemStore::holds(QString service, QString account)
{
    const std::optional<QString> running = co_await runningKeyringService();
    if (!running)
        co_return notAvailable;
    // itemsOf() addresses the Secret Service alone, so a wallet found under its own name cannot be
    // asked.
    if (*running != secretService)
        co_return std::nullopt;
    const Items items = co_await itemsOf(service, account);
    if (items.status != success)
        co_return items.status;
    // The order of the checks decides: a locked item in a locked collection gives accessDenied,
    // and keyringLocked is left for when the search found nothing at all. One unlocked match is
    // enough, whatever else is locked.
    if (!items.unlocked.isEmpty())
        co_return success;
    if (!items.locked.isEmpty())
        co_return accessDenied;
    co_return items.lockedCollection ? keyringLocked : itemNotFound;
}

// Sends all the locked paths in one Unlock call, and shows the prompt if the service returns one.
// Calls to the Secret Service are each held to patience.
QCoro::Task<int> SecretServiceItemStore::unlock(QString service, QString account)
{
    const std::optional<QString> running = co_await runningKeyringService();
    if (!running)
        co_return notAvailable;
    // A KDE wallet opens at its calls.
    if (*running != secretService)
        co_return success;
    const Items items = co_await itemsOf(service, account);
    if (items.status != success)
        co_return items.status;
    QList<QDBusObjectPath> locked = items.locked;
    if (items.lockedCollection)
        locked.append(*items.lockedCollection);
    // Also the way out when the account has no item at all, as nothing then stands in the way of
    // adding one.
    if (locked.isEmpty())
        co_return success;
    QDBusConnection bus = QDBusConnection::sessionBus();
    const int timeout = int(patience.count());
    QDBusMessage unlocking = secretServiceCall(QStringLiteral("Unlock"));
    unlocking << QVariant::fromValue(locked);
    QDBusPendingReply<QList<QDBusObjectPath>, QDBusObjectPath> unlocked = bus.asyncCall(unlocking, timeout);
    co_await unlocked;
    if (unlocked.isError())
        co_return statusOf(unlocked.error());
    const QString prompt = unlocked.argumentAt<1>().path();
    // The path / stands for no prompt, as D-Bus has no empty path. The service has then done what
    // it could: with two paths sent and one returned, 1 >= 2 is false and the answer is
    // accessDenied.
    if (prompt == QStringLiteral("/"))
        co_return unlocked.argumentAt<0>().size() >= locked.size() ? success : accessDenied;
    // The prompt is open from here until it is completed: the person takes as long as they take.
    PromptEnd end(bus, prompt);
    QDBusMessage asking = QDBusMessage::createMethodCall(secretService, prompt, QStringLiteral("org.freedesktop.Secret.Prompt"),
                                                        QStringLiteral("Prompt"));
    asking << QString();
    // This reply says only that the prompt was taken on, so it can be held to the timeout; the
    // person's decision comes later through Completed.
    QDBusPendingCall asked = bus.asyncCall(asking, timeout);
    co_await asked;
    if (asked.isError())
        co_return statusOf(asked.error());
    // Completed may have come while the Prompt reply was awaited, and a signal already emitted
    // cannot be waited for. Nothing suspends between the check and the wait, so none slips
    // through.
    if (!end.status)
        co_await qCoro(&end, &PromptEnd::endedWith);
    co_return *end.status;
}

SecretServiceItemStore& SecretServiceItemStore::shared()
{
    return SharedInstance<SecretServiceItemStore>::get([] { return new SecretServiceItemStore; });
}

// This default and the two below let a caller go straight on to the item calls of a store that has
// no service behind it.
QCoro::Task<bool> KeychainItemStore::answers()
{
    co_return true;
}

QCoro::Task<std::optional<int>> KeychainItemStore::holds(QString, QString)
{
    co_return std::nullopt;
}

QCoro::Task<int> KeychainItemStore::unlock(QString, QString)
{
    co_return success;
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

// Overridden because the inherited answer would leave the question open, while here it is known
// that nothing is held. answers() and unlock() stay as inherited.
QCoro::Task<std::optional<int>> EmptyItemStore::holds(QString, QString)
{
    co_return itemNotFound;
}

EmptyItemStore& EmptyItemStore::shared()
{
    return SharedInstance<EmptyItemStore>::get([] { return new EmptyItemStore; });
}

} // namespace ovrin

#include "KeychainItemStore.moc"

#include "platform/FileWatcher.h"

#include "platform/Log.h"
#include "platform/SharedInstance.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <QSet>

#include <qcorofuture.h>

namespace ovrin {

// What the watching thread keeps: the system's watcher and the paths it refused.
class FileWatcher::System : public QObject {
public:
    System(FileWatcher* owner, std::shared_ptr<Watched> watched)
        : m_owner(owner)
        , m_watched(std::move(watched))
    {
    }

    // Has the system watch `path`, where it is not yet and this user may read it, unless the
    // system refused it while it was held.
    void add(const QString& path)
    {
        // The system watches only what it lets this user read. A path it refuses besides (each
        // user may watch a limited number) is said once, and not asked for again while it is
        // held: the system would complain at every try. One gone since it was looked at was not
        // refused.
        if (isWatched(path) || m_refused.contains(path) || !QFileInfo(path).isReadable())
            return;
        if (watcher().addPath(path) || !QFileInfo::exists(path))
            return;
        m_refused.insert(path);
        qCWarning(logPlatform).noquote() << QStringLiteral("[FileWatcher] Not watched: ") + path
                + QStringLiteral(": the system refused to watch it, so its renames and deletion go unnoticed");
    }

    void rewatch(const QString& path)
    {
        if (isWatched(path))
            watcher().removePath(path);
        add(path);
    }

    // No watch holds `path` any longer.
    void drop(const QString& path)
    {
        m_refused.remove(path);
        if (isWatched(path))
            watcher().removePath(path);
    }

    void publish()
    {
        const QStringList paths = watcher().files() + watcher().directories();
        const QMutexLocker locker(&m_watched->mutex);
        m_watched->paths = paths;
    }

private:
    // Made on the watching thread, whose events it takes.
    QFileSystemWatcher& watcher()
    {
        if (!m_watcher) {
            m_watcher = new QFileSystemWatcher(this);
            // Told on the owner's thread; not at all once it is gone.
            const QPointer<FileWatcher> owner(m_owner);
            const auto tell = [owner](const QString& path) {
                if (owner)
                    owner->notify(path);
            };
            connect(m_watcher, &QFileSystemWatcher::fileChanged, m_owner, tell);
            connect(m_watcher, &QFileSystemWatcher::directoryChanged, m_owner, tell);
        }
        return *m_watcher;
    }

    bool isWatched(const QString& path) { return watcher().files().contains(path) || watcher().directories().contains(path); }

    FileWatcher* const m_owner;
    const std::shared_ptr<Watched> m_watched;
    QFileSystemWatcher* m_watcher = nullptr;
    // Held paths the system refused to watch, not asked for again until every watch lets go.
    QSet<QString> m_refused;
};

FileWatcher::FileWatcher(QObject* parent)
    : QObject(parent)
    , m_thread(new QThread)
    , m_watched(std::make_shared<Watched>())
{
    m_thread->setObjectName(QStringLiteral("FileWatcher"));
    m_system = new System(this, m_watched);
    m_system->moveToThread(m_thread);
    QObject::connect(m_thread, &QThread::finished, m_system, &QObject::deleteLater);
    m_thread->start();
}

FileWatcher::~FileWatcher()
{
    m_thread->quit();
    // A thread still waiting on a disk is let go: the process may end with it.
    if (m_thread->wait(QDeadlineTimer(2000)))
        delete m_thread;
}

FileWatcher& FileWatcher::shared()
{
    // Its thread ends with the application: an event loop left running past it would deliver
    // events through an application that is gone.
    return SharedInstance<FileWatcher>::get([] { return new FileWatcher; }, SharedLifetime::application);
}

void FileWatcher::onSystem(std::function<void(System&)> work)
{
    QMetaObject::invokeMethod(
        m_system,
        [system = m_system, work = std::move(work)] {
            work(*system);
            system->publish();
        },
        Qt::QueuedConnection);
}

FileWatcher::Watch FileWatcher::watch(const QStringList& paths, std::function<void()> changed)
{
    QStringList own = paths;
    own.removeDuplicates();
    for (const QString& path : own)
        ++m_holds[path];
    // Asked for again also where already held: a file the system stopped watching as it was
    // deleted or renamed is watched anew.
    onSystem([own](System& system) {
        for (const QString& path : own)
            system.add(path);
    });
    const quint64 id = ++m_lastId;
    m_clients.insert(id, Client{own, std::move(changed)});
    return Watch(nullptr, [self = QPointer<FileWatcher>(this), id](void*) {
        if (self)
            self->release(id);
    });
}

void FileWatcher::rewatch(const QString& path)
{
    if (!m_holds.contains(path))
        return;
    onSystem([path](System& system) { system.rewatch(path); });
}

QStringList FileWatcher::watchedPaths() const
{
    const QMutexLocker locker(&m_watched->mutex);
    return m_watched->paths;
}

QCoro::Task<> FileWatcher::settled()
{
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    QFuture<void> asked = done->future();
    onSystem([done](System&) { done->finish(); });
    co_await asked;
}

void FileWatcher::release(quint64 id)
{
    const Client client = m_clients.take(id);
    QStringList dropped;
    for (const QString& path : client.paths) {
        const auto held = m_holds.find(path);
        if (held == m_holds.end() || --*held > 0)
            continue;
        m_holds.erase(held);
        dropped.append(path);
    }
    if (!dropped.isEmpty())
        onSystem([dropped](System& system) {
            for (const QString& path : dropped)
                system.drop(path);
        });
}

void FileWatcher::notify(const QString& path)
{
    QList<quint64> told;
    for (auto client = m_clients.cbegin(); client != m_clients.cend(); ++client)
        if (client->paths.contains(path))
            told.append(client.key());
    // A call may let go of its own watch or of another's: each is called only while it is held.
    for (const quint64 id : told) {
        const auto client = m_clients.constFind(id);
        if (client == m_clients.cend())
            continue;
        const std::function<void()> changed = client->changed;
        changed();
    }
}

} // namespace ovrin

#include "platform/FileWatcher.h"

#include "platform/Log.h"
#include "platform/SharedInstance.h"

#include <QFileInfo>
#include <QPointer>

namespace ovrin {

FileWatcher::FileWatcher(QObject* parent)
    : QObject(parent)
{
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &FileWatcher::notify);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &FileWatcher::notify);
}

FileWatcher& FileWatcher::shared()
{
    return SharedInstance<FileWatcher>::get([] { return new FileWatcher; });
}

FileWatcher::Watch FileWatcher::watch(const QStringList& paths, std::function<void()> changed)
{
    QStringList own = paths;
    own.removeDuplicates();
    for (const QString& path : own) {
        ++m_holds[path];
        add(path);
    }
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
    if (isWatched(path))
        m_watcher.removePath(path);
    add(path);
}

QStringList FileWatcher::watchedPaths() const
{
    return m_watcher.files() + m_watcher.directories();
}

bool FileWatcher::isWatched(const QString& path) const
{
    return m_watcher.files().contains(path) || m_watcher.directories().contains(path);
}

void FileWatcher::add(const QString& path)
{
    // The system watches only what it lets this user read. A path it refuses besides (each user
    // may watch a limited number) is said once, and not asked for again while it is held: the
    // system would complain at every try. One gone since it was looked at was not refused.
    if (isWatched(path) || m_refused.contains(path) || !QFileInfo(path).isReadable())
        return;
    if (m_watcher.addPath(path) || !QFileInfo::exists(path))
        return;
    m_refused.insert(path);
    logLine(QStringLiteral("[FileWatcher] Not watched: ") + path
            + QStringLiteral(": the system refused to watch it, so its renames and deletion go unnoticed"));
}

void FileWatcher::release(quint64 id)
{
    const Client client = m_clients.take(id);
    for (const QString& path : client.paths) {
        const auto held = m_holds.find(path);
        if (held == m_holds.end() || --*held > 0)
            continue;
        m_holds.erase(held);
        m_refused.remove(path);
        if (isWatched(path))
            m_watcher.removePath(path);
    }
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

#pragma once

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QThread>

#include <qcorotask.h>

#include <functional>
#include <memory>

namespace ovrin {

// The one watcher of files and folders of the process. The system gives each user few watchers
// (128 inotify instances on Linux), so every open document watches through this one: a path is
// watched once however many ask for it, until the last of them lets go. Asking the system to
// watch a path looks it up on its disk, which may stop answering (a network share whose server
// went away): that is done on a thread of the watcher's own, never on the caller's, so a watch
// is in place a moment after it is asked for (settled()).
class FileWatcher : public QObject {
    Q_OBJECT
public:
    // While a copy of it lives, its paths are watched and its call is made.
    using Watch = std::shared_ptr<void>;

    explicit FileWatcher(QObject* parent = nullptr);
    static FileWatcher& shared();

    // Watches `paths`, those of them this user may read: `changed` is called whenever the system
    // tells of a change in one of them (a file written, renamed or deleted; an entry of a folder
    // made, renamed or removed), until the watch is let go. A path another watch holds is not
    // watched again: the system is asked only for a path watched by none, or no longer watched
    // (a file it stopped watching as it was deleted or renamed). A path the system refuses (past
    // the user's number of watches) is said once in the log and asked for again only once every
    // watch holding it has let go.
    [[nodiscard]] Watch watch(const QStringList& paths, std::function<void()> changed);

    // Another file was put at `path` (a save moves a new file into place): the system watches a
    // file, not its name, so the file there now is watched in its stead.
    void rewatch(const QString& path);

    // The paths the system watches now.
    QStringList watchedPaths() const;

    // Done once the system was asked about every path given before (the watching thread may
    // wait on a disk that stopped answering, and this then waits with it).
    QCoro::Task<> settled();

    ~FileWatcher() override;

private:
    struct Client {
        QStringList paths;
        std::function<void()> changed;
    };
    class System;

    void release(quint64 id);
    void notify(const QString& path);
    // Runs `work` on the watching thread, after whatever was asked of it before.
    void onSystem(std::function<void(System&)> work);

    struct Watched {
        QMutex mutex;
        QStringList paths;
    };

    // The thread that asks the system, and what it keeps there (deleted there). Let go of, not
    // deleted, while it still waits on a disk as the watcher goes.
    QThread* m_thread = nullptr;
    System* m_system = nullptr;
    // What the system watches, as the watching thread last saw it.
    std::shared_ptr<Watched> m_watched;
    // How many watches hold each path.
    QHash<QString, int> m_holds;
    QHash<quint64, Client> m_clients;
    quint64 m_lastId = 0;
};

} // namespace ovrin

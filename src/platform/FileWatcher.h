#pragma once

#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>

namespace ovrin {

// The one watcher of files and folders of the process. The system gives each user few watchers
// (128 inotify instances on Linux), so every open document watches through this one: a path is
// watched once however many ask for it, until the last of them lets go.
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

private:
    struct Client {
        QStringList paths;
        std::function<void()> changed;
    };

    bool isWatched(const QString& path) const;
    // Has the system watch `path`, where it is not yet and this user may read it, unless the
    // system refused it while it was held.
    void add(const QString& path);
    void release(quint64 id);
    void notify(const QString& path);

    QFileSystemWatcher m_watcher;
    // How many watches hold each path.
    QHash<QString, int> m_holds;
    // Held paths the system refused to watch, not asked for again until every watch lets go.
    QSet<QString> m_refused;
    QHash<quint64, Client> m_clients;
    quint64 m_lastId = 0;
};

} // namespace ovrin

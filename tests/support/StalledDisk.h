#pragma once

#include <QByteArray>
#include <QFuture>
#include <QMap>
#include <QMutex>
#include <QPromise>
#include <QString>
#include <QStringList>

#include <qcorotask.h>

#include <memory>
#include <string>
#include <thread>

namespace ovrin::test {

// A disk that stops answering, as a network share does whose server went away: a FUSE file system
// of the test's own, mounted on a folder in private user and mount namespaces. The calling test runs
// again in a process of its own there (as smallDisk does); in the test's own process, make() runs
// that one, takes its failures for this test's, and gives none: the test returns. Where the system
// makes no such disk, the test is skipped, saying why.
//
// The disk holds the files it is made with, read-only, in its top folder, and answers every request
// at once until stall(). From then on, a request of any thread but the GUI thread waits unanswered
// until release(), as on a share whose server is gone; one of the GUI thread is answered at once
// and written down (guiRequests()), so that a test can tell the GUI thread never waited on a disk.
class StalledDisk {
public:
    static std::unique_ptr<StalledDisk> make(const QMap<QString, QByteArray>& files);
    ~StalledDisk();
    StalledDisk(const StalledDisk&) = delete;
    StalledDisk& operator=(const StalledDisk&) = delete;

    // The absolute path of the file `name` on the disk.
    QString path(const QString& name) const;

    void stall();
    // Done once a request of a worker waits on the disk, since the last stall().
    QCoro::Task<> aWorkerWaits() const;
    // Answers the requests that wait, and every later one at once.
    void release();
    // What the GUI thread asked of the disk while it was stalled, in order ("lookup Talk.ovrn,
    // getattr"); empty when it asked nothing.
    std::string guiRequests() const;

private:
    struct Request;

    StalledDisk(const QString& folder, const QMap<QString, QByteArray>& files);
    bool mount(QString* error);
    void serve();
    void answer(const Request& request);
    void reply(quint64 unique, int error, const void* data = nullptr, size_t size = 0);

    QString m_folder;
    QList<QPair<QString, QByteArray>> m_files;
    int m_device = -1;
    int m_stop = -1;
    std::thread m_server;

    mutable QMutex m_mutex;
    bool m_stalled = false;
    QList<Request> m_held;
    QStringList m_guiRequests;
    QPromise<void> m_waitingPromise;
    QFuture<void> m_waiting;
};

// Done once a timer due at once has fired: the event loop goes on.
QCoro::Task<> aTimerFires();

} // namespace ovrin::test

/*
 * Plays the server of a FUSE file system on a thread of its own, so that a test can freeze its
 * disk and free it again. make() probes the system and starts the test again with a variable set;
 * in that second process it mounts the disk and starts serve(). That thread answers each request
 * or, after stall(), parks those of workers in m_held until release() answers them from the
 * caller's thread. m_mutex guards the stalled state, both request lists and the promise; m_files
 * is filled before the thread starts and only read afterwards.
 */
#include "support/StalledDisk.h"

#include "support/OwnProcess.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <qcorofuture.h>
#include <qcorotimer.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fuse.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <utility>
#include <vector>

namespace ovrin::test {

namespace {

// Carries the mount folder to the second process; make() takes its being set as the sign that it
// runs there.
constexpr char diskVariable[] = "OVRIN_TEST_STALLED_DISK";
// The exit of the test's process when no disk could be mounted in it.
constexpr int noDisk = 97;

// Being mapped to root in the new user namespace is what permits mount() without privilege outside
// it.
QStringList inNamespaces(const QStringList& command)
{
    return QStringList{QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--mount")} + command;
}

// Marks the test as skipped but comes back to the caller, which must return by itself.
void skip(const std::string& why)
{
    // GTEST_SKIP returns from the function it is written in.
    [&] { GTEST_SKIP() << why; }();
}

// The name of what a request asks, for the failure messages.
QString nameOf(quint32 opcode)
{
    switch (opcode) {
    case FUSE_LOOKUP:
        return QStringLiteral("lookup");
    case FUSE_GETATTR:
        return QStringLiteral("getattr");
    case FUSE_OPEN:
        return QStringLiteral("open");
    case FUSE_READ:
        return QStringLiteral("read");
    case FUSE_OPENDIR:
        return QStringLiteral("opendir");
    case FUSE_READDIR:
        return QStringLiteral("readdir");
    case FUSE_STATFS:
        return QStringLiteral("statfs");
    default:
        return QStringLiteral("request %1").arg(opcode);
    }
}

} // namespace

// The body is a copy, since serve() reads the next request into the same buffer while this one may
// be held.
struct StalledDisk::Request {
    fuse_in_header header;
    QByteArray body;
};

std::unique_ptr<StalledDisk> StalledDisk::make(const QMap<QString, QByteArray>& files)
{
    if (qEnvironmentVariableIsSet(diskVariable)) {
        std::unique_ptr<StalledDisk> disk(new StalledDisk(qEnvironmentVariable(diskVariable), files));
        QString error;
        if (!disk->mount(&error)) {
            std::cout << "no disk of FUSE could be mounted: " << error.toStdString() << std::endl;
            // Leaves at once, with no destructors and no test result, so the parent sees this exit
            // code and skips. _Exit need not flush streams, hence the std::endl above.
            std::_Exit(noDisk);
        }
        return disk;
    }

    // The device is open to the same users inside the namespaces as outside them.
    const int device = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (device < 0) {
        skip(std::string("no FUSE device to make a disk that stops answering: ") + std::strerror(errno));
        return nullptr;
    }
    ::close(device);
    QProcess probe;
    probe.start(QStringLiteral("unshare"), inNamespaces({QStringLiteral("true")}));
    // A missing `unshare`, a wait over 30 seconds, a crash and a refused namespace all end in a
    // skip, not a failure.
    if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
        skip("no private mount namespace for a disk that stops answering: " + probe.readAllStandardError().toStdString());
        return nullptr;
    }

    QTemporaryDir mountPoint;
    const std::optional<int> exit =
        runTestAgain(diskVariable, mountPoint.path(), QStringLiteral("with a disk that stops answering"),
                     QStringList{QStringLiteral("unshare")} + inNamespaces({}));
    if (exit == noDisk) {
        skip("no disk of FUSE in a private mount namespace: see the output");
        return nullptr;
    }
    // An empty `exit` differs from 0 as well, so a run that gave no exit code fails the test.
    EXPECT_EQ(exit, 0) << "the test failed with its disk that stops answering (its output above)";
    return nullptr;
}

StalledDisk::StalledDisk(const QString& folder, const QMap<QString, QByteArray>& files)
    : m_folder(folder)
{
    // A file's place in this list fixes its node number, index plus 2: the first file is node 2,
    // the second node 3. The list must not change once serve() runs.
    for (auto file = files.cbegin(); file != files.cend(); ++file)
        m_files.append({file.key(), file.value()});
    // Started but not finished, so whoever awaits the future is suspended until serve() holds a
    // first request.
    m_waitingPromise.start();
    m_waiting = m_waitingPromise.future();
}

bool StalledDisk::mount(QString* error)
{
    m_device = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (m_device < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // `fd` ties the mount to the device opened above. `rootmode` is read as octal, so 40000 is a
    // folder, as answer() says of the top node.
    const QByteArray options = QStringLiteral("fd=%1,rootmode=40000,user_id=%2,group_id=%3")
                                   .arg(m_device)
                                   .arg(::getuid())
                                   .arg(::getgid())
                                   .toLatin1();
    if (::mount("ovrin-stalled", QFile::encodeName(m_folder).constData(), "fuse.ovrin-stalled", MS_NOSUID | MS_NODEV,
                options.constData())
        != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    m_stop = ::eventfd(0, EFD_CLOEXEC);
    // Started only after the mount has succeeded; the kernel's FUSE_INIT waits in the device until
    // this thread reads it. After a failed mount there is no thread, and the destructor just
    // closes the device.
    m_server = std::thread([this] { serve(); });
    return true;
}

StalledDisk::~StalledDisk()
{
    // The order matters: held requests are answered first so that no worker stays blocked, then
    // the eventfd wakes serve() out of its poll. The descriptors are closed only after the join,
    // as the thread uses them until then.
    release();
    if (m_server.joinable()) {
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_stop, &one, sizeof one);
        m_server.join();
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    for (const int fd : {m_stop, m_device})
        if (fd >= 0)
            ::close(fd);
}

QString StalledDisk::path(const QString& name) const
{
    return m_folder + u'/' + name;
}

void StalledDisk::stall()
{
    QMutexLocker locked(&m_mutex);
    m_stalled = true;
    // A promise finishes once, so a used one is replaced. One still unfinished is kept, because a
    // coroutine may already be waiting on its future.
    if (m_waiting.isFinished()) {
        m_waitingPromise = QPromise<void>();
        m_waitingPromise.start();
        m_waiting = m_waitingPromise.future();
    }
}

QCoro::Task<> StalledDisk::aWorkerWaits() const
{
    QFuture<void> waiting;
    {
        // Only the copy is made under the lock. Held across the co_await, it would block serve()
        // before it could finish the promise.
        QMutexLocker locked(&m_mutex);
        waiting = m_waiting;
    }
    co_await waiting;
}

QCoro::Task<> aTimerFires()
{
    // The timer lives in the coroutine's frame and so outlasts the suspension.
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(0);
    co_await timer;
}

void StalledDisk::release()
{
    QList<Request> held;
    {
        // The list is taken under the lock and answered outside it. From here on serve() answers
        // new requests itself, perhaps at the same time as the loop below; a second release()
        // finds nothing held.
        QMutexLocker locked(&m_mutex);
        m_stalled = false;
        held = std::exchange(m_held, {});
    }
    for (const Request& request : held)
        answer(request);
}

std::string StalledDisk::guiRequests() const
{
    QMutexLocker locked(&m_mutex);
    return m_guiRequests.join(QStringLiteral(", ")).toStdString();
}

void StalledDisk::serve()
{
    // The kernel refuses a read into too small a buffer; the extra 1 MiB is well above the
    // max_write of 64 KiB agreed in FUSE_INIT.
    std::vector<char> buffer(FUSE_MIN_READ_BUFFER + (1 << 20));
    for (;;) {
        pollfd ready[] = {{m_device, POLLIN, 0}, {m_stop, POLLIN, 0}};
        if (::poll(ready, 2, -1) < 0 && errno == EINTR)
            continue;
        // Looked at before the device, so a stop wins over requests still queued.
        if (ready[1].revents)
            return;
        const ssize_t size = ::read(m_device, buffer.data(), buffer.size());
        // ENOENT means that the request was interrupted before it was read. Other errors give -1,
        // which the next check takes as the end, as when the disk is unmounted.
        if (size < 0 && (errno == EINTR || errno == EAGAIN || errno == ENOENT))
            continue;
        if (size < ssize_t(sizeof(fuse_in_header)))
            return;
        Request request;
        std::memcpy(&request.header, buffer.data(), sizeof request.header);
        request.body = QByteArray(buffer.data() + sizeof request.header, size - ssize_t(sizeof request.header));
        // The system's own requests (the start, releases of what nobody waits for) carry no thread.
        if (request.header.pid != 0) {
            QMutexLocker locked(&m_mutex);
            // FUSE gives the asking thread's id here, and the main thread's id equals the process
            // id. In process 500, a request from 500 is answered and one from worker 507 is held.
            if (m_stalled && request.header.pid != quint32(::getpid())) {
                m_held.append(request);
                if (!m_waiting.isFinished())
                    m_waitingPromise.finish();
                continue;
            }
            if (m_stalled) {
                // A lookup's body is the name, ended by a zero byte. Other requests are written
                // down without a name, and trimmed() drops the space left over.
                const QString name = request.header.opcode == FUSE_LOOKUP ? QString::fromUtf8(request.body.constData())
                                                                          : QString();
                m_guiRequests.append((nameOf(request.header.opcode) + u' ' + name).trimmed());
            }
        }
        answer(request);
    }
}

void StalledDisk::reply(quint64 unique, int error, const void* data, size_t size)
{
    // `len` counts the header too, so a reply without data is 16 bytes long. `error` is 0 or a
    // negative errno, and `unique` pairs the reply with its request. Header and data go out in one
    // write, as the device takes each write for one whole reply.
    fuse_out_header header{};
    header.len = quint32(sizeof header + size);
    header.error = error;
    header.unique = unique;
    QByteArray bytes(reinterpret_cast<const char*>(&header), sizeof header);
    bytes.append(static_cast<const char*>(data), qsizetype(size));
    // A request that was interrupted meanwhile is no longer there to answer.
    [[maybe_unused]] const ssize_t written = ::write(m_device, bytes.constData(), size_t(bytes.size()));
}

void StalledDisk::answer(const Request& request)
{
    const fuse_in_header& in = request.header;
    // The top folder is node 1, the files the nodes after it.
    const auto attributes = [&](quint64 node) {
        fuse_attr attr{};
        attr.ino = node;
        attr.uid = ::getuid();
        attr.gid = ::getgid();
        attr.blksize = 4096;
        attr.atime = attr.mtime = attr.ctime = 1700000000;
        if (node == FUSE_ROOT_ID) {
            attr.mode = S_IFDIR | 0755;
            attr.nlink = 2;
        } else {
            attr.mode = S_IFREG | 0644;
            attr.nlink = 1;
            attr.size = quint64(m_files.value(qsizetype(node) - 2).second.size());
            // Rounded up to units of 512 bytes: a file of 1000 bytes has 2 blocks.
            attr.blocks = (attr.size + 511) / 512;
        }
        return attr;
    };
    // With two files, nodes 1, 2 and 3 are known.
    const auto known = [&](quint64 node) { return node == FUSE_ROOT_ID || (node >= 2 && node < quint64(m_files.size()) + 2); };

    switch (in.opcode) {
    case FUSE_INIT: {
        const auto* init = reinterpret_cast<const fuse_init_in*>(request.body.constData());
        fuse_init_out out{};
        out.major = FUSE_KERNEL_VERSION;
        // Both sides must speak the same protocol, so the lower of the two minor versions is
        // offered.
        out.minor = std::min<quint32>(init->minor, FUSE_KERNEL_MINOR_VERSION);
        out.max_readahead = init->max_readahead;
        out.max_write = 1 << 16;
        reply(in.unique, 0, &out, sizeof out);
        return;
    }
    case FUSE_LOOKUP: {
        const QString name = QString::fromUtf8(request.body.constData());
        for (qsizetype i = 0; in.nodeid == FUSE_ROOT_ID && i < m_files.size(); ++i) {
            if (m_files[i].first != name)
                continue;
            // Nothing kept: every look at the file asks the disk again.
            fuse_entry_out out{};
            out.nodeid = quint64(i) + 2;
            out.generation = 1;
            out.attr = attributes(out.nodeid);
            reply(in.unique, 0, &out, sizeof out);
            return;
        }
        // Also the answer for a name looked up under anything but the top folder, where the loop
        // does not run.
        reply(in.unique, -ENOENT);
        return;
    }
    case FUSE_GETATTR: {
        if (!known(in.nodeid)) {
            reply(in.unique, -ENOENT);
            return;
        }
        fuse_attr_out out{};
        out.attr = attributes(in.nodeid);
        reply(in.unique, 0, &out, sizeof out);
        return;
    }
    case FUSE_OPEN:
    case FUSE_OPENDIR: {
        // The file handle stays 0, since reads find their file by node number.
        fuse_open_out out{};
        reply(in.unique, 0, &out, sizeof out);
        return;
    }
    case FUSE_READ: {
        const auto* read = reinterpret_cast<const fuse_read_in*>(request.body.constData());
        // The reference keeps the temporary pair from value() alive to the end of this case.
        const QByteArray& bytes = m_files.value(qsizetype(in.nodeid) - 2).second;
        // mid() cuts at the end of the file: of 10 bytes, a read of 4096 at offset 8 gets 2, and
        // one at offset 10 gets none, which means end of file.
        const QByteArray part = bytes.mid(qsizetype(read->offset), qsizetype(read->size));
        reply(in.unique, 0, part.constData(), size_t(part.size()));
        return;
    }
    case FUSE_READDIR:
        // No entries means the end of the listing: the folder reads as empty, though its files are
        // found by name.
        reply(in.unique, 0);
        return;
    case FUSE_STATFS: {
        fuse_statfs_out out{};
        out.st.bsize = out.st.frsize = 4096;
        out.st.namelen = 255;
        reply(in.unique, 0, &out, sizeof out);
        return;
    }
    case FUSE_FLUSH:
    case FUSE_RELEASE:
    case FUSE_RELEASEDIR:
    case FUSE_FSYNC:
    case FUSE_FSYNCDIR:
        reply(in.unique, 0);
        return;
    case FUSE_FORGET:
    case FUSE_BATCH_FORGET:
    case FUSE_INTERRUPT:
        // Answered by nobody.
        return;
    case FUSE_SETATTR:
    case FUSE_WRITE:
    case FUSE_CREATE:
    case FUSE_MKNOD:
    case FUSE_MKDIR:
    case FUSE_UNLINK:
    case FUSE_RMDIR:
    case FUSE_RENAME:
    case FUSE_RENAME2:
    case FUSE_LINK:
    case FUSE_SYMLINK:
        // Attempts to change the disk fail as on a read-only one.
        reply(in.unique, -EROFS);
        return;
    default:
        reply(in.unique, -ENOSYS);
        return;
    }
}

} // namespace ovrin::test

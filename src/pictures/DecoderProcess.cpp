#include "pictures/DecoderProcess.h"

#include "pictures/DecoderErrors.h"
#include "pictures/PictureDecoderProgram.h"
#include "platform/Log.h"
#include "platform/SystemError.h"

#include <QFile>
#include <QList>
#include <QScopeGuard>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ovrin {

namespace {

// Every decoder is started from one thread that lives as long as Ovrin: a decoder is ended when
// the thread that started it ends (its parent-death signal follows that thread, not the process),
// and the pools that ask for decodes end their threads whenever they like. The same thread reaps
// each decoder the moment it ends, watching a pidfd of it: a decoder that dies idle (the
// out-of-memory killer, a crash after its answer) is no zombie until the next request, and is
// known dead before anything is sent to it.
class DecoderParent {
public:
    static DecoderParent& shared()
    {
        // Never deleted: it serves until the process ends.
        static DecoderParent* const parent = new DecoderParent;
        return *parent;
    }

    // Runs `work` on this thread.
    void run(const std::function<void()>& work)
    {
        std::unique_lock lock(m_mutex);
        bool done = false;
        m_queue.push_back({&work, &done});
        wake();
        m_done.wait(lock, [&done] { return done; });
    }

    // Watches the process started, until it ends.
    void watch(const std::shared_ptr<DecoderProcess::Child>& child)
    {
        std::lock_guard lock(m_mutex);
        m_children.push_back(child);
        wake();
    }

    // Looks at every process it watches again.
    void wake()
    {
        const quint64 one = 1;
        if (::write(m_wake, &one, sizeof(one)) < 0) {
            // Already woken many times over.
        }
    }

private:
    DecoderParent() : m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    {
        std::thread([this] { serve(); }).detach();
    }

    void serve();

    struct Asked {
        const std::function<void()>* work;
        bool* done;
    };
    std::mutex m_mutex;
    std::condition_variable m_done;
    std::deque<Asked> m_queue;
    std::vector<std::shared_ptr<DecoderProcess::Child>> m_children;
    const int m_wake;
};

} // namespace

// A started process, from its start until the thread that started it reaps it; what it tells is
// read on any thread.
class DecoderProcess::Child {
public:
    // `errors` is the read end of its standard error, owned from now on.
    Child(pid_t pid, int errors) : pid(pid), m_pidfd(int(::syscall(SYS_pidfd_open, pid, 0))), m_errors(pid, errors) {}
    ~Child()
    {
        if (m_pidfd >= 0)
            ::close(m_pidfd);
    }

    const pid_t pid;

    // Its standard error, while there is more to read of it; -1 while not. On the thread that
    // started it.
    int errors() const { return m_errors.waitable(); }

    // Passes on what it has said on its standard error, within bounds, under Ovrin's own category:
    // a sanitizer's report of a test build among it. A turn's worth at most, so that the thread
    // that started it goes on to start and reap others. On the thread that started it.
    void forwardErrors() { m_errors.read(); }

    // A request is sent to it: what it says from now on is that request's. Any thread.
    void nextRequest() { m_errors.nextRequest(); }

    // Runs `work` with its id while that id is still its own: it is not reaped meanwhile. False
    // where it was reaped before.
    bool whileUnreaped(const std::function<void(pid_t)>& work)
    {
        std::lock_guard lock(m_mutex);
        if (m_ended)
            return false;
        work(pid);
        return true;
    }

    // The descriptor that becomes readable when it ends; -1 where the kernel has none, and then
    // it is looked at now and then.
    int pidfd() const { return m_pidfd; }

    // Reaps it if it has ended; true once it is reaped. On the thread that started it.
    bool reapIfEnded()
    {
        std::lock_guard lock(m_mutex);
        if (m_ended)
            return true;
        // Under the lock, so that no signal is sent to its id once it is free for another process.
        int status = 0;
        rusage usage{};
        const pid_t reaped = ::wait4(pid, &status, WNOHANG, &usage);
        if (reaped == 0 || (reaped < 0 && errno == EINTR))
            return false;
        // All it said is in its pipe now, and is told before anyone learns it ended: a sanitizer's
        // report of its end comes before whatever the end brings.
        m_errors.finish();
        m_ended = true;
        m_status = reaped == pid ? status : -1;
        m_peakResident = reaped == pid ? qint64(usage.ru_maxrss) * 1024 : 0;
        m_changed.notify_all();
        return true;
    }

    bool hasEnded() const
    {
        std::lock_guard lock(m_mutex);
        return m_ended;
    }

    void kill()
    {
        std::lock_guard lock(m_mutex);
        if (!m_ended)
            ::kill(pid, SIGKILL);
    }

    // Whether it ended before `within` passed.
    bool awaitEnd(std::chrono::milliseconds within)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, within, [this] { return m_ended; });
    }

    // What it said as it ended: its memory ran out.
    bool ranOutOfMemory() const
    {
        std::lock_guard lock(m_mutex);
        return m_ended && m_status >= 0 && WIFEXITED(m_status)
            && WEXITSTATUS(m_status) == PictureDecoderProgram::outOfMemoryStatus;
    }

    qint64 peakResident() const
    {
        std::lock_guard lock(m_mutex);
        return m_peakResident;
    }

private:
    const int m_pidfd;
    DecoderErrors m_errors;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_ended = false;
    int m_status = -1;
    qint64 m_peakResident = 0;
};

namespace {

void DecoderParent::serve()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        while (!m_queue.empty()) {
            const Asked asked = m_queue.front();
            m_queue.pop_front();
            lock.unlock();
            (*asked.work)();
            lock.lock();
            *asked.done = true;
            m_done.notify_all();
        }
        for (const auto& child : m_children)
            child->forwardErrors();
        std::erase_if(m_children, [](const std::shared_ptr<DecoderProcess::Child>& child) { return child->reapIfEnded(); });
        std::vector<pollfd> watched{{m_wake, POLLIN, 0}};
        bool unwatched = false;
        for (const auto& child : m_children) {
            if (child->pidfd() >= 0)
                watched.push_back({child->pidfd(), POLLIN, 0});
            else
                unwatched = true;
            if (child->errors() >= 0)
                watched.push_back({child->errors(), POLLIN, 0});
        }
        lock.unlock();
        ::poll(watched.data(), nfds_t(watched.size()), unwatched ? 250 : -1);
        quint64 woken = 0;
        while (::read(m_wake, &woken, sizeof(woken)) > 0) {
        }
        lock.lock();
    }
}

using Clock = std::chrono::steady_clock;

// How often a working decoder is looked at: its memory, its time, whether it is still wanted.
constexpr std::chrono::milliseconds kWatchInterval(20);
// How long a starting decoder may take to say it is ready.
constexpr std::chrono::seconds kStartTime(20);

// One line of /proc/<pid>/<name>, read whole; empty where the process is gone.
QByteArray procFile(pid_t pid, const char* name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    return file.read(1024);
}

// The processor time the process has taken, all its threads together.
std::chrono::milliseconds processorTime(pid_t pid)
{
    const QByteArray stat = procFile(pid, "stat");
    // Its name, in parentheses, may hold anything: the fields are counted after its end.
    const qsizetype end = stat.lastIndexOf(')');
    if (end < 0)
        return {};
    const QList<QByteArray> fields = stat.mid(end + 2).split(' ');
    // utime and stime, the 14th and 15th fields of the line, the 12th and 13th after the name.
    if (fields.size() < 13)
        return {};
    static const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    const qint64 ticks = fields[11].toLongLong() + fields[12].toLongLong();
    return std::chrono::milliseconds(ticks * 1000 / std::max(1L, ticksPerSecond));
}

// The most it has held resident since it started.
qint64 peakResidentBytes(pid_t pid)
{
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return 0;
}

// What the process holds now: its address space and what of it is resident.
struct Held {
    qint64 addressSpace = 0;
    qint64 resident = 0;
};
Held heldBy(pid_t pid)
{
    const QList<QByteArray> fields = procFile(pid, "statm").split(' ');
    static const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (fields.size() < 2)
        return {};
    return {fields[0].toLongLong() * pageSize, fields[1].toLongLong() * pageSize};
}

qint64 residentBytes(pid_t pid) { return heldBy(pid).resident; }

// How many memfds of its past answers a decoder may keep before it is ended: none of its own work
// keeps one, and each is a file the system holds (empty, but an inode) and Ovrin looks at again.
// As many are held here at most, beside the one of the answer before.
constexpr std::size_t kMostKeptAnswers = 8;

// The memfds the process holds, by descriptor or by mapping, as their device and inode.
std::set<std::pair<dev_t, ino_t>> memfdsHeld(pid_t pid)
{
    std::set<std::pair<dev_t, ino_t>> held;
    const QByteArray folder = QStringLiteral("/proc/%1/fd").arg(pid).toLatin1();
    if (DIR* descriptors = ::opendir(folder.constData())) {
        const int at = ::dirfd(descriptors);
        while (const dirent* entry = ::readdir(descriptors)) {
            char target[64];
            const ssize_t length = ::readlinkat(at, entry->d_name, target, sizeof(target));
            struct stat status;
            if (length > 0 && QByteArrayView(target, length).startsWith("/memfd:")
                && ::fstatat(at, entry->d_name, &status, 0) == 0)
                held.insert({status.st_dev, status.st_ino});
        }
        ::closedir(descriptors);
    }
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return held;
    // Hundreds of lines, a few of them a memfd's at most: only those are taken apart.
    const QByteArray lines = maps.readAll();
    for (qsizetype at = 0; (at = lines.indexOf(" /memfd:", at)) >= 0; at += 8) {
        const qsizetype start = lines.lastIndexOf('\n', at) + 1;
        // Its addresses, permissions, offset, device (major:minor, in hex), inode and name.
        const QList<QByteArray> fields = lines.mid(start, at - start).simplified().split(' ');
        const QList<QByteArray> device = fields.size() == 5 ? fields[3].split(':') : QList<QByteArray>();
        if (device.size() == 2)
            held.insert({::makedev(device[0].toUInt(nullptr, 16), device[1].toUInt(nullptr, 16)),
                         ino_t(fields[4].toULongLong())});
    }
    return held;
}

// The environment a decoder starts with: where the readers and their libraries are and how the
// sanitizers of a test build report, nothing else of Ovrin's (the session bus's address, the
// backend's URL, the person's folders).
QList<QByteArray> decoderEnvironment()
{
    static const char* const kept[] = {"LD_LIBRARY_PATH", "QT_PLUGIN_PATH", "LIBHEIF_PLUGIN_PATH",
                                       "ASAN_OPTIONS",    "UBSAN_OPTIONS",  "LSAN_OPTIONS"};
    QList<QByteArray> environment;
    for (const char* name : kept) {
        if (qEnvironmentVariableIsSet(name))
            environment.append(QByteArray(name) + '=' + qgetenv(name));
    }
    return environment;
}

} // namespace

DecoderProcess::DecoderProcess(QString program, Limits limits) : m_program(std::move(program)), m_limits(limits) {}

DecoderProcess::~DecoderProcess() { end(); }

pid_t DecoderProcess::processId() const { return m_child ? m_child->pid : 0; }

void DecoderProcess::resetPeak()
{
    m_peakResident = 0;
    if (!m_child)
        return;
    m_child->whileUnreaped([](pid_t pid) {
        QFile clear(QStringLiteral("/proc/%1/clear_refs").arg(pid));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
    });
}

void DecoderProcess::end()
{
    if (m_child)
        reap(true);
}

void DecoderProcess::lookAtPastAnswers()
{
    if (m_pastAnswers.empty() || !m_child)
        return;
    const bool refilled = !std::all_of(m_pastAnswers.begin(), m_pastAnswers.end(), DecoderProtocol::isEmptied);
    if (!refilled) {
        // Which of them it still holds is asked of /proc only once more than a few have gathered:
        // a look at its mappings takes a fraction of a millisecond, and each decode leaves one.
        if (m_pastAnswers.size() <= kMostKeptAnswers)
            return;
        std::set<std::pair<dev_t, ino_t>> held;
        m_child->whileUnreaped([&held](pid_t pid) { held = memfdsHeld(pid); });
        std::erase_if(m_pastAnswers, [&held](int memfd) {
            struct stat status;
            if (::fstat(memfd, &status) == 0 && held.contains({status.st_dev, status.st_ino}))
                return false;
            ::close(memfd);
            return true;
        });
        if (m_pastAnswers.size() <= kMostKeptAnswers)
            return;
        qCWarning(logPictures).noquote() << QStringLiteral(
            "[PictureDecoder] %1 keeps the memfds of %2 past answers: it is ended").arg(m_child->pid).arg(m_pastAnswers.size());
    }
    // Said as it is let go.
    reap(true);
}

void DecoderProcess::letGoOfPastAnswers(pid_t pid)
{
    const bool refilled = !std::all_of(m_pastAnswers.begin(), m_pastAnswers.end(), DecoderProtocol::isEmptied);
    for (const int memfd : m_pastAnswers)
        ::close(memfd);
    m_pastAnswers.clear();
    if (refilled)
        qCWarning(logPictures).noquote() << QStringLiteral(
            "[PictureDecoder] %1 held pages again in the memfd of a past answer, which Ovrin had emptied: it is ended").arg(pid);
}

bool DecoderProcess::start(std::stop_token stop)
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
        return false;
    int errors[2];
    if (::pipe2(errors, O_CLOEXEC) != 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return false;
    }
    // Read as it comes, by the thread that watches it, which never waits for it.
    ::fcntl(errors[0], F_SETFL, O_NONBLOCK);
    // What it is handed must lie above the descriptors it is handed on: dup2 onto itself would
    // leave one to be closed at exec, and opening /dev/null onto another would close it first.
    for (int* handed : {&ends[1], &errors[1]}) {
        if (*handed >= 0 && *handed <= DecoderProtocol::socketDescriptor) {
            const int moved = ::fcntl(*handed, F_DUPFD_CLOEXEC, DecoderProtocol::socketDescriptor + 1);
            ::close(*handed);
            *handed = moved;
        }
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], DecoderProtocol::socketDescriptor);
    // None of Ovrin's open files, nor its standard streams: its socket, and its standard error
    // into a pipe that Ovrin reads. Its own standard input and output lead nowhere.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, DecoderProtocol::socketDescriptor + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const QByteArray program = QFile::encodeName(m_program);
    char* const arguments[] = {const_cast<char*>(program.constData()), nullptr};
    const QList<QByteArray> environment = decoderEnvironment();
    std::vector<char*> variables;
    for (const QByteArray& variable : environment)
        variables.push_back(const_cast<char*>(variable.constData()));
    variables.push_back(nullptr);
    pid_t pid = 0;
    int failed = EBADF;
    if (ends[1] >= 0 && errors[1] >= 0)
        DecoderParent::shared().run([&] { failed = ::posix_spawn(&pid, program.constData(), &actions, &attributes, arguments, variables.data()); });
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    for (const int handed : {ends[1], errors[1]}) {
        if (handed >= 0)
            ::close(handed);
    }
    static std::atomic<bool> toldUnstarted = false;
    if (failed != 0) {
        ::close(ends[0]);
        ::close(errors[0]);
        // Said once, until a decoder starts again: every picture asked meanwhile would say it.
        if (!toldUnstarted.exchange(true))
            qCWarning(logPictures).noquote() << QStringLiteral(
                "[PictureDecoder] The picture decoder %1 cannot be started (%2): pictures are not shown until it can")
                .arg(m_program, systemMessage(failed));
        return false;
    }
    toldUnstarted = false;
    // Held before it is asked anything (it reads no picture until the first request), and before
    // the thread that reaps it knows of it: until then its id stays its own, even if it has ended.
    if (m_limits.addressSpaceBytes > 0) {
        const rlimit space{rlim_t(m_limits.addressSpaceBytes), rlim_t(m_limits.addressSpaceBytes)};
        ::prlimit(pid, RLIMIT_AS, &space, nullptr);
    }
    const rlimit noCore{0, 0};
    ::prlimit(pid, RLIMIT_CORE, &noCore, nullptr);
    m_child = std::make_shared<Child>(pid, errors[0]);
    DecoderParent::shared().watch(m_child);
    m_socket = ends[0];
    m_peakResident = 0;
    const Outcome hello = await(DecoderProtocol::Request(), std::move(stop), true);
    if (hello.ending != Ending::answered)
        return false;
    m_sandboxed = hello.reply.bytes & DecoderProtocol::Started::sandboxed;
    m_child->whileUnreaped([this](pid_t pid) {
        const Held idle = heldBy(pid);
        m_idleResident = idle.resident;
        m_idleAddressSpace = idle.addressSpace;
    });
    static std::atomic<bool> told = false;
    if (!m_sandboxed && !told.exchange(true))
        qCWarning(logPictures).noquote() << QStringLiteral(
            "[PictureDecoder] The kernel does not allow the decoder's sandbox: pictures are decoded in their own "
            "processes without it");
    // Said once, until a decoder that finds it starts: every AVIF asked meanwhile would say it.
    static std::atomic<bool> toldWithoutAv1 = false;
    if (!(hello.reply.bytes & DecoderProtocol::Started::withoutAv1Codec))
        toldWithoutAv1 = false;
    else if (!toldWithoutAv1.exchange(true))
        qCWarning(logPictures).noquote() << QStringLiteral(
            "[PictureDecoder] The picture decoder %1 does not find the AV1 codec (dav1d) where libheif loads it: "
            "AVIF pictures are not shown").arg(m_program);
    return true;
}

bool DecoderProcess::holdsMoreThanItsWork() const
{
    Held now;
    if (!m_child || !m_child->whileUnreaped([&now](pid_t pid) { now = heldBy(pid); }))
        return false;
    const bool spaceLimited = m_limits.addressSpaceBytes > 0;
    return now.resident - m_idleResident > m_limits.workBytes
        || (spaceLimited && now.addressSpace - m_idleAddressSpace > m_limits.workBytes);
}

void DecoderProcess::holdTo(std::optional<qint64> room)
{
    const qint64 held = room ? m_limits.workBytes + std::max<qint64>(0, *room) : 0;
    m_mostResident = m_limits.residentBytes;
    if (room)
        m_mostResident = m_mostResident > 0 ? std::min(m_mostResident, m_idleResident + held) : m_idleResident + held;
    if (m_limits.addressSpaceBytes <= 0 || !m_child)
        return;
    // Its own limit stays the most it may raise the request's to, which its sandbox refuses.
    const qint64 space = room ? std::min(m_limits.addressSpaceBytes, m_idleAddressSpace + held) : m_limits.addressSpaceBytes;
    const rlimit limit{rlim_t(space), rlim_t(m_limits.addressSpaceBytes)};
    m_child->whileUnreaped([&limit](pid_t pid) { ::prlimit(pid, RLIMIT_AS, &limit, nullptr); });
}

DecoderProcess::Outcome DecoderProcess::ask(const DecoderProtocol::Request& asked, int descriptor, std::stop_token stop,
                                            std::optional<qint64> room)
{
    static std::atomic<quint64> lastId = 0;
    DecoderProtocol::Request request = asked;
    // Started again for a decoder found dead before it read the request (or that answered another
    // request), and asked again on a fresh one where it ended during the request or held its
    // answer's memfd: once each.
    bool startedAgain = false;
    bool askedAgain = false;
    for (;;) {
        if (stop.stop_requested())
            return {Ending::unwanted};
        // Ended while idle: it is known, and it blames nothing.
        if (m_child && m_child->hasEnded())
            reap(false);
        // Nor does one ended for what it made of its past answers.
        lookAtPastAnswers();
        // One that keeps what an earlier request left would hold it against this one's room.
        if (room && m_child && holdsMoreThanItsWork())
            reap(true);
        if (!m_child && !start(stop))
            return {stop.stop_requested() ? Ending::unwanted : Ending::unavailable};
        holdTo(room);
        request.id = ++lastId;
        // From its start each time: a decoder asked before may have read some of it.
        ::lseek(descriptor, 0, SEEK_SET);
        // A fresh one each time: one a decoder held before may hold its pages.
        const bool decoding = request.operation == DecoderProtocol::Operation::decode;
        int memfd = decoding ? DecoderProtocol::answerMemfd(request) : -1;
        if (decoding && memfd < 0)
            return {Ending::unavailable};
        const auto closeMemfd = qScopeGuard([&memfd] {
            if (memfd >= 0)
                ::close(memfd);
        });
        Outcome outcome{Ending::unavailable};
        Astray astray = Astray::no;
        m_child->nextRequest();
        DecoderParent::shared().wake();
        if (DecoderProtocol::send(m_socket, &request, sizeof(request), descriptor, memfd))
            outcome = await(request, stop, false, &astray, memfd);
        else
            reap(true);
        // Answered, it was emptied; the decoder may have kept it, and it is looked at again.
        if (outcome.ending == Ending::answered && memfd >= 0 && m_child)
            m_pastAnswers.push_back(std::exchange(memfd, -1));
        if (outcome.ending == Ending::unavailable && !std::exchange(startedAgain, true))
            continue;
        const bool endedInRequest = outcome.ending == Ending::crashed || astray == Astray::heldAnswer;
        if (endedInRequest && !std::exchange(askedAgain, true))
            continue;
        // A fresh decoder that answers another request than this picture's, or holds its answer
        // again, is led astray by it.
        if (astray != Astray::no)
            outcome.ending = Ending::refused;
        return outcome;
    }
}

DecoderProcess::Outcome DecoderProcess::await(const DecoderProtocol::Request& request, std::stop_token stop, bool starting,
                                            Astray* astray, int memfd)
{
    const Clock::time_point began = Clock::now();
    std::chrono::milliseconds processorAtStart{0};
    m_child->whileUnreaped([&](pid_t pid) { processorAtStart = processorTime(pid); });
    for (;;) {
        pollfd ready{m_socket, POLLIN, 0};
        const int polled = ::poll(&ready, 1, int(kWatchInterval.count()));
        if (polled < 0 && errno != EINTR) {
            reap(true);
            return {Ending::unavailable};
        }
        if (polled > 0) {
            Outcome outcome{Ending::answered};
            int descriptor = -1;
            if (!DecoderProtocol::receive(m_socket, &outcome.reply, sizeof(outcome.reply), &descriptor)) {
                // Its end closed (it ended) or it said something else than an answer.
                return {reap(false)};
            }
            if (descriptor >= 0)
                ::close(descriptor);
            m_child->whileUnreaped(
                [this](pid_t pid) { m_peakResident = std::max(m_peakResident, peakResidentBytes(pid)); });
            DecoderProtocol::Fit fit = starting ? DecoderProtocol::Fit::asked
                                                : DecoderProtocol::fitOf(request, outcome.reply, descriptor);
            // A decode's memfd holds nothing once answered: its pixels are taken out of it, and
            // whatever else is in it is let go, whether the decoder holds it still or not.
            if (fit == DecoderProtocol::Fit::asked && memfd >= 0 && outcome.reply.answer == DecoderProtocol::Answer::picture) {
                outcome.pixels = DecoderProtocol::takePixels(request, outcome.reply, memfd);
                if (!outcome.pixels)
                    fit = DecoderProtocol::Fit::notAsked;
            }
            // One it keeps from being emptied is no answer, and the decoder's own doing rather than
            // the picture's: it can map the memfd shared as the request comes, before it reads a
            // byte of the picture.
            if (fit == DecoderProtocol::Fit::asked && memfd >= 0 && !DecoderProtocol::empty(memfd)) {
                qCWarning(logPictures).noquote() << QStringLiteral(
                    "[PictureDecoder] %1 holds the memfd of its answer mapped shared, or sealed, so that it cannot be "
                    "emptied: it is ended").arg(m_child->pid);
                reap(true);
                if (astray)
                    *astray = Astray::heldAnswer;
                return {Ending::refused};
            }
            if (fit == DecoderProtocol::Fit::asked)
                return outcome;
            reap(true);
            if (fit == DecoderProtocol::Fit::notAsked)
                return {Ending::refused};
            // An answer to another request: a decoder astray before this one, which blames nothing
            // unless it was fresh.
            if (astray)
                *astray = Astray::answeredOther;
            return {Ending::unavailable};
        }
        if (stop.stop_requested()) {
            reap(true);
            return {Ending::unwanted};
        }
        qint64 resident = 0;
        std::chrono::milliseconds processor{0};
        // Read while it is still the decoder's: an id reaped is free for another process.
        if (!m_child->whileUnreaped([&](pid_t pid) {
                resident = residentBytes(pid);
                processor = processorTime(pid);
            }))
            continue;
        m_peakResident = std::max(m_peakResident, resident);
        const qint64 mostResident = starting ? m_limits.residentBytes : m_mostResident;
        const bool pastMemory = mostResident > 0 && resident > mostResident;
        const bool pastProcessor = !starting && m_limits.processorTime.count() > 0
            && processor - processorAtStart > m_limits.processorTime;
        const auto waited = Clock::now() - began;
        const bool pastWall = starting ? waited > kStartTime : m_limits.wallTime.count() > 0 && waited > m_limits.wallTime;
        if (pastMemory || pastProcessor || pastWall) {
            reap(true);
            if (starting)
                return {Ending::unavailable};
            return {pastMemory || pastProcessor ? Ending::pastLimits : Ending::pastWallTime};
        }
    }
}

DecoderProcess::Ending DecoderProcess::reap(bool kill)
{
    const std::shared_ptr<Child> child = std::exchange(m_child, nullptr);
    if (m_socket >= 0)
        ::close(std::exchange(m_socket, -1));
    if (!child)
        return Ending::crashed;
    // It closed its end: it is ending by itself, or else it is ended here after a while.
    const bool endedByItself = !kill && child->awaitEnd(std::chrono::seconds(2));
    if (!endedByItself) {
        child->kill();
        child->awaitEnd(std::chrono::hours(24));
    }
    letGoOfPastAnswers(child->pid);
    m_peakResident = std::max(m_peakResident, child->peakResident());
    if (!endedByItself)
        return kill ? Ending::pastLimits : Ending::crashed;
    return child->ranOutOfMemory() ? Ending::pastLimits : Ending::crashed;
}

} // namespace ovrin

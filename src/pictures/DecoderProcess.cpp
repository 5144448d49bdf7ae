#include "pictures/DecoderProcess.h"

#include "pictures/PictureDecoderProgram.h"
#include "platform/Log.h"

#include <QFile>
#include <QList>
#include <QScopeGuard>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ovrin {

namespace {

// Every decoder is started from one thread that lives as long as Ovrin: a decoder is ended when
// the thread that started it ends (its parent-death signal follows that thread, not the process),
// and the pools that ask for decodes end their threads whenever they like.
class StartingThread {
public:
    static void run(const std::function<void()>& work)
    {
        // Never deleted: it serves until the process ends.
        static StartingThread* const thread = new StartingThread;
        thread->call(work);
    }

private:
    StartingThread() { std::thread([this] { serve(); }).detach(); }

    void call(const std::function<void()>& work)
    {
        std::unique_lock lock(m_mutex);
        if (std::this_thread::get_id() == m_id) {
            lock.unlock();
            work();
            return;
        }
        bool done = false;
        m_queue.push_back({&work, &done});
        m_asked.notify_all();
        m_done.wait(lock, [&done] { return done; });
    }

    void serve()
    {
        std::unique_lock lock(m_mutex);
        m_id = std::this_thread::get_id();
        for (;;) {
            m_asked.wait(lock, [this] { return !m_queue.empty(); });
            const Asked asked = m_queue.front();
            m_queue.pop_front();
            lock.unlock();
            (*asked.work)();
            lock.lock();
            *asked.done = true;
            m_done.notify_all();
        }
    }

    struct Asked {
        const std::function<void()>* work;
        bool* done;
    };
    std::mutex m_mutex;
    std::condition_variable m_asked;
    std::condition_variable m_done;
    std::deque<Asked> m_queue;
    std::thread::id m_id;
};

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

qint64 residentBytes(pid_t pid)
{
    const QList<QByteArray> fields = procFile(pid, "statm").split(' ');
    static const long pageSize = ::sysconf(_SC_PAGESIZE);
    return fields.size() > 1 ? fields[1].toLongLong() * pageSize : 0;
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

void DecoderProcess::resetPeak()
{
    m_peakResident = 0;
    if (m_pid <= 0)
        return;
    QFile clear(QStringLiteral("/proc/%1/clear_refs").arg(m_pid));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void DecoderProcess::end()
{
    if (m_pid > 0)
        reap(true);
}

bool DecoderProcess::start()
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
        return false;
    // Its end must not already be the descriptor it is handed on: dup2 onto itself would leave it
    // to be closed at exec.
    if (ends[1] == DecoderProtocol::socketDescriptor) {
        const int moved = ::fcntl(ends[1], F_DUPFD_CLOEXEC, DecoderProtocol::socketDescriptor + 1);
        ::close(ends[1]);
        ends[1] = moved;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], DecoderProtocol::socketDescriptor);
    // Nothing of Ovrin's open files but standard input, output and error and its socket.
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
    if (ends[1] >= 0)
        StartingThread::run([&] { failed = ::posix_spawn(&pid, program.constData(), &actions, &attributes, arguments, variables.data()); });
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (ends[1] >= 0)
        ::close(ends[1]);
    if (failed != 0) {
        ::close(ends[0]);
        return false;
    }
    m_pid = pid;
    m_socket = ends[0];
    m_peakResident = 0;
    // Held before it is asked anything: it reads no picture until the first request.
    if (m_limits.addressSpaceBytes > 0) {
        const rlimit space{rlim_t(m_limits.addressSpaceBytes), rlim_t(m_limits.addressSpaceBytes)};
        ::prlimit(pid, RLIMIT_AS, &space, nullptr);
    }
    const rlimit noCore{0, 0};
    ::prlimit(pid, RLIMIT_CORE, &noCore, nullptr);
    const Outcome hello = await({}, true);
    if (hello.descriptor >= 0)
        ::close(hello.descriptor);
    if (hello.ending != Ending::answered)
        return false;
    m_sandboxed = hello.reply.bytes == 1;
    static std::atomic<bool> told = false;
    if (!m_sandboxed && !told.exchange(true))
        qCWarning(logPictures).noquote() << QStringLiteral(
            "[PictureDecoder] The kernel does not allow the decoder's sandbox: pictures are decoded in their own "
            "processes without it");
    return true;
}

DecoderProcess::Outcome DecoderProcess::ask(const DecoderProtocol::Request& request, int descriptor,
                                            std::stop_token stop)
{
    if (stop.stop_requested())
        return {Ending::unwanted};
    if (m_pid <= 0 && !start())
        return {Ending::unavailable};
    if (!DecoderProtocol::send(m_socket, &request, sizeof(request), descriptor))
        return {reap(true) == Ending::pastLimits ? Ending::pastLimits : Ending::crashed};
    return await(stop, false);
}

DecoderProcess::Outcome DecoderProcess::await(std::stop_token stop, bool starting)
{
    const Clock::time_point began = Clock::now();
    const std::chrono::milliseconds processorAtStart = processorTime(m_pid);
    for (;;) {
        pollfd ready{m_socket, POLLIN, 0};
        const int polled = ::poll(&ready, 1, int(kWatchInterval.count()));
        if (polled < 0 && errno != EINTR)
            return {reap(true) == Ending::pastLimits ? Ending::pastLimits : Ending::crashed};
        if (polled > 0) {
            Outcome outcome{Ending::answered};
            if (DecoderProtocol::receive(m_socket, &outcome.reply, sizeof(outcome.reply), &outcome.descriptor)) {
                m_peakResident = std::max(m_peakResident, peakResidentBytes(m_pid));
                return outcome;
            }
            // Its end closed (it ended) or it said something else than an answer.
            return {reap(false)};
        }
        if (stop.stop_requested()) {
            reap(true);
            return {Ending::unwanted};
        }
        const qint64 resident = residentBytes(m_pid);
        m_peakResident = std::max(m_peakResident, resident);
        const bool pastMemory = m_limits.residentBytes > 0 && resident > m_limits.residentBytes;
        const bool pastProcessor = !starting && m_limits.processorTime.count() > 0
            && processorTime(m_pid) - processorAtStart > m_limits.processorTime;
        const auto waited = Clock::now() - began;
        const bool pastWall = starting ? waited > kStartTime : m_limits.wallTime.count() > 0 && waited > m_limits.wallTime;
        if (pastMemory || pastProcessor || pastWall) {
            reap(true);
            return {starting ? Ending::unavailable : Ending::pastLimits};
        }
    }
}

DecoderProcess::Ending DecoderProcess::reap(bool kill)
{
    const pid_t pid = std::exchange(m_pid, 0);
    if (m_socket >= 0)
        ::close(std::exchange(m_socket, -1));
    if (pid <= 0)
        return Ending::crashed;
    int status = 0;
    pid_t reaped = 0;
    rusage usage{};
    const auto reaping = qScopeGuard([&] {
        if (reaped == pid)
            m_peakResident = std::max(m_peakResident, qint64(usage.ru_maxrss) * 1024);
    });
    if (!kill) {
        // It closed its end: it is ending by itself, or else it is ended here after a while.
        for (int i = 0; i < 200 && reaped == 0; ++i) {
            reaped = ::wait4(pid, &status, WNOHANG, &usage);
            if (reaped == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    if (reaped == 0) {
        ::kill(pid, SIGKILL);
        do {
            reaped = ::wait4(pid, &status, 0, &usage);
        } while (reaped < 0 && errno == EINTR);
        return kill ? Ending::pastLimits : Ending::crashed;
    }
    if (reaped == pid && WIFEXITED(status) && WEXITSTATUS(status) == PictureDecoderProgram::outOfMemoryStatus)
        return Ending::pastLimits;
    return Ending::crashed;
}

} // namespace ovrin

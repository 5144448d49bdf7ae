#include "pictures/DecoderSandbox.h"

#include <cerrno>
#include <initializer_list>
#include <iterator>
#include <type_traits>

#include <fcntl.h>
#include <sched.h>
#include <seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

namespace ovrin::DecoderSandbox {

namespace {

// Allowed whatever their arguments.
const char* const allowed[] = {
    "read", "readv", "pread64", "preadv", "preadv2", "write", "writev", "pwrite64", "close", "fstat", "lseek", "dup",
    "dup3", "mmap", "munmap", "mprotect", "mremap", "madvise", "brk", "futex", "futex_waitv", "set_robust_list",
    "get_robust_list", "rseq", "set_tid_address",
    "membarrier", "rt_sigaction", "rt_sigprocmask", "rt_sigreturn", "sigaltstack", "restart_syscall", "exit",
    "exit_group", "getpid", "gettid", "getppid", "getuid", "geteuid", "getgid", "getegid", "sched_yield",
    "sched_getaffinity", "sched_get_priority_max", "sched_get_priority_min", "sched_getparam",
    "sched_getscheduler", "getrandom", "clock_gettime", "clock_getres", "clock_nanosleep", "nanosleep",
    "gettimeofday", "time", "sysinfo", "uname", "getrusage", "getrlimit", "recvmsg", "sendmsg", "poll", "ppoll",
    // Wake-ups between its own threads (an event loop's, which Qt's readers may make).
    "eventfd2", "pipe2",
};

// The fcntl commands the readers and the C library use: a descriptor's own flags, a copy, a
// memfd's seals. Never F_SETOWN or F_SETSIG (with O_ASYNC they signal any process), locks or leases.
const int fileControls[] = {F_GETFD, F_SETFD, F_GETFL, F_DUPFD, F_DUPFD_CLOEXEC, F_ADD_SEALS, F_GET_SEALS};

// The descriptors a decoder holds at once: standard input, output and error, its socket, the
// picture, its answer's memfd, and a few to spare. It makes no memfd: the one it writes is Ovrin's.
constexpr rlim_t kMostDescriptors = 12;

bool add(scmp_filter_ctx filter, uint32_t action, const char* name, std::initializer_list<scmp_arg_cmp> conditions = {})
{
    const int call = seccomp_syscall_resolve_name(name);
    // A call this architecture has not: nothing to allow.
    if (call == __NR_SCMP_ERROR)
        return true;
    return seccomp_rule_add_array(filter, action, call, unsigned(conditions.size()), std::data(conditions)) == 0;
}

// The C library's fstat asks newfstatat for the descriptor's own file (an empty path with
// AT_EMPTY_PATH); with any other path the same call reaches any file's metadata, and a filter
// cannot read a path. So the call is trapped here, where the path can be read: the empty path is
// answered by fstat, which names no path, and anything else is refused.
void answerStatus(int, siginfo_t* info, void* context)
{
    auto* state = static_cast<ucontext_t*>(context);
#if defined(__x86_64__)
    auto& registers = state->uc_mcontext.gregs;
    const long long arguments[] = {registers[REG_RDI], registers[REG_RSI], registers[REG_RDX], registers[REG_R10]};
    auto& result = registers[REG_RAX];
#elif defined(__aarch64__)
    auto& registers = state->uc_mcontext.regs;
    const long long arguments[] = {(long long)registers[0], (long long)registers[1], (long long)registers[2],
                                   (long long)registers[3]};
    auto& result = registers[0];
#else
#error "the decoder's sandbox knows the registers of x86-64 and AArch64 alone"
#endif
    const int saved = errno;
    long answer = -EPERM;
    const auto* path = reinterpret_cast<const char*>(arguments[1]);
    if (info->si_syscall == __NR_newfstatat && (int(arguments[3]) & AT_EMPTY_PATH)) {
        if (!path)
            answer = -EFAULT;
        else if (path[0] == '\0')
            answer = ::syscall(__NR_fstat, int(arguments[0]), reinterpret_cast<void*>(arguments[2])) == 0 ? 0 : -errno;
    }
    result = std::remove_reference_t<decltype(result)>(answer);
    errno = saved;
}

} // namespace

bool enter(qint64 mostWritten)
{
    // A write past it fails (EFBIG) instead of ending the process with SIGXFSZ.
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit written{rlim_t(mostWritten), rlim_t(mostWritten)};
    const rlimit descriptors{kMostDescriptors, kMostDescriptors};
    if (::setrlimit(RLIMIT_FSIZE, &written) != 0 || ::setrlimit(RLIMIT_NOFILE, &descriptors) != 0)
        return false;
    struct sigaction trapped{};
    trapped.sa_sigaction = answerStatus;
    trapped.sa_flags = SA_SIGINFO;
    sigemptyset(&trapped.sa_mask);
    if (::sigaction(SIGSYS, &trapped, nullptr) != 0)
        return false;
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return false;
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ERRNO(EPERM));
    if (!filter)
        return false;
    bool ok = true;
    for (const char* name : allowed)
        ok = ok && add(filter, SCMP_ACT_ALLOW, name);
    for (const int command : fileControls)
        ok = ok && add(filter, SCMP_ACT_ALLOW, "fcntl", {SCMP_A1(SCMP_CMP_EQ, scmp_datum_t(command))});
    // Its flags may change, but never to signal an owner when a descriptor is ready.
    ok = ok && add(filter, SCMP_ACT_ALLOW, "fcntl", {SCMP_A1(SCMP_CMP_EQ, F_SETFL), SCMP_A2(SCMP_CMP_MASKED_EQ, O_ASYNC, 0)})
        // No thread: it decodes on those it has, its own alone (PictureDecoderProgram), so a start
        // fails as one past the kernel's limits would, and none is held against the machine's
        // process ids. (No other process either: the default.)
        && add(filter, SCMP_ACT_ERRNO(EAGAIN), "clone", {SCMP_A0(SCMP_CMP_MASKED_EQ, CLONE_THREAD, CLONE_THREAD)})
        // clone3's flags are out of a filter's reach: the C library then falls back to clone.
        && add(filter, SCMP_ACT_ERRNO(ENOSYS), "clone3")
        // A descriptor's own file alone (answerStatus); statx is said to be missing, and Qt and the
        // C library then ask fstat.
        && add(filter, SCMP_ACT_TRAP, "newfstatat")
        && add(filter, SCMP_ACT_ERRNO(ENOSYS), "statx")
        // abort() signals its own process alone.
        && add(filter, SCMP_ACT_ALLOW, "tgkill", {SCMP_A0(SCMP_CMP_EQ, scmp_datum_t(::getpid()))})
        // Reading its limits, never setting them.
        && add(filter, SCMP_ACT_ALLOW, "prlimit64", {SCMP_A2(SCMP_CMP_EQ, 0)})
        // Reading its name, never setting it: it starts no thread to name, and a name of its own
        // choosing would pass it off as another program, or as a file, wherever processes are listed.
        && add(filter, SCMP_ACT_ALLOW, "prctl", {SCMP_A0(SCMP_CMP_EQ, PR_GET_NAME)});
    ok = ok && seccomp_load(filter) == 0;
    seccomp_release(filter);
    return ok;
}

} // namespace ovrin::DecoderSandbox

#include "pictures/DecoderSandbox.h"

#include <cerrno>

#include <fcntl.h>
#include <sched.h>
#include <seccomp.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace ovrin::DecoderSandbox {

namespace {

// Allowed whatever their arguments.
const char* const allowed[] = {
    "read", "readv", "pread64", "preadv", "preadv2", "write", "writev", "pwrite64", "close", "fstat", "newfstatat",
    "statx", "stat", "lstat", "lseek", "access", "faccessat", "faccessat2", "readlink", "readlinkat", "getdents64",
    "getcwd", "dup", "dup3", "fcntl", "mmap", "munmap", "mprotect", "mremap", "madvise", "brk",
    "memfd_create", "futex", "futex_waitv", "set_robust_list", "get_robust_list", "rseq", "set_tid_address",
    "membarrier", "rt_sigaction", "rt_sigprocmask", "rt_sigreturn", "sigaltstack", "restart_syscall", "exit",
    "exit_group", "getpid", "gettid", "getppid", "getuid", "geteuid", "getgid", "getegid", "sched_yield",
    "sched_getaffinity", "sched_get_priority_max", "sched_get_priority_min", "sched_getparam",
    "sched_getscheduler", "getrandom", "clock_gettime", "clock_getres", "clock_nanosleep", "nanosleep",
    "gettimeofday", "time", "sysinfo", "uname", "getrusage", "getrlimit", "recvmsg", "sendmsg", "poll", "ppoll",
    // Wake-ups between its own threads (an event loop's, which Qt's readers may make).
    "eventfd2", "pipe2",
};

// What opening may ask for: reading alone, nothing made, emptied or appended to.
constexpr scmp_datum_t openingFlags = O_ACCMODE | O_CREAT | O_TRUNC | O_APPEND;

bool add(scmp_filter_ctx filter, uint32_t action, const char* name, unsigned count = 0,
         scmp_arg_cmp condition = scmp_arg_cmp{})
{
    const int call = seccomp_syscall_resolve_name(name);
    // A call this architecture has not: nothing to allow.
    if (call == __NR_SCMP_ERROR)
        return true;
    return (count == 0 ? seccomp_rule_add(filter, action, call, 0) : seccomp_rule_add(filter, action, call, 1, condition))
        == 0;
}

} // namespace

bool enter()
{
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return false;
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ERRNO(EPERM));
    if (!filter)
        return false;
    bool ok = true;
    for (const char* name : allowed)
        ok = ok && add(filter, SCMP_ACT_ALLOW, name);
    ok = ok && add(filter, SCMP_ACT_ALLOW, "openat", 1, SCMP_A2(SCMP_CMP_MASKED_EQ, openingFlags, 0))
        && add(filter, SCMP_ACT_ALLOW, "open", 1, SCMP_A1(SCMP_CMP_MASKED_EQ, openingFlags, 0))
        // A thread of its own, never another process.
        && add(filter, SCMP_ACT_ALLOW, "clone", 1, SCMP_A0(SCMP_CMP_MASKED_EQ, CLONE_THREAD, CLONE_THREAD))
        // clone3's flags are out of a filter's reach: the C library then makes threads with clone.
        && add(filter, SCMP_ACT_ERRNO(ENOSYS), "clone3")
        // abort() signals its own process alone.
        && add(filter, SCMP_ACT_ALLOW, "tgkill", 1, SCMP_A0(SCMP_CMP_EQ, scmp_datum_t(::getpid())))
        // Reading its limits, never setting them.
        && add(filter, SCMP_ACT_ALLOW, "prlimit64", 1, SCMP_A2(SCMP_CMP_EQ, 0))
        // Naming its threads.
        && add(filter, SCMP_ACT_ALLOW, "prctl", 1, SCMP_A0(SCMP_CMP_EQ, PR_SET_NAME))
        && add(filter, SCMP_ACT_ALLOW, "prctl", 1, SCMP_A0(SCMP_CMP_EQ, PR_GET_NAME));
    ok = ok && seccomp_load(filter) == 0;
    seccomp_release(filter);
    return ok;
}

} // namespace ovrin::DecoderSandbox

#pragma once

#include <QtGlobal>

namespace ovrin {

// What a decoder process gives up before it reads a byte of a picture: with PR_SET_NO_NEW_PRIVS,
// a seccomp filter (libseccomp) lets through only what decoding pictures already opened needs.
// Everything else fails with EPERM: no file opened (the readers and their libraries are loaded
// before), no socket of any kind, no program started, no process made, no thread either (EAGAIN:
// it decodes on the threads it had, its own alone), no signal to another process, no limit
// raised. What it allows: reading, writing, seeking, closing, duplicating and looking at (fstat)
// descriptors it holds (the picture, the memfd Ovrin handed for its answer, its end of the socket
// pair, standard error); fcntl for a descriptor's own flags and a memfd's seals alone (never a
// signal owner, F_SETSIG or O_ASYNC); memory (mmap, mprotect, madvise, brk, but no memfd of its
// own); waits (futex, the scheduler's queries); time and randomness; its own signals; reading its
// name (never setting it) and its limits. No path is looked at, not even for its metadata:
// newfstatat answers a descriptor's own file alone, and statx is said to be missing.
namespace DecoderSandbox {

// Holds what the process may write to `mostWritten` bytes a file (RLIMIT_FSIZE: its answer's
// memfd is the only file it has to write) and its descriptors to a few, then sets the filter.
// Whether the filter is in place; false where the kernel lacks it (the limits are set anyway).
bool enter(qint64 mostWritten);

} // namespace DecoderSandbox

} // namespace ovrin

#pragma once

namespace ovrin {

// What a decoder process gives up before it reads a byte of a picture: with PR_SET_NO_NEW_PRIVS,
// a seccomp filter (libseccomp) lets through only what reading pictures needs. Everything else
// fails with EPERM: no socket of any kind, no file opened for writing or made, no program
// started, no process made but its own threads, no signal to another process. What it allows:
// reading, writing and closing descriptors it holds (the picture, the memfd it writes, its end of
// the socket pair, standard error), opening files read-only (Qt's readers and libheif are opened
// on first use), memory (mmap, mprotect, madvise, brk, memfd_create and its seals), threads
// (clone of a thread, futex, the scheduler's queries), time and randomness, and its own signals.
namespace DecoderSandbox {

// Whether the filter is in place; false where the kernel lacks it.
bool enter();

} // namespace DecoderSandbox

} // namespace ovrin

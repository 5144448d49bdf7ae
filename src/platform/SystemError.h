#pragma once

#include "platform/Error.h"

#include <QString>

class QFileDevice;

namespace ovrin {

// What a failure the system reported comes to for the person: the few causes they can act on,
// else another. plainCause (Error.h) names each in words.
enum class SystemCause { none, noSpace, readOnlyDisk, tooManyFiles, other };
SystemCause causeOf(int systemError);

// The system's own words for an error number ("No space left on device"), as they follow a colon
// in a message; safe on any thread. Empty for none.
QString systemMessage(int systemError);

// The error number of a failed write through a Qt file whose failing call is long past (a writer
// that wrote through the file and said so only later). Qt keeps the kind of a failure, not its
// number, and its kinds mix causes: a resource that ran out is a full disk on a write, but too
// many open files at an open. So this is for writes alone: ENOSPC for a write that found no room,
// 0 for any other. Where the failing call is at hand, its errno is the cause: read it right after
// the call, before anything else can change it.
int writeErrorOf(const QFileDevice& file);

} // namespace ovrin

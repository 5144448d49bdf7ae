#pragma once

#include "platform/Error.h"

#include <QString>

class QFileDevice;

namespace ovrin {

// What a failure the system reported comes to for the person: the few causes they can act on,
// else another. plainCause (Error.h) names each in words.
enum class SystemCause { none, noSpace, readOnlyDisk, other };
SystemCause causeOf(int systemError);

// The system's own words for an error number ("No space left on device"), as they follow a colon
// in a message; safe on any thread. Empty for none.
QString systemMessage(int systemError);

// The error number a Qt file's last failure stands for, as near as its kind tells (Qt keeps the
// kind, not the number): a write that found no room is ENOSPC, one refused is EACCES; 0 when it
// has no failure or its kind says no more than that it failed.
int systemErrorOf(const QFileDevice& file);

} // namespace ovrin

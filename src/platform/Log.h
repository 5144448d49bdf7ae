#pragma once

#include <QString>

namespace ovrin {

// Writes one diagnostic line to standard output, as it stands, and flushes it.
// The one place the application prints; never pass it a token, code or request body.
void logLine(const QString& line);

} // namespace ovrin

#pragma once

#include <QString>

namespace ovrin {

// Writes one diagnostic line to standard output, as it stands, and flushes it.
// The one place the application prints; never pass it a token, code or request body.
void logLine(const QString& line);

// The most characters of a presentation's text a log line shows.
inline constexpr qsizetype kLoggedTextLength = 40;

// A text of a presentation or of the Director (a title, a block's text, a name, a cell) as a log
// line names it: its opening, elided (text::elided). A whole text can be 65,536 characters, and a
// line is written each time its editing starts.
QString loggedText(const QString& text);

} // namespace ovrin

#pragma once

#include <QLoggingCategory>
#include <QString>

namespace ovrin {

// The program's own log lines, one category for each area of the code ("ovrin.<folder>").
// Routine lines are debug and stay off unless QT_LOGGING_RULES turns them on (for example
// "ovrin.editor.debug=true" or "ovrin.*.debug=true"); the specified diagnostic lines that report
// a failure are info and always show; both go to standard output as they stand (ConsoleMessages).
// The program's own warnings, which no specified line states, are warnings: on standard error
// through Qt's message handler, with their category, as every Qt program's. Write them as
// qCDebug(logEditor).noquote() << line, qCInfo or qCWarning: never a token, an access code or a
// request body.
Q_DECLARE_LOGGING_CATEGORY(logApp)
Q_DECLARE_LOGGING_CATEGORY(logArc)
Q_DECLARE_LOGGING_CATEGORY(logAssistant)
Q_DECLARE_LOGGING_CATEGORY(logBackend)
Q_DECLARE_LOGGING_CATEGORY(logCanvas)
Q_DECLARE_LOGGING_CATEGORY(logCreate)
Q_DECLARE_LOGGING_CATEGORY(logDirector)
Q_DECLARE_LOGGING_CATEGORY(logDocument)
Q_DECLARE_LOGGING_CATEGORY(logEditor)
Q_DECLARE_LOGGING_CATEGORY(logLauncher)
Q_DECLARE_LOGGING_CATEGORY(logLocalbackend)
Q_DECLARE_LOGGING_CATEGORY(logMain)
Q_DECLARE_LOGGING_CATEGORY(logModel)
Q_DECLARE_LOGGING_CATEGORY(logOnboarding)
Q_DECLARE_LOGGING_CATEGORY(logPanels)
Q_DECLARE_LOGGING_CATEGORY(logPictures)
Q_DECLARE_LOGGING_CATEGORY(logPlatform)
Q_DECLARE_LOGGING_CATEGORY(logPreferences)
Q_DECLARE_LOGGING_CATEGORY(logRender)
Q_DECLARE_LOGGING_CATEGORY(logSheets)
Q_DECLARE_LOGGING_CATEGORY(logSlides)
Q_DECLARE_LOGGING_CATEGORY(logTheme)
Q_DECLARE_LOGGING_CATEGORY(logThemes)
Q_DECLARE_LOGGING_CATEGORY(logUi)

// Whether a message's category is one of the program's own.
bool isOwnLogCategory(const char* category);

// The most characters of a presentation's text a log line shows.
inline constexpr qsizetype kLoggedTextLength = 40;

// A text of a presentation or of the Director (a title, a block's text, a name, a cell) as a log
// line names it: its opening, elided (text::elided). A whole text can be 65,536 characters, and a
// line is written each time its editing starts.
QString loggedText(const QString& text);

} // namespace ovrin

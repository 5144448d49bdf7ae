#pragma once

#include <QString>
#include <QtGlobal>

namespace ovrin {

// What of the messages of Qt and the libraries reaches the console. The application has one
// message handler, installed in main (and by the tests' main, below their own judge): it writes
// the program's own debug and info lines (the "ovrin.*" categories of Log.h that are turned on:
// its routine lines and the specified diagnostic lines) to standard output as they stand, keeps
// off the console the few lines Qt is known to print in error about its own parts, and its lines
// about a runtime folder it cannot use, which Ovrin judges itself, and passes
// every other message on to the handler that was there before (Qt's own, which prints it on
// standard error): Qt's and the libraries' messages, and the program's own warnings, each with
// its category.
class ConsoleMessages {
public:
    ConsoleMessages() = delete;

    // Whether a message is passed on.
    static bool shown(QtMsgType type, const QString& text);
    // Installs the handler; a second call changes nothing.
    static void install();
};

} // namespace ovrin

#pragma once

#include <QString>
#include <QtGlobal>

namespace ovrin {

// What of the messages of Qt and the libraries reaches the console. The application has one
// message handler, installed in main (and by the tests' main, below their own judge): it writes
// the program's own log lines (the "ovrin.*" categories of Log.h that are turned on) to standard
// output as they stand, keeps off the console the few lines Qt is known to print in error about
// its own parts, and passes every other message on to the handler that was there before (Qt's
// own, which prints it on standard error).
class ConsoleMessages {
public:
    ConsoleMessages() = delete;

    // Whether a message is passed on.
    static bool shown(QtMsgType type, const QString& text);
    // Installs the handler; a second call changes nothing.
    static void install();
};

} // namespace ovrin

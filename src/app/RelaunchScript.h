#pragma once

#include <QString>
#include <QStringList>

namespace ovrin {

// The small shell program that starts the application again once this process has ended.
// Its text is constant: the process id, the program to start and the bound travel only as
// positional parameters, never inside the text, so no value can change what the shell runs.
class RelaunchScript {
public:
    static constexpr int defaultMaxChecks = 300;

    // The shell that runs the script.
    static QString program();
    // The script: waits while `pid` lives, checking every 0.1 s at most `max` times (then
    // exits 1 and starts nothing), then replaces itself with the program at `app`, with the soft
    // limit of open files `files` where one is given.
    static QString text();
    // The shell's arguments: "-c", the text, the script's name, then its four parameters (the
    // limit of open files this process was given, if it raised it).
    static QStringList arguments(qint64 pid, const QString& application, int maxChecks = defaultMaxChecks);

    // Starts `program` detached from this process and gives its id; throws Error with the
    // reason when it cannot be started.
    static qint64 startDetached(const QString& program, const QStringList& arguments);
};

} // namespace ovrin

#pragma once

#include <QString>
#include <QTemporaryFile>

namespace ovrin::test {

// Captures what the process writes to standard output while the object lives (the program's
// own log lines among it, platform/Log.h), and the program's own warnings as they stand, which
// go on to standard error as well.
class CapturedOutput {
public:
    // Whether the program's debug lines, off by default, are turned on while it captures: a test
    // reads the lines of the road it takes, routine ones too.
    enum class DebugLines { on, asConfigured };

    explicit CapturedOutput(DebugLines debugLines = DebugLines::on);
    ~CapturedOutput();

    // Everything written so far; capturing goes on.
    QString text();
    QStringList lines();

private:
    void restore();

    QTemporaryFile m_file;
    int m_savedStdout = -1;
    bool m_debugLinesTurnedOn = false;
};

} // namespace ovrin::test

#pragma once

#include <QString>
#include <QTemporaryFile>

namespace ovrin::test {

// Captures what the process writes to standard output while the object lives
// (the diagnostic lines of ovrin::logLine among it).
class CapturedOutput {
public:
    CapturedOutput();
    ~CapturedOutput();

    // Everything written so far; capturing goes on.
    QString text();
    QStringList lines();

private:
    void restore();

    QTemporaryFile m_file;
    int m_savedStdout = -1;
};

} // namespace ovrin::test

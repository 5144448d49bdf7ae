#pragma once

#include "platform/ProcessMark.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace ovrin::test {

// A process besides the test's own ("sleep"), to stand for a running owner of files and,
// once ended, for one that is gone.
class OtherProcess {
public:
    OtherProcess()
    {
        m_process.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        EXPECT_TRUE(m_process.waitForStarted());
        m_mark = ProcessMark::of(m_process.processId());
    }
    ~OtherProcess() { end(); }
    OtherProcess(const OtherProcess&) = delete;
    OtherProcess& operator=(const OtherProcess&) = delete;

    // "<id>-<start time>-<machine>", kept after the process has ended.
    QString mark() const { return m_mark; }

    // Kills the process and waits until it is gone.
    void end()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
    QString m_mark;
};

} // namespace ovrin::test

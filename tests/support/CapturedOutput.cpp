#include "support/CapturedOutput.h"

#include "platform/Log.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace ovrin::test {

namespace {

// The standard output as it was before the outermost capture still going, or -1 while nothing
// is captured.
std::atomic<int> uncapturedStdout = -1;

// GoogleTest reports a failure on standard output as it happens, which a capture would take in
// with the lines it holds: the report goes where standard output went before, too, so that a
// failing test shows why.
class FailuresPastCaptures : public ::testing::EmptyTestEventListener {
    void OnTestPartResult(const ::testing::TestPartResult& result) override
    {
        const int out = uncapturedStdout.load();
        if (out < 0 || !result.failed())
            return;
        const std::string where = result.file_name()
            ? std::string(result.file_name()) + ':' + std::to_string(result.line_number()) + ": "
            : std::string("unknown file: ");
        const std::string text = where + "Failure\n" + result.message() + "\n";
        [[maybe_unused]] const auto written = ::write(out, text.data(), text.size());
    }
};

void reportFailuresPastCaptures()
{
    static const bool appended = [] {
        ::testing::UnitTest::GetInstance()->listeners().Append(new FailuresPastCaptures);
        return true;
    }();
    (void)appended;
}

// How many captures going on turned the program's debug lines on; the last to end turns them off.
std::atomic<int> debugLineCaptures = 0;

// The program's own warnings go to standard error with their category; a capture takes them in
// too, as they stand, in their place among its other lines. They still reach the console.
std::atomic<int> captures = 0;
QtMessageHandler beneathCaptures = nullptr;

void alsoCaptured(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (captures > 0 && type != QtDebugMsg && type != QtInfoMsg && isOwnLogCategory(context.category)) {
        const QByteArray line = text.toUtf8() + '\n';
        std::fflush(stdout);
        [[maybe_unused]] const auto written = ::write(STDOUT_FILENO, line.constData(), size_t(line.size()));
    }
    if (beneathCaptures)
        beneathCaptures(type, context, text);
}

} // namespace

CapturedOutput::CapturedOutput(DebugLines debugLines)
{
    if (debugLines == DebugLines::on) {
        m_debugLinesTurnedOn = true;
        if (debugLineCaptures++ == 0)
            QLoggingCategory::setFilterRules(QStringLiteral("ovrin.*.debug=true"));
    }
    reportFailuresPastCaptures();
    if (captures++ == 0)
        beneathCaptures = qInstallMessageHandler(alsoCaptured);
    m_file.open();
    std::fflush(stdout);
    m_savedStdout = ::dup(STDOUT_FILENO);
    int none = -1;
    uncapturedStdout.compare_exchange_strong(none, m_savedStdout);
    ::dup2(m_file.handle(), STDOUT_FILENO);
}

CapturedOutput::~CapturedOutput()
{
    restore();
}

void CapturedOutput::restore()
{
    if (m_debugLinesTurnedOn) {
        m_debugLinesTurnedOn = false;
        if (--debugLineCaptures == 0)
            QLoggingCategory::setFilterRules(QString());
    }
    if (m_savedStdout < 0)
        return;
    if (--captures == 0)
        qInstallMessageHandler(beneathCaptures);
    std::fflush(stdout);
    ::dup2(m_savedStdout, STDOUT_FILENO);
    int mine = m_savedStdout;
    uncapturedStdout.compare_exchange_strong(mine, -1);
    ::close(m_savedStdout);
    m_savedStdout = -1;
}

QString CapturedOutput::text()
{
    std::fflush(stdout);
    QFile reader(m_file.fileName());
    reader.open(QIODevice::ReadOnly);
    return QString::fromUtf8(reader.readAll());
}

QStringList CapturedOutput::lines()
{
    return text().split(u'\n', Qt::SkipEmptyParts);
}

} // namespace ovrin::test

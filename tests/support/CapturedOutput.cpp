#include "support/CapturedOutput.h"

#include <cstdio>
#include <unistd.h>

namespace ovrin::test {

CapturedOutput::CapturedOutput()
{
    m_file.open();
    std::fflush(stdout);
    m_savedStdout = ::dup(STDOUT_FILENO);
    ::dup2(m_file.handle(), STDOUT_FILENO);
}

CapturedOutput::~CapturedOutput()
{
    restore();
}

void CapturedOutput::restore()
{
    if (m_savedStdout < 0)
        return;
    std::fflush(stdout);
    ::dup2(m_savedStdout, STDOUT_FILENO);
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

#include "platform/Log.h"

#include "platform/Text.h"

#include <cstdio>

namespace ovrin {

void logLine(const QString& line)
{
    QByteArray bytes = line.toUtf8();
    bytes.append('\n');
    // One write per line so lines from different threads never interleave.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

QString loggedText(const QString& text)
{
    return text::elided(text, kLoggedTextLength);
}

} // namespace ovrin

#include "pictures/DecoderErrors.h"

#include "platform/Log.h"

#include <QString>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <utility>

#include <unistd.h>

namespace ovrin {

namespace {

// Only a build under the sanitizers makes a decoder that can report: room for one report there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
// A report's room, once a decoder: its stacks and the map of its shadow bytes.
constexpr int kReportLines = 512;
constexpr qsizetype kReportBytes = 64 << 10;

// The first line of a sanitizer's report: "==PID==ERROR: ..." (AddressSanitizer, LeakSanitizer)
// or "FILE:LINE:COLUMN: runtime error: ..." (UndefinedBehaviorSanitizer).
bool opensReport(QByteArrayView line)
{
    if (line.contains(": runtime error: "))
        return true;
    if (!line.startsWith("=="))
        return false;
    const qsizetype end = line.indexOf("==", 2);
    return end > 2 && std::all_of(line.begin() + 2, line.begin() + end, [](char c) { return c >= '0' && c <= '9'; });
}

// Unicode's Default_Ignorable_Code_Point (DerivedCoreProperties.txt), whole: the characters that
// show as nothing where they are not supported, whatever their category (Hangul fillers, the
// combining grapheme joiner, variation selectors, the tags' block, code points kept for more).
// The property has stayed the same since Unicode 14, the tables of this Qt.
constexpr std::pair<char32_t, char32_t> kDefaultIgnorable[] = {
    {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x061C, 0x061C},   {0x115F, 0x1160}, {0x17B4, 0x17B5},
    {0x180B, 0x180F},   {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x206F}, {0x3164, 0x3164},
    {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},   {0xFFF0, 0xFFF8}, {0x1BCA0, 0x1BCA3},
    {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
};

// Whether a log writes the character out rather than showing it: a control character (a
// terminal's escapes among them), a line or paragraph separator, a format character (the
// bidirectional overrides and isolates, zero-width spaces and joiners), one that is ignorable by
// default, or one this Qt's tables do not know (a format character of a later Unicode among them).
bool writtenOut(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        break;
    }
    return std::any_of(std::begin(kDefaultIgnorable), std::end(kDefaultIgnorable),
                       [c](const auto& range) { return c >= range.first && c <= range.second; });
}

// The line as a log shows it: every character that moves or hides what a console shows written
// out (see writtenOut), so that a line is one line, moves nothing on a console and shows all it
// holds in the order it was said.
QString escaped(QByteArrayView line)
{
    const QString text = QString::fromUtf8(line);
    QString shown;
    shown.reserve(text.size());
    for (qsizetype at = 0; at < text.size();) {
        // By code point: tags and other format characters lie past the first plane.
        const qsizetype units = text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate() ? 2 : 1;
        const char32_t c = units == 2 ? QChar::surrogateToUcs4(text[at], text[at + 1]) : text[at].unicode();
        if (!writtenOut(c)) {
            shown += QStringView(text).sliced(at, units);
        } else {
            const int digits = c < 0x100 ? 2 : c < 0x10000 ? 4 : 8;
            shown += (digits == 2 ? QStringLiteral("\\x") : digits == 4 ? QStringLiteral("\\u") : QStringLiteral("\\U"))
                + QString::number(uint(c), 16).toUpper().rightJustified(digits, u'0');
        }
        at += units;
    }
    return shown;
}

} // namespace

DecoderErrors::DecoderErrors(pid_t pid, int pipe) : m_pid(pid), m_pipe(pipe) {}

DecoderErrors::~DecoderErrors()
{
    if (m_pipe >= 0)
        ::close(m_pipe);
}

int DecoderErrors::waitable() const { return m_read < kReadARequest ? m_pipe : -1; }

void DecoderErrors::read()
{
    takeNextRequest();
    char chunk[16 << 10];
    for (qsizetype turn = 0; m_pipe >= 0 && turn < kReadATurn && m_read < kReadARequest;) {
        const ssize_t got = ::read(m_pipe, chunk, sizeof(chunk));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && errno == EAGAIN)
            return;
        if (got <= 0) {
            // It said all it will.
            close();
            return;
        }
        turn += got;
        m_read += got;
        // Looked at once more after the read: what it said for a request sent meanwhile is that
        // request's.
        takeNextRequest();
        take(QByteArrayView(chunk, got));
    }
}

void DecoderErrors::finish()
{
    takeNextRequest();
    char chunk[16 << 10];
    for (qsizetype done = 0; m_pipe >= 0 && done < kReadAtTheEnd;) {
        const ssize_t got = ::read(m_pipe, chunk, sizeof(chunk));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += got;
        take(QByteArrayView(chunk, got));
    }
    close();
}

void DecoderErrors::takeNextRequest()
{
    if (!m_nextRequest.exchange(false))
        return;
    tellUnsaid(m_read >= kReadARequest);
    m_lines = 0;
    m_bytes = 0;
    m_full = false;
    m_read = 0;
}

void DecoderErrors::take(QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const qsizetype end = bytes.indexOf('\n');
        const QByteArrayView part = end < 0 ? bytes : bytes.first(end);
        if (m_cutting) {
            m_unsaid += part.size();
        } else {
            const qsizetype room = kLineBytes - m_line.size();
            m_line.append(part.first(std::min(room, part.size())));
            if (part.size() > room) {
                say(m_line, true);
                m_line.clear();
                m_cutting = true;
                m_unsaid += part.size() - room;
            }
        }
        if (end < 0)
            return;
        if (!m_cutting)
            say(m_line, false);
        m_line.clear();
        m_cutting = false;
        bytes = bytes.sliced(end + 1);
    }
}

void DecoderErrors::say(QByteArrayView line, bool cut)
{
    if (kSanitized && !m_reported && !m_reporting && opensReport(line))
        m_reporting = true;
    bool room = false;
    if (m_reporting) {
        room = m_reportLines < kReportLines && m_reportBytes + line.size() <= kReportBytes;
        if (room) {
            ++m_reportLines;
            m_reportBytes += line.size();
        } else {
            m_reporting = false;
            m_reported = true;
        }
    }
    if (!room) {
        // Once full, the request says nothing more: no later line is told without those before.
        room = !m_full && m_lines < kLinesARequest && m_bytes + line.size() <= kBytesARequest;
        m_full = !room;
        if (room) {
            ++m_lines;
            m_bytes += line.size();
        }
    }
    if (!room) {
        m_unsaid += line.size() + (cut ? 0 : 1);
        return;
    }
    qCWarning(logPictures).noquote() << QStringLiteral("[PictureDecoder] %1: %2%3")
        .arg(m_pid).arg(escaped(line), cut ? QStringLiteral(" (cut)") : QString());
}

void DecoderErrors::tellUnsaid(bool unheard)
{
    if (m_unsaid == 0 && !unheard)
        return;
    qCWarning(logPictures).noquote() << QStringLiteral("[PictureDecoder] %1: %2 more bytes left unsaid%3")
        .arg(m_pid).arg(m_unsaid).arg(unheard ? QStringLiteral(", and it was not heard until its next request") : QString());
    m_unsaid = 0;
}

void DecoderErrors::close()
{
    if (m_pipe < 0)
        return;
    ::close(std::exchange(m_pipe, -1));
    // Its last line, unended, goes too.
    if (!m_line.isEmpty() && !m_cutting)
        say(m_line, false);
    m_line.clear();
    m_cutting = false;
    tellUnsaid(false);
}

} // namespace ovrin

#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <atomic>

#include <sys/types.h>

namespace ovrin {

// What a decoder process says on its standard error, passed on to Ovrin's log line by line under
// its id, at a bounded cost whatever it says: a few lines a request, each cut at a length and said
// cut, its control and format characters written out (nothing it says reorders or hides a line);
// what is past that is read and dropped, and told in one line of how much was left unsaid; past a
// few megabytes a request it is no longer read, and a decoder that says more waits on its full
// pipe until its request's time is up. Each turn reads a bounded amount, so that the thread that
// reads it also starts and reaps decoders meanwhile. A sanitizer's report, which ends its process,
// gets room of its own once a decoder (a test build's). Read on one thread; nextRequest on any.
class DecoderErrors {
public:
    // Lines said of one request, and the bytes they may take between them.
    static constexpr int kLinesARequest = 32;
    static constexpr qsizetype kBytesARequest = 4 << 10;
    // Where a line is cut.
    static constexpr qsizetype kLineBytes = 512;
    // What is read of one request, said or not, before its pipe is left full.
    static constexpr qint64 kReadARequest = qint64(16) << 20;
    // What one turn reads.
    static constexpr qsizetype kReadATurn = 64 << 10;
    // What is read after the process ended: what a pipe holds, at most.
    static constexpr qsizetype kReadAtTheEnd = 1 << 20;

    // `pipe` is the read end of its standard error, non-blocking, owned from now on.
    DecoderErrors(pid_t pid, int pipe);
    ~DecoderErrors();
    DecoderErrors(const DecoderErrors&) = delete;
    DecoderErrors& operator=(const DecoderErrors&) = delete;

    // The descriptor to wait on for more to read; -1 once all is read, or while nothing more of
    // this request is read.
    int waitable() const;
    // Reads what has come, a turn's worth at most, and says what is within the bounds.
    void read();
    // Reads what is left once the process has ended, says its last line and what was left
    // unsaid, and closes the pipe.
    void finish();
    // A request was sent: what the one before left unsaid is told, and this one may say its own.
    // Any thread; the reading thread is to be woken after.
    void nextRequest() { m_nextRequest = true; }

private:
    void takeNextRequest();
    // Takes bytes read: whole lines are said, a line too long is cut.
    void take(QByteArrayView bytes);
    void say(QByteArrayView line, bool cut);
    // The line of what was left unsaid, where something was, or where the request was `unheard`
    // past what it may say.
    void tellUnsaid(bool unheard);
    void close();

    const pid_t m_pid;
    int m_pipe;
    std::atomic<bool> m_nextRequest = false;
    // The line being read, up to where it is cut.
    QByteArray m_line;
    // The rest of a cut line is being dropped.
    bool m_cutting = false;
    // Of the request being answered.
    int m_lines = 0;
    qsizetype m_bytes = 0;
    bool m_full = false;
    qint64 m_read = 0;
    qint64 m_unsaid = 0;
    // A sanitizer's report is being said, in the room it has once.
    bool m_reporting = false;
    bool m_reported = false;
    int m_reportLines = 0;
    qsizetype m_reportBytes = 0;
};

} // namespace ovrin

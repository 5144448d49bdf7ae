#pragma once

#include "pictures/DecoderProtocol.h"

#include <QImage>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

#include <sys/types.h>

namespace ovrin {

// One decoder process as Ovrin holds it: started on first use, asked one thing at a time, held to
// its limits while it works, and ended (then started again for the next request) when it passes
// them, when what it works on is no longer wanted, when its answer is not what was asked, or when
// it ends by itself. It is reaped the moment it ends, also while idle. Only its end during a
// request, twice, blames that request's picture: one found dead before it read a request is
// started again and asked again, and one that ends during a request, or holds the memfd of its
// answer so that Ovrin cannot empty it, is asked once more. Not thread-safe: one caller at a time
// (PictureDecoders hands it out).
class DecoderProcess {
public:
    struct Limits {
        // The address space the process may take (RLIMIT_AS); none where 0. An address-space limit
        // cannot serve under AddressSanitizer, which reserves terabytes for its shadow.
        qint64 addressSpaceBytes = 0;
        // What it may hold resident, watched from here; none where 0.
        qint64 residentBytes = 0;
        // The processor time one request may take, all its threads together.
        std::chrono::milliseconds processorTime{0};
        // How long one request may take however little it computes: a decoder that never answers.
        std::chrono::milliseconds wallTime{0};
        // What a request held to a room of its own may hold beside that room and what the process
        // held idle as it started: the libraries' own work.
        qint64 workBytes = 0;
    };

    enum class Ending {
        // The answer came.
        answered,
        // Ended past its memory or processor time: the picture is too large to show.
        pastLimits,
        // Ended past its wall time (stopped, or a machine too busy): the picture took too long,
        // which says nothing lasting of it.
        pastWallTime,
        // Ended by itself during the request, and again when asked once more (a crash in a
        // decoding library): the picture is damaged.
        crashed,
        // Ended because its answer was not what was asked: the picture is damaged.
        refused,
        // Ended because the answer was no longer wanted.
        unwanted,
        // Could not be started, or ended before reading the request each time it was asked.
        unavailable,
    };

    struct Outcome {
        Outcome() = default;
        Outcome(Ending how) : ending(how) {}

        Ending ending = Ending::unavailable;
        DecoderProtocol::Reply reply;
        // The pixels of a picture answer, taken out of the memfd it was written into.
        std::optional<QImage> pixels;
    };

    DecoderProcess(QString program, Limits limits);
    // Ends the process.
    ~DecoderProcess();
    DecoderProcess(const DecoderProcess&) = delete;
    DecoderProcess& operator=(const DecoderProcess&) = delete;

    // Hands `descriptor` (kept open by the caller) and the request to the process, with a memfd
    // made here for a decode's pixels, starting it first where none runs, and waits for its answer
    // until `stop` is requested. Given a `room`, the request holds no more than that room and
    // its work (Limits::workBytes) beside what the process held idle as it started, resident and,
    // where its address space has a limit, in address space too: past it, the process is ended
    // and the picture is too large to show. One that holds more than its work beside its idle
    // size before such a request (what an earlier request left) is started afresh, which blames
    // nothing.
    Outcome ask(const DecoderProtocol::Request& request, int descriptor, std::stop_token stop,
                std::optional<qint64> room = std::nullopt);

    // The running process, 0 where none runs.
    pid_t processId() const;
    // The most it held resident, as watched from here, in bytes.
    qint64 peakResident() const { return m_peakResident; }
    // Starts the peak afresh from what it holds now.
    void resetPeak();
    // Whether its sandbox is in place, as it said when it started.
    bool isSandboxed() const { return m_sandboxed; }
    // Ends the process now, if one runs.
    void end();

    // The process as the thread that started it watches it.
    class Child;

private:
    // What a process did that ended it during a request and tells nothing of the picture by itself:
    // it is started again, and the picture blamed only where a fresh one does the same.
    enum class Astray {
        no,
        // It answered another request than the one asked.
        answeredOther,
        // It held the memfd of its answer so that it could not be emptied (mapped shared, or sealed).
        heldAnswer,
    };

    // Starts the process and waits for it to say it is ready, unless `stop` is requested.
    bool start(std::stop_token stop);
    // The answer to `request`, or how the process ended before it came; `astray` tells what the
    // process did where that ended it. `memfd` is the one handed with a decode, -1 for none.
    Outcome await(const DecoderProtocol::Request& request, std::stop_token stop, bool starting,
                  Astray* astray = nullptr, int memfd = -1);
    // Whether it holds more than its work beside what it held idle as it started.
    bool holdsMoreThanItsWork() const;
    // Holds the process to `room` for the request it is asked next, or to its own limits where
    // none (see ask()).
    void holdTo(std::optional<qint64> room);
    // Ends the process (now where `kill`, else after a while for it to end by itself) and tells
    // how it ended: past its limits where its memory ran out, else crashed.
    Ending reap(bool kill);
    // Looks again at the memfds of its past answers that it may still hold: emptied and sealed,
    // no access can put a page in them, and this makes sure. Lets go of those it holds no more
    // once a few have gathered, and ends it where one holds anything or it keeps more than a few.
    void lookAtPastAnswers();
    // Lets go of them all once `pid` has ended, saying so where one held anything.
    void letGoOfPastAnswers(pid_t pid);

    const QString m_program;
    const Limits m_limits;
    std::shared_ptr<Child> m_child;
    int m_socket = -1;
    // Ovrin's own descriptors of the memfds of its past answers, as long as it may hold them.
    std::vector<int> m_pastAnswers;
    bool m_sandboxed = false;
    qint64 m_peakResident = 0;
    // What the process held idle as it started: resident, and its address space.
    qint64 m_idleResident = 0;
    qint64 m_idleAddressSpace = 0;
    // The resident size the request under way may reach; none where 0.
    qint64 m_mostResident = 0;
};

} // namespace ovrin

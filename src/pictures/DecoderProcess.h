#pragma once

#include "pictures/DecoderProtocol.h"

#include <QString>

#include <chrono>
#include <stop_token>

#include <sys/types.h>

namespace ovrin {

// One decoder process as Ovrin holds it: started on first use, asked one thing at a time, held to
// its limits while it works, and ended (then started again for the next request) when it passes
// them, when what it works on is no longer wanted, or when it ends by itself. Not thread-safe: one
// caller at a time (PictureDecoders hands it out).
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
    };

    enum class Ending {
        // The answer came.
        answered,
        // Ended past its memory or time: the picture is too large to show.
        pastLimits,
        // Ended by itself (a crash in a decoding library): the picture is damaged.
        crashed,
        // Ended because the answer was no longer wanted.
        unwanted,
        // Could not be started.
        unavailable,
    };

    struct Outcome {
        Outcome() = default;
        Outcome(Ending how) : ending(how) {}

        Ending ending = Ending::unavailable;
        DecoderProtocol::Reply reply;
        // The descriptor that came with the answer (the pixels' memfd), owned by the caller; -1
        // where none came.
        int descriptor = -1;
    };

    DecoderProcess(QString program, Limits limits);
    // Ends the process.
    ~DecoderProcess();
    DecoderProcess(const DecoderProcess&) = delete;
    DecoderProcess& operator=(const DecoderProcess&) = delete;

    // Hands `descriptor` (kept open by the caller) and the request to the process, starting it
    // first where none runs, and waits for its answer until `stop` is requested.
    Outcome ask(const DecoderProtocol::Request& request, int descriptor, std::stop_token stop);

    // The running process, 0 where none runs.
    pid_t processId() const { return m_pid; }
    // The most it held resident, as watched from here, in bytes.
    qint64 peakResident() const { return m_peakResident; }
    // Starts the peak afresh from what it holds now.
    void resetPeak();
    // Whether its sandbox is in place, as it said when it started.
    bool isSandboxed() const { return m_sandboxed; }
    // Ends the process now, if one runs.
    void end();

private:
    bool start();
    Outcome await(std::stop_token stop, bool starting);
    // Ends the process and tells how it ended.
    Ending reap(bool kill);

    const QString m_program;
    const Limits m_limits;
    pid_t m_pid = 0;
    int m_socket = -1;
    bool m_sandboxed = false;
    qint64 m_peakResident = 0;
};

} // namespace ovrin

#pragma once

#include "pictures/DecoderProcess.h"

#include <QList>
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <stop_token>
#include <vector>

namespace ovrin {

// The decoder processes of Ovrin's process: two, as a picture is decoded on two workers at most,
// each started on first use and started again after it was ended. Every request waits for one
// that is free, then blocks its calling worker (never the GUI thread) until the answer. Safe on
// any thread.
class PictureDecoders {
public:
    using Limits = DecoderProcess::Limits;
    using Outcome = DecoderProcess::Outcome;

    // The decoder program: lib/ovrin/ovrin-picture-decoder under the running binary's prefix, in the
    // build tree as in an install. Its decoders end at the quit.
    static PictureDecoders& shared();

    // A decoder process may hold a few hundred MiB of address space above what it holds idle,
    // enough for the largest decode the readers allow; one request may take 30 s of processor time
    // (a 200 MP JPEG shown 1000 pixels wide takes 0.2 s, a 48 MP HEIF 2 s) and two minutes however little it
    // computes.
    static Limits defaultLimits();
    static QString defaultProgram();

    PictureDecoders(QString program, Limits limits, int count = 2);
    ~PictureDecoders();

    // Asks a free decoder, waiting for one, unless `stop` is requested or the decoders are stopped
    // (Ending::unwanted then).
    Outcome ask(const DecoderProtocol::Request& request, int descriptor, std::stop_token stop);

    // Ends every decoder and its work, and refuses what is asked from now on: at the quit.
    void stop();
    bool isStopped() const;

    // Another program or other limits, for the decoders started from now on (tests); each
    // decoder running now is ended once free.
    void setProgram(const QString& program);
    void setLimits(const Limits& limits);
    // Back to what shared() started with.
    void reset();

    // The decoders running now.
    QList<qint64> processIds() const;
    // The most any of them held resident, since they started or resetPeak().
    qint64 peakResident() const;
    void resetPeak();

private:
    struct Slot {
        std::unique_ptr<DecoderProcess> process;
        bool busy = false;
        // Asked while busy, to end its process on the stop.
        std::stop_source ending;
        // The program and limits it was started with.
        int generation = 0;
    };

    // Ends the decoders of another program or other limits.
    void renew();

    mutable std::mutex m_mutex;
    std::condition_variable_any m_freed;
    QString m_program;
    Limits m_limits;
    std::vector<Slot> m_slots;
    bool m_stopped = false;
    int m_generation = 0;
    qint64 m_peakResident = 0;
};

} // namespace ovrin

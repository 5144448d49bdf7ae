#pragma once

#include "pictures/DecoderProcess.h"

#include <QList>
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

namespace ovrin {

// The decoder processes of Ovrin's process: two, as the screen decodes a picture on two workers at
// most, and while an export runs (a Widening lives) as many as mostCount() allows, so that its
// pages' pictures are decoded side by side. Each is started on first use and started again after
// it was ended; those past the two end once no export runs. Every request waits for one that is
// free, then blocks its calling worker (never the GUI thread) until the answer; a request that
// gives way (work of Ovrin's own) waits while one that does not waits too. Safe on any thread.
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

    // The decoders the screen uses.
    static constexpr int screenCount = 2;
    // The memory all decoders may hold together while an export widens them: the room of the
    // decodes, which every decode of the process shares (PictureReading::maximumDecodingBytes(),
    // weighed from each picture's header before it is decoded), and each decoder's own footprint
    // (the program, its libraries and its heap, some 20 MiB resident; counted at twice that, half
    // of it the work of a request, Limits::workBytes). A quarter of the machine's memory, and
    // 1 GiB at most. It holds by what the decoders can hold, whatever a picture declares: a
    // request asked with the room its decode took is held to it (DecoderProcess::ask).
    static constexpr qint64 footprintBytes = qint64(40) << 20;
    static constexpr qint64 mostTogetherBytes = qint64(1) << 30;
    static qint64 togetherBytes(qint64 machineBytes);
    // The most decoders that run at once while an export widens them: one a core, but one left
    // for the drawing of the pages, as many as togetherBytes() holds beside the decodes' room, and
    // never fewer than the screen's.
    static int mostCount(int cores, qint64 machineBytes);
    // The same for this machine.
    static int mostCount();

    // `most`: the decoders that may run while widened (at least `count`).
    PictureDecoders(QString program, Limits limits, int count = screenCount, int most = mostCount());
    ~PictureDecoders();

    // While one lives, up to mostCount() decoders run at once: an export's. Those past the
    // screen's end once the last ends (a busy one once it answers).
    class Widening {
    public:
        explicit Widening(PictureDecoders& decoders);
        ~Widening();
        Widening(const Widening&) = delete;
        Widening& operator=(const Widening&) = delete;

    private:
        PictureDecoders& m_decoders;
    };

    // Asks a free decoder, waiting for one, unless `stop` is requested or the decoders are stopped
    // (Ending::unwanted then). One that `givesWay` takes none while another that does not waits.
    // Given a `room`, the decoder holds no more than that and its work while it answers.
    Outcome ask(const DecoderProtocol::Request& request, int descriptor, std::stop_token stop,
                bool givesWay = false, std::optional<qint64> room = std::nullopt);

    // How many may run at once now, and at most while widened.
    int width() const;
    int most() const;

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
    // Those the widening added, once it has ended: each idle one ends now.
    void narrow();

    // The slots a request may take now: the screen's, or all of them while widened.
    size_t usable() const { return m_widenings > 0 ? m_slots.size() : size_t(m_count); }

    mutable std::mutex m_mutex;
    std::condition_variable_any m_freed;
    QString m_program;
    Limits m_limits;
    const int m_count;
    // mostCount() of them.
    std::vector<Slot> m_slots;
    int m_widenings = 0;
    // Requests that do not give way, waiting for a decoder.
    int m_waitingFirst = 0;
    bool m_stopped = false;
    int m_generation = 0;
    qint64 m_peakResident = 0;
};

} // namespace ovrin

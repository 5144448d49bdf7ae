#include "pictures/PictureDecoders.h"

#include "pictures/DecoderAvailability.h"
#include "pictures/PictureReading.h"
#include "platform/Resources.h"
#include "platform/SharedInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QScopeGuard>
#include <QThread>

#include <algorithm>

#include <unistd.h>

namespace ovrin {

PictureDecoders& PictureDecoders::shared()
{
    return SharedInstance<PictureDecoders>::get([] {
        static PictureDecoders* const made = new PictureDecoders(defaultProgram(), defaultLimits());
        // Nobody sees a picture decoded once the event loop has ended: what runs ends now.
        if (auto* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, [] { made->stop(); });
        return made;
    });
}

PictureDecoders::Limits PictureDecoders::defaultLimits()
{
    Limits limits;
    // What one decode may hold, with room for the allocator, the libraries' own work and the
    // readers' threads.
    const qint64 decode = PictureReading::maximumDecodingBytes() + (qint64(256) << 20);
#ifdef __SANITIZE_ADDRESS__
    // Every block with its redzones, and what waits in the quarantine (256 MiB at most).
    limits.residentBytes = decode * 2 + (qint64(512) << 20);
    limits.workBytes = qint64(512) << 20;
#else
    // Half its footprint: the other half is what it holds idle.
    limits.workBytes = footprintBytes / 2;
    // The program, Qt and the libraries it opens take some 300 MiB of address space idle, most of
    // it never touched.
    limits.addressSpaceBytes = decode + (qint64(512) << 20);
    limits.residentBytes = decode;
#endif
    limits.processorTime = std::chrono::seconds(30);
    limits.wallTime = std::chrono::seconds(120);
    return limits;
}

QString PictureDecoders::defaultProgram()
{
    return QDir(Resources::prefix()).filePath(QStringLiteral(OVRIN_PICTURE_DECODER));
}

qint64 PictureDecoders::togetherBytes(qint64 machineBytes)
{
    return std::min(machineBytes / 4, mostTogetherBytes);
}

int PictureDecoders::mostCount(int cores, qint64 machineBytes)
{
    const qint64 beside = togetherBytes(machineBytes) - PictureReading::maximumDecodingBytes();
    const qint64 byMemory = std::max<qint64>(0, beside / footprintBytes);
    return int(std::max<qint64>(screenCount, std::min<qint64>(cores - 1, byMemory)));
}

int PictureDecoders::mostCount()
{
    static const int most = [] {
        const long pages = ::sysconf(_SC_PHYS_PAGES);
        const long pageSize = ::sysconf(_SC_PAGESIZE);
        const qint64 machine = pages > 0 && pageSize > 0 ? qint64(pages) * pageSize : 0;
        return mostCount(QThread::idealThreadCount(), machine);
    }();
    return most;
}

PictureDecoders::PictureDecoders(QString program, Limits limits, int count, int most)
    : m_program(std::move(program)), m_limits(limits), m_count(std::max(1, count)),
      m_slots(size_t(std::max(m_count, most)))
{
}

PictureDecoders::Widening::Widening(PictureDecoders& decoders) : m_decoders(decoders)
{
    std::lock_guard lock(m_decoders.m_mutex);
    ++m_decoders.m_widenings;
    // Those waiting may take the slots it adds.
    m_decoders.m_freed.notify_all();
}

PictureDecoders::Widening::~Widening()
{
    std::lock_guard lock(m_decoders.m_mutex);
    if (--m_decoders.m_widenings == 0)
        m_decoders.narrow();
}

void PictureDecoders::narrow()
{
    for (size_t i = size_t(m_count); i < m_slots.size(); ++i) {
        if (!m_slots[i].busy)
            m_slots[i].process.reset();
    }
}

int PictureDecoders::width() const
{
    std::lock_guard lock(m_mutex);
    return int(usable());
}

int PictureDecoders::most() const { return int(m_slots.size()); }

PictureDecoders::~PictureDecoders()
{
    stop();
    std::unique_lock lock(m_mutex);
    m_freed.wait(lock, [this] { return std::none_of(m_slots.begin(), m_slots.end(), [](const Slot& slot) { return slot.busy; }); });
}

PictureDecoders::Outcome PictureDecoders::ask(const DecoderProtocol::Request& request, int descriptor,
                                              std::stop_token stop, bool givesWay, std::optional<qint64> room)
{
#ifdef __SANITIZE_ADDRESS__
    // Every block with its redzones.
    if (room)
        room = *room * 2;
#endif
    std::unique_lock lock(m_mutex);
    const auto free = [this] {
        const auto end = m_slots.begin() + qsizetype(usable());
        const auto found = std::find_if(m_slots.begin(), end, [](const Slot& slot) { return !slot.busy; });
        return found == end ? m_slots.end() : found;
    };
    bool taken = false;
    {
        if (!givesWay)
            ++m_waitingFirst;
        const auto waited = qScopeGuard([&] {
            // Those that give way may go now.
            if (!givesWay && --m_waitingFirst == 0)
                m_freed.notify_all();
        });
        taken = m_freed.wait(lock, stop, [&] {
            return m_stopped || (free() != m_slots.end() && (!givesWay || m_waitingFirst == 0));
        });
    }
    if (!taken || m_stopped)
        return {DecoderProcess::Ending::unwanted};
    Slot& slot = *free();
    const size_t index = size_t(&slot - m_slots.data());
    slot.busy = true;
    if (!slot.process || slot.generation != m_generation)
        slot.process = std::make_unique<DecoderProcess>(m_program, m_limits);
    slot.generation = m_generation;
    slot.ending = std::stop_source();
    std::stop_source ending = slot.ending;
    DecoderProcess* const process = slot.process.get();
    lock.unlock();

    Outcome outcome;
    {
        const std::stop_callback forward(stop, [ending]() mutable { ending.request_stop(); });
        outcome = process->ask(request, descriptor, ending.get_token(), room);
    }

    lock.lock();
    m_peakResident = std::max(m_peakResident, process->peakResident());
    slot.busy = false;
    // Stopped, told to start another program or with other limits, or past the screen's once the
    // export that widened them ended, meanwhile.
    if (m_stopped || slot.generation != m_generation || index >= usable())
        slot.process.reset();
    m_freed.notify_all();
    lock.unlock();
    // What was drawn while no decoder could be started is drawn again once one answers.
    if (outcome.ending != DecoderProcess::Ending::unwanted)
        DecoderAvailability::shared().tell(outcome.ending != DecoderProcess::Ending::unavailable);
    return outcome;
}

void PictureDecoders::stop()
{
    std::lock_guard lock(m_mutex);
    m_stopped = true;
    for (Slot& slot : m_slots) {
        if (slot.busy)
            slot.ending.request_stop();
        else
            slot.process.reset();
    }
    m_freed.notify_all();
}

bool PictureDecoders::isStopped() const
{
    std::lock_guard lock(m_mutex);
    return m_stopped;
}

void PictureDecoders::setProgram(const QString& program)
{
    std::lock_guard lock(m_mutex);
    m_program = program;
    renew();
}

void PictureDecoders::setLimits(const Limits& limits)
{
    std::lock_guard lock(m_mutex);
    m_limits = limits;
    renew();
}

void PictureDecoders::renew()
{
    ++m_generation;
    // A busy one is let go when it is freed.
    for (Slot& slot : m_slots) {
        if (!slot.busy)
            slot.process.reset();
    }
}

void PictureDecoders::reset()
{
    setProgram(defaultProgram());
    setLimits(defaultLimits());
    resetPeak();
}

QList<qint64> PictureDecoders::processIds() const
{
    std::lock_guard lock(m_mutex);
    QList<qint64> ids;
    for (const Slot& slot : m_slots) {
        if (slot.process && slot.process->processId() > 0)
            ids.append(slot.process->processId());
    }
    return ids;
}

qint64 PictureDecoders::peakResident() const
{
    std::lock_guard lock(m_mutex);
    return m_peakResident;
}

void PictureDecoders::resetPeak()
{
    std::lock_guard lock(m_mutex);
    m_peakResident = 0;
    for (Slot& slot : m_slots) {
        if (slot.process && !slot.busy)
            slot.process->resetPeak();
    }
}

} // namespace ovrin


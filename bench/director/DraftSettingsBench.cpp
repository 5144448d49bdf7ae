// 200 keys typed into the arc draft, which keeps its text in the settings at every key, with the
// settings folder on a slow disk: each write of a file waits 50 ms (the argument; 0 for the disk
// as it is) before its bytes are synced, through the writer's own hook, as a slow or network home
// folder would make it wait. A key comes every 10 ms from the event loop, and a 1 ms timer probes the loop throughout.
// Reported: the GUI thread's longest stall (the largest gap between two probes, less the probe's
// own millisecond), the longest a key's own handling took, the number of writes of the file and how
// many of them ran on the GUI thread, and how long after the last key the draft was on disk.
#include "director/ArcDraftStorageService.h"
#include "platform/Defaults.h"
#include "platform/Json.h"
#include "platform/WholeFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

using namespace ovrin;

namespace {

constexpr int kKeys = 200;

void typingTheDraftOnASlowDisk(benchmark::State& state)
{
    const auto slow = std::chrono::milliseconds(state.range(0));
    std::atomic_int writes = 0;
    std::atomic_int writesOnGuiThread = 0;
    WholeFile::setBeforeSyncForTesting([&] {
        ++writes;
        writesOnGuiThread += QThread::currentThread() == QCoreApplication::instance()->thread();
        std::this_thread::sleep_for(slow);
    });
    double longestStall = 0;
    double longestKey = 0;
    double onDiskAfter = 0;
    int runs = 0;
    for (auto _ : state) {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("defaults.ini"));
        const int writesBefore = writes;
        const QUuid id = QUuid::createUuid();
        const QString key = ArcDraftStorageService::keyPrefix + json::uuidText(id);
        {
            Defaults defaults(path);
            ArcDraftStorageService drafts(&defaults);
            QEventLoop loop;
            QElapsedTimer clock;
            clock.start();
            qint64 lastProbe = 0;
            qint64 gap = 0;
            QTimer probe;
            probe.setTimerType(Qt::PreciseTimer);
            probe.setInterval(1);
            QObject::connect(&probe, &QTimer::timeout, [&] {
                const qint64 now = clock.nsecsElapsed();
                gap = std::max(gap, now - lastProbe);
                lastProbe = now;
            });
            QString typed;
            qint64 slowestKey = 0;
            qint64 lastKeyAt = 0;
            QTimer keys;
            keys.setTimerType(Qt::PreciseTimer);
            keys.setInterval(10);
            QObject::connect(&keys, &QTimer::timeout, [&] {
                typed += QChar(char16_t(u'a' + typed.size() % 26));
                QElapsedTimer handling;
                handling.start();
                drafts.save(typed, id);
                slowestKey = std::max(slowestKey, handling.nsecsElapsed());
                lastKeyAt = clock.nsecsElapsed();
                if (typed.size() == kKeys)
                    keys.stop();
            });
            // Once the keys are done, the loop goes on until the draft is on disk.
            QTimer onDisk;
            onDisk.setInterval(5);
            QObject::connect(&onDisk, &QTimer::timeout, [&] {
                if (typed.size() < kKeys)
                    return;
                QFile file(path);
                if (file.open(QIODevice::ReadOnly) && file.readAll().contains(typed.toLatin1())) {
                    onDiskAfter += double(clock.nsecsElapsed() - lastKeyAt) / 1e6;
                    loop.quit();
                }
            });
            lastProbe = clock.nsecsElapsed();
            probe.start();
            keys.start();
            onDisk.start();
            loop.exec();
            longestStall = std::max(longestStall, double(gap) / 1e6 - 1);
            longestKey = std::max(longestKey, double(slowestKey) / 1e6);
        }
        state.counters["writes"] = writes - writesBefore;
        ++runs;
    }
    WholeFile::setBeforeSyncForTesting({});
    state.counters["longest_stall_ms"] = longestStall;
    state.counters["longest_key_ms"] = longestKey;
    state.counters["writes_on_gui_thread"] = double(writesOnGuiThread) / runs;
    state.counters["on_disk_after_last_key_ms"] = onDiskAfter / runs;
}

} // namespace

BENCHMARK(typingTheDraftOnASlowDisk)->Arg(50)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2);

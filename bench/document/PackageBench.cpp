// Saving and opening packages: 200 slides of text and tables, and 200 slides holding 50
// images of about 2 MB each, beside a plain file copy of the same image bytes.
#include "BenchPresentation.h"

#include "document/OvrnFileManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <filesystem>

#include <unistd.h>

using namespace ovrin;
using namespace ovrin::bench;

namespace {

void saveBenchmark(benchmark::State& state, bool withImages)
{
    const Presentation p = presentation(withImages);
    const QUrl url = QUrl::fromLocalFile(Fixture::shared().out.filePath(QStringLiteral("bench.ovrn")));
    for (auto _ : state) {
        // A new file each time, like the copies it is compared with.
        state.PauseTiming();
        QFile::remove(url.toLocalFile());
        state.ResumeTiming();
        OvrnFileManager::savePresentation(p, url);
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(url.toLocalFile()).size());
}

void loadBenchmark(benchmark::State& state, bool withImages)
{
    const Presentation p = presentation(withImages);
    const QString path = Fixture::shared().out.filePath(withImages ? QStringLiteral("load-images.ovrn")
                                                                    : QStringLiteral("load.ovrn"));
    const QUrl url = QUrl::fromLocalFile(path);
    OvrnFileManager::savePresentation(p, url);
    for (auto _ : state) {
        // Each open places the images anew, as on a machine that has not seen them.
        if (withImages) {
            state.PauseTiming();
            for (const QString& image : Fixture::shared().images)
                QFile::remove(image);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(OvrnFileManager::loadPresentation(url));
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}

void BM_Save200Slides(benchmark::State& state) { saveBenchmark(state, false); }
void BM_Load200Slides(benchmark::State& state) { loadBenchmark(state, false); }
void BM_Save200SlidesWith50Images(benchmark::State& state) { saveBenchmark(state, true); }
void BM_Load200SlidesWith50Images(benchmark::State& state) { loadBenchmark(state, true); }

// The same 50 image files copied one by one into a fresh folder; with `synced`, each copy
// is forced to disk as the package is.
void plainCopy(benchmark::State& state, bool synced)
{
    const QStringList& images = Fixture::shared().images;
    const QString target = Fixture::shared().out.filePath(QStringLiteral("copy"));
    qint64 bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        state.ResumeTiming();
        for (const QString& image : images) {
            const QString copy = target + u'/' + QFileInfo(image).fileName();
            std::filesystem::copy_file(image.toStdString(), copy.toStdString());
            if (synced) {
                QFile file(copy);
                file.open(QIODevice::ReadOnly);
                ::fsync(file.handle());
            }
        }
        bytes += qint64(images.size()) * kImageSize;
    }
    state.SetBytesProcessed(bytes);
}

void BM_PlainCopyOf50Images(benchmark::State& state) { plainCopy(state, false); }
void BM_PlainCopyOf50ImagesSynced(benchmark::State& state) { plainCopy(state, true); }

} // namespace

BENCHMARK(BM_Save200Slides)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load200Slides)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCopyOf50Images)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCopyOf50ImagesSynced)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save200SlidesWith50Images)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load200SlidesWith50Images)->Unit(benchmark::kMillisecond);

// Run with the package's diagnostic lines filtered out, e.g. | grep -v '^\[OvrnFileManager\]'.
BENCHMARK_MAIN();

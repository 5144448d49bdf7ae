// Saving and opening packages: 200 slides of text and tables, and 200 slides holding 50
// images of about 2 MB each, beside a plain file copy of the same image bytes.
#include "document/ImagePickerService.h"
#include "document/OvrnFileManager.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <filesystem>

#include <unistd.h>

using namespace ovrin;

namespace {

constexpr int kSlides = 200;
constexpr int kImages = 50;
constexpr qsizetype kImageSize = 2 * 1024 * 1024;

struct Fixture {
    QTemporaryDir base;
    QTemporaryDir out;
    QStringList images;

    Fixture()
    {
        AppPaths::setBaseForTesting(base.filePath(QStringLiteral("app")));
        for (int i = 0; i < kImages; ++i) {
            QByteArray bytes(kImageSize, Qt::Uninitialized);
            QRandomGenerator generator(quint32(i + 1));
            generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
            images.append(ImagePickerService::saveImageDataToTemp(bytes, ImageKind::jpeg).toLocalFile());
        }
    }

    static Fixture& shared()
    {
        static Fixture fixture;
        return fixture;
    }
};

Presentation presentation(bool withImages)
{
    const QStringList& images = Fixture::shared().images;
    Presentation p;
    p.id = QUuid::createUuid();
    p.title = QStringLiteral("Benchmark");
    p.createdAt = p.modifiedAt = QDateTime::currentDateTimeUtc();
    for (int s = 0; s < 6; ++s)
        p.arc.sections.append(StorySection{QUuid::createUuid(), StorySectionType::allCases()[s], {}});
    for (int i = 0; i < kSlides; ++i) {
        if (i % 10 == 0) {
            StoryBlock block = StoryBlock::fromPredefined(PredefinedBlockType::allCases()[i / 10], QStringLiteral("Idea"));
            p.arc.sections[(i / 10) % 6].blocks.append(block);
        }
        QList<ContentBlock> blocks{TextBlock{QUuid::createUuid(), BlockType::h1, ContentAlignment::leading,
                                             QStringLiteral("Slide %1").arg(i), std::nullopt},
                                   TextBlock{QUuid::createUuid(), BlockType::body, ContentAlignment::leading,
                                             QStringLiteral("Some words on this slide. ").repeated(8), std::nullopt},
                                   TableBlock(QUuid::createUuid(), ContentAlignment::center, 4, true, false)};
        if (withImages && i % 4 == 0)
            blocks.append(ImageBlock{QUuid::createUuid(), ContentAlignment::center, images[i / 4], 300, 8});
        p.arc.sections[(i / 10) % 6].blocks.last().slides.append(Slide(QUuid::createUuid(), blocks));
    }
    return p;
}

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

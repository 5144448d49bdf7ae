// What a folder of many files costs an open: a small package beside 100,000 other files (a
// camera's or a download folder), and alone in its folder for comparison. Timed: the open's
// clearing of what saves cut short left beside the file (the same step starts every save), and
// the whole open of the package. Target: the crowded folder adds little to either.
#include "BenchStart.h"

#include "document/OvrnFileManager.h"
#include "document/PresentationDocument.h"
#include "document/RecentFilesManager.h"
#include "platform/AppPaths.h"
#include "platform/Defaults.h"
#include "platform/SharedInstance.h"
#include "platform/ZipArchive.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

using namespace ovrin;

namespace {

constexpr int kCrowd = 100000;

struct Folders {
    QTemporaryDir base;
    QTemporaryDir crowded;
    QTemporaryDir alone;

    Folders()
    {
        AppPaths::setBaseForTesting(base.filePath(QStringLiteral("app")));
        // Empty files: what the folder holds costs nothing to make, only its count matters here.
        const QByteArray folder = QFile::encodeName(crowded.path());
        for (int i = 0; i < kCrowd; ++i) {
            const QByteArray name = folder + "/IMG_" + QByteArray::number(i).rightJustified(6, '0') + ".jpg";
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd >= 0)
                ::close(fd);
        }
        Presentation presentation;
        presentation.id = QUuid::createUuid();
        presentation.title = QStringLiteral("Talk");
        for (const QTemporaryDir* dir : {&crowded, &alone})
            OvrnFileManager::savePresentation(presentation, QUrl::fromLocalFile(dir->filePath(QStringLiteral("talk.ovrn"))));
    }

    static Folders& shared()
    {
        static Folders folders;
        return folders;
    }

    QString package(bool crowd) const { return (crowd ? crowded : alone).filePath(QStringLiteral("talk.ovrn")); }
};

void BM_LeftoverStep(benchmark::State& state)
{
    const QString package = Folders::shared().package(state.range(0) != 0);
    for (auto _ : state)
        ZipArchive::removeLeftovers(package);
}
BENCHMARK(BM_LeftoverStep)->ArgName("crowded")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_OpenSmallPackage(benchmark::State& state)
{
    const QUrl url = QUrl::fromLocalFile(Folders::shared().package(state.range(0) != 0));
    QTemporaryDir settingsFolder;
    Defaults settings(settingsFolder.filePath(QStringLiteral("defaults.ini")));
    ScopedShared<Defaults> isolatedSettings(settings);
    RecentFilesManager recents;
    const PresentationDocument::Collaborators collaborators{
        &settings, &recents, [](const Presentation&) { return std::optional<QByteArray>(); }};
    for (auto _ : state) {
        PresentationDocument::Pointer document = QCoro::waitFor(PresentationDocument::load(url, collaborators));
        benchmark::DoNotOptimize(document.get());
        state.PauseTiming();
        document.reset();
        QCoro::waitFor(recents.settled());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenSmallPackage)->ArgName("crowded")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

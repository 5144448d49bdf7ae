// A start of the built application up to its launcher with a large presentation among the
// recent ones (200 slides, 50 photos of about 11 MB each, some 550 MB), beside a start with
// no recent presentation. For each start: the time until the launcher window is shown, the
// time until the process has done its start's work (the last moment it used the processor
// before half a second of rest: the launcher then shows its cards), the processor time used
// by then, the bytes it wrote (to storage, and through write calls) and what the folder of
// pictures holds then and once the process has ended (as a quit ends it). Medians
// of five starts of each after one of each, in turn, so a machine's changing load meets both alike; each case keeps its cache folder from one start to
// the next, as a user's does, and every start gets a fresh copy of its configuration.
// Target: the start with the large presentation within a small margin of the start without
// (time and processor time within 10 % or 50 ms, bytes written within 1 MB, no picture kept).
// Runs itself inside private-session.sh. "ovrin_recents_start_bench fixture PATH" writes only
// the presentation, for trying it by hand.
#include "BenchStart.h"
#include "ProgramRuns.h"
#include "document/ImagePickerService.h"
#include "document/OvrnFileManager.h"
#include "document/RecentFilesManager.h"
#include "model/Presentation.h"
#include "platform/AppPaths.h"
#include "platform/Defaults.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>

using namespace ovrin;

namespace {

constexpr int kStarts = 5;
constexpr int kSlides = 200;
constexpr int kPhotos = 50;
constexpr qint64 kRestMs = 500;
const QByteArray kLauncherShown = "[CommandCoordinator] Registered launcher window";

// A photograph's stand-in: a 12-megapixel camera picture with coarse grain, which JPEG cannot
// make small, so each file weighs what a real one does (about 11 MB).
QByteArray photo(int seed)
{
    QImage image(4032, 3024, QImage::Format_RGB32);
    QRandomGenerator generator(quint32(seed + 1));
    const QColor tone = QColor::fromHsv((seed * 47) % 360, 90, 170);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const int shade = y * 60 / image.height();
        for (int x = 0; x < image.width(); ++x) {
            const quint32 grain = generator.generate();
            line[x] = qRgb(std::clamp(tone.red() - shade + int(grain & 0x7f) - 64, 0, 255),
                           std::clamp(tone.green() - shade + int((grain >> 8) & 0x7f) - 64, 0, 255),
                           std::clamp(tone.blue() - shade + int((grain >> 16) & 0x7f) - 64, 0, 255));
        }
    }
    return bench::jpegBytes(image, 95);
}

// The photo of slide `number`: one of ten pictures, made a file of its own by a comment that
// names the slide (a JPEG comment segment right after the start-of-image marker).
QByteArray photoOfSlide(int number)
{
    static QList<QByteArray> pictures;
    if (pictures.isEmpty()) {
        for (int i = 0; i < 10; ++i)
            pictures.append(photo(i));
    }
    const QByteArray comment = QByteArrayLiteral("Photo of slide ") + QByteArray::number(number);
    const qsizetype length = comment.size() + 2;
    const QByteArray& picture = pictures[number % pictures.size()];
    return picture.left(2) + QByteArrayLiteral("\xFF\xFE") + char(length >> 8) + char(length & 0xff) + comment
         + picture.mid(2);
}

QByteArray thumbnail()
{
    QImage image(640, 360, QImage::Format_RGB32);
    image.fill(QColor(40, 60, 90));
    QPainter painter(&image);
    painter.fillRect(QRect(40, 40, 360, 80), Qt::white);
    painter.end();
    return bench::jpegBytes(image, 85);
}

TextBlock text(const QString& content, BlockType type)
{
    return TextBlock{QUuid::createUuid(), type, ContentAlignment::leading, content, std::nullopt};
}

// The large presentation: four sections of five story blocks of ten slides, every fourth
// slide with a photo of its own. The photos pass through a picture folder of its own.
void writeLargePresentation(const QString& path)
{
    QTemporaryDir pictures;
    AppPaths::setBaseForTesting(pictures.filePath(QStringLiteral("app")));
    Presentation p;
    p.id = QUuid::createUuid();
    p.title = QStringLiteral("Large Deck");
    p.description = QStringLiteral("Two hundred slides and fifty photos");
    p.author = QStringLiteral("Sample Speaker");
    p.createdAt = p.modifiedAt = QDateTime::currentDateTimeUtc();
    int slideNumber = 0;
    for (int s = 0; s < 4; ++s) {
        StorySection section{QUuid::createUuid(), StorySectionType::allCases()[s % StorySectionType::allCases().size()], {}};
        for (int b = 0; b < 5; ++b) {
            StoryBlock block = StoryBlock::fromPredefined(PredefinedBlockType::allCases()[(s * 5 + b) % PredefinedBlockType::allCases().size()],
                                                          QStringLiteral("Idea %1").arg(s * 5 + b + 1));
            for (int i = 0; i < kSlides / 20; ++i, ++slideNumber) {
                QList<ContentBlock> blocks{text(QStringLiteral("Slide %1").arg(slideNumber + 1), BlockType::h1),
                                           text(QStringLiteral("What slide %1 says.").arg(slideNumber + 1), BlockType::body)};
                if (slideNumber % (kSlides / kPhotos) == 0) {
                    const QUrl copy = ImagePickerService::saveImageDataToTemp(photoOfSlide(slideNumber), ImageKind::jpeg);
                    blocks.append(ImageBlock{QUuid::createUuid(), ContentAlignment::center, copy.toLocalFile(), 600, 12});
                }
                block.slides.append(Slide(QUuid::createUuid(), blocks));
            }
            section.blocks.append(block);
        }
        p.arc.sections.append(section);
    }
    OvrnFileManager::savePresentation(p, QUrl::fromLocalFile(path));
    AppPaths::setBaseForTesting(QString());
}

// A field of /proc/PID/io, in bytes.
qint64 ioField(qint64 pid, const QByteArray& name)
{
    QFile file(QStringLiteral("/proc/%1/io").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().toLongLong();
    }
    return -1;
}

qint64 folderBytes(const QString& folder)
{
    qint64 bytes = 0;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (files.hasNext())
        bytes += files.nextFileInfo().size();
    return bytes;
}

struct Start {
    double launcherMs = 0;
    double settledMs = 0;
    double processorMs = 0;
    double storageMB = 0;
    double writtenMB = 0;
    double picturesMB = 0;
    double leftMB = 0;
};

// One start of the application, until it has rested for kRestMs after showing the launcher.
std::optional<Start> start(const QString& configuration, const QString& cache)
{
    QTemporaryDir own;
    QProcess process;
    bench::asOffscreenUser(process, configuration, cache, own);
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral(OVRIN_BINARY), {});
    if (!process.waitForStarted())
        return std::nullopt;
    const qint64 pid = process.processId();
    std::optional<Start> result;
    if (const std::optional<bench::Rest> rest = bench::watchUntilRest(process, clock, kLauncherShown, kRestMs, 60000)) {
        Start s;
        s.launcherMs = rest->shownMs;
        s.settledMs = rest->settledMs;
        s.processorMs = rest->processorMs;
        s.storageMB = double(ioField(pid, "write_bytes")) / 1e6;
        s.writtenMB = double(ioField(pid, "wchar")) / 1e6;
        s.picturesMB = double(folderBytes(cache + QStringLiteral("/state/ovrin/OvrinImages"))) / 1e6;
        result = s;
    }
    // Ended as a person's quit ends it.
    bench::end(process);
    if (result)
        result->leftMB = double(folderBytes(cache + QStringLiteral("/state/ovrin/OvrinImages"))) / 1e6;
    return result;
}

struct Case {
    const char* name;
    QString configuration;
    QTemporaryDir cache;
    std::vector<Start> starts;

    double median(double Start::*field) const { return bench::median(starts, field); }
};

} // namespace

int main(int argc, char* argv[])
{
    const bool fixtureOnly = argc == 3 && qstrcmp(argv[1], "fixture") == 0;
    if (!fixtureOnly && qEnvironmentVariableIsEmpty("OVRIN_PRIVATE_SESSION")) {
        QCoreApplication app(argc, argv);
        return QProcess::execute(QStringLiteral(OVRIN_PRIVATE_SESSION_SCRIPT), {QCoreApplication::applicationFilePath()});
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (fixtureOnly) {
        writeLargePresentation(app.arguments().at(2));
        return 0;
    }

    if (bench::run(QStringLiteral(OVRIN_LAUNCH_FIXTURE), {QStringLiteral("sign-in")}) != 0) {
        std::fprintf(stderr, "recents start: the sign-in failed\n");
        return 1;
    }
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    const QString deck = QDir(data).filePath(QStringLiteral("Large Deck.ovrn"));
    QElapsedTimer writing;
    writing.start();
    writeLargePresentation(deck);
    std::printf("the large presentation: %.0f MB, written in %.1f s\n", double(QFileInfo(deck).size()) / 1e6,
                double(writing.elapsed()) / 1000.0);

    // The configuration as signed in, then the same with the large presentation recent.
    const QString configuration = qEnvironmentVariable("XDG_CONFIG_HOME");
    QTemporaryDir withNone;
    const QString none = withNone.filePath(QStringLiteral("config"));
    QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), configuration, none});
    RecentFilesManager::shared().addRecentFile(QUrl::fromLocalFile(deck), QStringLiteral("Large Deck"),
                                               QDateTime::currentDateTimeUtc(), thumbnail());
    // Stored once its upkeep is done.
    QCoro::waitFor(RecentFilesManager::shared().settled());
    Defaults::shared().sync();

    Case cases[] = {{"no recent presentation", none, {}, {}},
                    {"the large presentation recent", configuration, {}, {}}};
    for (int i = 0; i < kStarts + 1; ++i) {
        for (Case& c : cases) {
            const std::optional<Start> s = start(c.configuration, c.cache.path());
            if (!s) {
                std::fprintf(stderr, "recents start: %s: the launcher did not show or the start did not rest\n", c.name);
                return 1;
            }
            if (i > 0) // the first start of each is a warm-up
                c.starts.push_back(*s);
        }
    }

    std::printf("\nstart to the launcher, offscreen, medians of %d starts\n", kStarts);
    std::printf("%-32s %10s %10s %10s %11s %11s %11s %9s\n", "", "shown ms", "done ms", "CPU ms", "storage MB",
                "written MB", "cached MB", "left MB");
    for (const Case& c : cases)
        std::printf("%-32s %10.0f %10.0f %10.0f %11.1f %11.1f %11.1f %9.1f\n", c.name, c.median(&Start::launcherMs),
                    c.median(&Start::settledMs), c.median(&Start::processorMs), c.median(&Start::storageMB),
                    c.median(&Start::writtenMB), c.median(&Start::picturesMB), c.median(&Start::leftMB));
    const auto within = [](double value, double base) { return value <= std::max(base * 1.1, base + 50); };
    const Case& base = cases[0];
    const Case& large = cases[1];
    const bool met = within(large.median(&Start::settledMs), base.median(&Start::settledMs))
                  && within(large.median(&Start::processorMs), base.median(&Start::processorMs))
                  && large.median(&Start::storageMB) <= base.median(&Start::storageMB) + 1
                  && large.median(&Start::writtenMB) <= base.median(&Start::writtenMB) + 1
                  && large.median(&Start::picturesMB) <= base.median(&Start::picturesMB) + 1
                  && large.median(&Start::leftMB) <= base.median(&Start::leftMB) + 1;
    std::printf("shown: the launcher window shown; done: the last use of the processor before %lld ms of rest\n",
                kRestMs);
    std::printf("storage: bytes sent to the storage layer; written: bytes through write calls; cached: the "
                "pictures kept while it runs; left: after it has ended\n");
    std::printf("target (time and CPU within 10 %% or 50 ms, bytes within 1 MB): %s\n", met ? "met" : "missed");
    return met ? 0 : 1;
}

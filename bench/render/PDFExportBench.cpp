// Exporting photo-heavy presentations to PDF, each measurement in a fresh process of its own
// (as a user opens a presentation and exports it): wall time, processor time of Ovrin's process
// and of its decoder processes, peak memory of Ovrin's process and of its decoders (the largest
// one's, and the most they held together, looked at every 5 ms), how many decoders ran at once
// and the file's size, printed beside rendering the same slides into 1920 x 1080
// QImages.
//
// The presentations: 200 slides, text on every slide and a table on every fifth;
//  - "50 photos": one of 50 distinct 3000 x 2000 JPEG photos (about 2 MiB each) on every fourth slide;
//  - "200 photos": a distinct photo of the same kind on every slide.
// Targets for the first (a mainstream office suite needs 21 s, 1177 MiB and writes 13.9 MiB
// here): wall time at most 2.1 s, peak memory at most 235 MiB, the file at most 21 MiB. The
// second must peak within 20 % of the first: memory does not grow with the number of photos.
//
// Usage: ovrin_pdf_export_bench [runs [folder]]: the median of `runs` processes (3 by default);
// the photos are made in `folder` and kept there for later runs (a temporary folder by default).
#include "BenchStart.h"
#include "document/ImagePickerService.h"
#include "pictures/PictureDecoders.h"
#include "platform/AppPaths.h"
#include "render/PDFExportService.h"
#include "render/SlideRenderView.h"
#include "support/ProcessMemory.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <numeric>
#include <cstdio>
#include <thread>

#include <sys/resource.h>

using namespace ovrin;
using ovrin::test::ProcessMemory;

namespace {

constexpr int kSlides = 200;
const QSize kPhotoSize(3000, 2000);

// A photograph-like picture: soft light and shapes at several scales with fine grain, which
// JPEG cannot squeeze much; saved at quality 90 it takes about 2 MiB.
QByteArray photoBytes(quint32 seed)
{
    QImage photo(kPhotoSize, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    photo.fill(QColor::fromHsv(int(random.bounded(360)), 120, 180));
    {
        QPainter painter(&photo);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < 400; ++i) {
            const double size = 20 + random.bounded(600.0);
            painter.setBrush(QColor::fromHsv(int(random.bounded(360)), int(random.bounded(255)),
                                             int(random.bounded(255)), 60 + int(random.bounded(150))));
            painter.drawEllipse(QRectF(random.bounded(double(kPhotoSize.width())), random.bounded(double(kPhotoSize.height())),
                                       size, size * (0.3 + random.bounded(1.4))));
        }
    }
    for (int y = 0; y < photo.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            const int n = int(random.bounded(36)) - 18;
            line[x] = qRgb(std::clamp(qRed(line[x]) + n, 0, 255), std::clamp(qGreen(line[x]) + n, 0, 255),
                           std::clamp(qBlue(line[x]) + n, 0, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "jpeg", 90);
    return bytes;
}

// 200 slides with a photo on every `every`-th, the photos taken in turn.
Presentation presentation(const QStringList& photos, int every)
{
    Presentation p;
    p.id = QUuid::createUuid();
    p.title = QStringLiteral("Benchmark");
    for (int s = 0; s < 6; ++s)
        p.arc.sections.append(StorySection{QUuid::createUuid(), StorySectionType::allCases()[s], {}});
    int photo = 0;
    for (int i = 0; i < kSlides; ++i) {
        if (i % 10 == 0)
            p.arc.sections[(i / 10) % 6].blocks.append(
                StoryBlock::fromPredefined(PredefinedBlockType::allCases()[i / 10], QStringLiteral("Idea")));
        QList<ContentBlock> blocks{
            TextBlock{QUuid::createUuid(), BlockType::h1, ContentAlignment::leading,
                      QStringLiteral("Slide %1 (Q%2)").arg(i + 1).arg(i % 4 + 1), std::nullopt},
            TextBlock{QUuid::createUuid(), BlockType::body, ContentAlignment::leading,
                      QStringLiteral("Some words on this slide, with figures (2025) and offices. ").repeated(6), std::nullopt}};
        if (i % 5 == 0) {
            TableBlock table(QUuid::createUuid(), ContentAlignment::center, 4, true, false);
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    table.updateCell(r, c, QStringLiteral("Cell %1.%2").arg(r + 1).arg(c + 1));
            blocks.append(table);
        }
        if (i % every == 0)
            blocks.append(ImageBlock{QUuid::createUuid(), ContentAlignment::center, photos[photo++ % photos.size()], 420, 8});
        p.arc.sections[(i / 10) % 6].blocks.last().slides.append(Slide(QUuid::createUuid(), blocks));
    }
    return p;
}

// Of this process (RUSAGE_SELF), or of its children that ended and were reaped (RUSAGE_CHILDREN).
double cpuSeconds(int who = RUSAGE_SELF)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

constexpr double MiB = 1024.0 * 1024.0;

// A field of a process's status in bytes (VmHWM: the most it held resident; VmRSS: what it holds
// now); 0 where it cannot be read.
qint64 statusBytes(qint64 pid, const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return 0;
}

// What the decoder processes used, watched every few milliseconds while they work, then ended and
// reaped so that their processor time is counted among the children's.
class DecoderWatch {
public:
    struct Figures {
        double cpu = 0;
        // The most one of them held, and the most all of them held together at one look.
        qint64 largestPeak = 0;
        qint64 togetherPeak = 0;
        // The most that ran at once.
        int count = 0;
    };

    DecoderWatch()
        : m_thread([this] {
              while (!m_done) {
                  look();
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              }
          })
    {
    }

    Figures end()
    {
        m_done = true;
        m_thread.join();
        look();
        // Ended and reaped on the way.
        PictureDecoders::shared().stop();
        m_figures.cpu = cpuSeconds(RUSAGE_CHILDREN);
        return m_figures;
    }

private:
    void look()
    {
        const QList<qint64> running = PictureDecoders::shared().processIds();
        m_figures.count = std::max(m_figures.count, int(running.size()));
        qint64 together = 0;
        for (const qint64 pid : running) {
            m_figures.largestPeak = std::max(m_figures.largestPeak, statusBytes(pid, "VmHWM:"));
            together += statusBytes(pid, "VmRSS:");
        }
        m_figures.togetherPeak = std::max(m_figures.togetherPeak, together);
    }

    Figures m_figures;
    std::atomic<bool> m_done = false;
    std::thread m_thread;
};

// One measurement in this process: "export" or "render" of the presentation with `count`
// photos found in the image folder under `base`. Prints "wall cpu peak size decoderCpu
// decoderPeak decodersTogether decoders" (s, s, MiB, MiB, s, MiB, MiB, count).
int measure(const QString& base, const QString& work, int count)
{
    AppPaths::setBaseForTesting(base);
    QStringList photos = QDir(AppPaths::imagesFolder()).entryList({QStringLiteral("*.jpeg")}, QDir::Files, QDir::Name);
    photos = photos.mid(0, count);
    for (QString& photo : photos)
        photo = AppPaths::imagesFolder() + u'/' + photo;
    const Presentation p = presentation(photos, count == 50 ? 4 : 1);

    DecoderWatch decoderWatch;
    const double cpuBefore = cpuSeconds();
    QElapsedTimer timer;
    timer.start();
    qint64 size = 0;
    if (work == QLatin1String("export")) {
        const std::optional<PDFExportService::Document> pdf = PDFExportService::exportPDF(p);
        if (!pdf)
            return 1;
        size = pdf->size();
    } else {
        QImage image(1920, 1080, QImage::Format_RGB32);
        for (const Slide& slide : p.allSlides()) {
            image.fill(Qt::white);
            QPainter painter(&image);
            SlideRenderView::paint(painter, QRectF(0, 0, 1920, 1080), slide, p.theme);
        }
    }
    const double wall = timer.nsecsElapsed() / 1e9;
    const double cpu = cpuSeconds() - cpuBefore;
    const qint64 peak = ProcessMemory::peak();
    const DecoderWatch::Figures decoders = decoderWatch.end();
    std::printf("%.3f %.3f %.1f %.2f %.3f %.1f %.1f %d\n", wall, cpu, peak / MiB, size / MiB, decoders.cpu,
                decoders.largestPeak / MiB, decoders.togetherPeak / MiB, decoders.count);
    return 0;
}

struct Figures {
    double wall = 0, cpu = 0, peak = 0, size = 0, decoderCpu = 0, decoderPeak = 0, decodersTogether = 0, decoders = 0;
};

Figures median(QList<Figures> runs)
{
    const auto at = [&runs](double Figures::*field) {
        QList<double> values;
        for (const Figures& f : runs)
            values << f.*field;
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    return {at(&Figures::wall),       at(&Figures::cpu),         at(&Figures::peak),
            at(&Figures::size),       at(&Figures::decoderCpu),  at(&Figures::decoderPeak),
            at(&Figures::decodersTogether), at(&Figures::decoders)};
}

std::optional<Figures> run(const QString& base, const QString& work, int count)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--measure"), base, work, QString::number(count)});
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        return std::nullopt;
    const QList<QByteArray> f = process.readAllStandardOutput().trimmed().split(' ');
    if (f.size() != 8)
        return std::nullopt;
    return Figures{f[0].toDouble(), f[1].toDouble(), f[2].toDouble(), f[3].toDouble(),
                   f[4].toDouble(), f[5].toDouble(), f[6].toDouble(), f[7].toDouble()};
}

} // namespace

int main(int argc, char** argv)
{
    ovrin::bench::prepareStart();
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == QLatin1String("--measure"))
        return measure(args[2], args[3], args[4].toInt());

    const int runs = args.size() > 1 ? std::max(1, args[1].toInt()) : 3;
    QTemporaryDir temporary;
    const QString base = args.size() > 2 ? QDir(args[2]).absolutePath() : temporary.filePath(QStringLiteral("app"));
    AppPaths::setBaseForTesting(base);
    QList<int> seeds(200);
    std::iota(seeds.begin(), seeds.end(), 1);
    const QString folder = AppPaths::imagesFolder();
    const QList<qint64> sizes = QtConcurrent::blockingMapped(seeds, [&folder](int seed) {
        QFile file(folder + QStringLiteral("/photo-%1.jpeg").arg(seed, 3, 10, QLatin1Char('0')));
        if (file.exists())
            return file.size();
        const QByteArray bytes = photoBytes(quint32(seed));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return qint64(0);
        return qint64(bytes.size());
    });
    std::printf("photos of %d x %d, %.2f MiB on average; medians of %d processes each\n", kPhotoSize.width(),
                kPhotoSize.height(), std::accumulate(sizes.begin(), sizes.end(), 0.0) / sizes.size() / MiB, runs);

    std::optional<double> firstPeak;
    for (const int count : {50, 200}) {
        QList<Figures> exports, renders;
        for (int i = 0; i < runs; ++i) {
            const std::optional<Figures> e = run(base, QStringLiteral("export"), count);
            const std::optional<Figures> r = run(base, QStringLiteral("render"), count);
            if (!e || !r) {
                std::printf("a measuring process failed\n");
                return 1;
            }
            exports << *e;
            renders << *r;
        }
        const Figures e = median(exports);
        const Figures r = median(renders);
        std::printf("%3d photos: export %.3f s wall, %.3f s CPU, peak %.0f MiB, file %.1f MiB; its %.0f decoders "
                    "%.3f s CPU, peak %.0f MiB the largest, %.0f MiB together | rendering into QImages %.2f s wall, "
                    "%.2f s CPU, peak %.0f MiB\n",
                    count, e.wall, e.cpu, e.peak, e.size, e.decoders, e.decoderCpu, e.decoderPeak, e.decodersTogether,
                    r.wall, r.cpu, r.peak);
        if (!firstPeak) {
            firstPeak = e.peak;
            std::printf("    targets: wall <= 2.1 s %s, peak <= 235 MiB %s, file <= 21 MiB %s\n",
                        e.wall <= 2.1 ? "met" : "MISSED", e.peak <= 235 ? "met" : "MISSED", e.size <= 21 ? "met" : "MISSED");
        } else {
            std::printf("    peak against 50 photos: %.2f (target at most 1.20) %s\n", e.peak / *firstPeak,
                        e.peak <= 1.2 * *firstPeak ? "met" : "MISSED");
        }
    }
    return 0;
}

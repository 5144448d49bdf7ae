// What a slide of many large pictures shown small costs: the slides-mode screen of an editor
// window (the real view models and canvas, 1400 x 1000) on a slide of forty JPEGs of 5790 x 5790
// pixels, or of twenty palette PNGs of 5600 x 5600, each shown 20 units tall. For each: how much
// the process's peak resident memory (VmHWM) grew from before the screen was built until every
// picture is shown, and the longest stretch the GUI thread was busy meanwhile (building and
// showing the screen, then the gaps between the ticks of a 5 ms timer). Each case in a process of
// its own. Target: at most 300 MB added and no stretch over 1 s.
#include "BenchStart.h"
#include "app/SheetManager.h"
#include "document/ImagePickerService.h"
#include "editor/PresentationViewModel.h"
#include "render/DecodedPictureCache.h"
#include "slides/SlideCanvasView.h"
#include "support/TestEnvironment.h"
#include "ui/AppLook.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace ovrin;

namespace {

constexpr double kTargetMB = 300;
constexpr double kTargetStretchMs = 1000;

struct Shape {
    const char* name;
    int count;
    int edge;
    const char* format;
};
const Shape kShapes[] = {{"jpeg", 40, 5790, "jpeg"}, {"palette-png", 20, 5600, "png"}};

// One large picture of the shape in `folder`, made before any case measures: encoding it holds
// the whole picture.
QString largePicture(const Shape& shape, const QString& folder)
{
    QImage image;
    if (QByteArray(shape.format) == "png") {
        image = QImage(shape.edge, shape.edge, QImage::Format_Indexed8);
        image.setColorTable({qRgb(30, 90, 160), qRgb(230, 180, 40)});
        image.fill(0);
        for (int y = 0; y < shape.edge / 2; ++y)
            std::fill_n(image.scanLine(y), shape.edge / 2, uchar(1));
    } else {
        image = QImage(shape.edge, shape.edge, QImage::Format_RGB32);
        image.fill(QColor(30, 90, 160));
        for (int y = 0; y < shape.edge / 2; ++y)
            std::fill_n(reinterpret_cast<QRgb*>(image.scanLine(y)), shape.edge / 2, qRgb(230, 180, 40));
    }
    const QString path = folder + u'/' + QString::fromLatin1(shape.name) + u'.' + QString::fromLatin1(shape.format);
    QImageWriter writer(path, shape.format);
    return writer.write(image) ? path : QString();
}

// `count` copies of the large picture in the images folder, each under a name of its own.
QStringList pictures(const Shape& shape, const QString& large)
{
    const QString folder = ImagePickerService::tempImagesDirectory();
    QStringList paths;
    for (int i = 0; i < shape.count; ++i) {
        paths.append(folder + QStringLiteral("/large-%1.").arg(i) + QString::fromLatin1(shape.format));
        if (!QFile::copy(large, paths.last()))
            return {};
    }
    return paths;
}

Presentation presentation(const QStringList& paths)
{
    QList<ContentBlock> blocks{TextBlock{QUuid::createUuid(), BlockType::h1, ContentAlignment::leading,
                                         QStringLiteral("Harbour walls"), std::nullopt}};
    for (const QString& path : paths)
        blocks.append(ImageBlock{QUuid::createUuid(), ContentAlignment::center, path, 20, 0});
    Presentation p;
    p.id = QUuid::createUuid();
    p.title = QStringLiteral("Large pictures");
    StoryBlock story = StoryBlock::fromPredefined(PredefinedBlockType::allCases()[0], QStringLiteral("Open"));
    story.id = QUuid::createUuid();
    story.slides = {Slide(QUuid::createUuid(), blocks)};
    p.arc.sections = {StorySection{QUuid::createUuid(), StorySectionType::hook, {story}}};
    return p;
}

// One case in this process: prints the peak's growth and the longest stretch, as its last line.
int measureOne(int argc, char** argv, const Shape& shape, const QString& large)
{
    bench::prepareStart();
    QApplication app(argc, argv);
    AppLook::apply(app);
    test::ScopedDefaults defaults;
    test::ScopedAppPaths paths;
    const QStringList files = pictures(shape, large);
    if (files.size() != shape.count) {
        std::fprintf(stderr, "large pictures: the pictures could not be written\n");
        return 1;
    }
    PresentationViewModel presentationViewModel(presentation(files), nullptr);
    QApplication::processEvents();
    const double before = bench::peakMB();
    double longest = 0;
    {
        SheetManager sheets;
        QElapsedTimer clock;
        clock.start();
        SlideCanvasView screen(presentationViewModel, sheets);
        screen.resize(1400, 1000);
        screen.show();
        QApplication::processEvents();
        longest = double(clock.nsecsElapsed()) / 1e6;
        // The GUI thread's later stretches: the gaps between the ticks of a short timer.
        QTimer tick;
        qint64 last = clock.nsecsElapsed();
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, double(now - last) / 1e6);
            last = now;
        });
        tick.start(5);
        if (!QTest::qWaitFor([] { return DecodedPictureCache::shared().isIdle(); }, 60000)) {
            std::fprintf(stderr, "large pictures: still decoding after a minute\n");
            return 1;
        }
        QTest::qWait(200);
        screen.grab();
    }
    std::printf("%.1f %.0f\n", bench::peakMB() - before, longest);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && QByteArray(argv[1]) == "--one") {
        for (const Shape& shape : kShapes) {
            if (QByteArray(argv[2]) == shape.name)
                return measureOne(1, argv, shape, QString::fromLocal8Bit(argv[3]));
        }
        return 2;
    }
    QTemporaryDir folder;
    bool met = true;
    std::printf("a slide of large pictures shown 20 units tall in the slides-mode screen\n");
    std::printf("%-12s %8s %12s %14s %20s\n", "pictures", "count", "pixels", "peak added MB", "longest GUI stretch ms");
    for (const Shape& shape : kShapes) {
        const QString large = largePicture(shape, folder.path());
        if (large.isEmpty()) {
            std::fprintf(stderr, "large pictures: the %s picture could not be written\n", shape.name);
            return 1;
        }
        QProcess one;
        one.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        one.start(QString::fromLocal8Bit(argv[0]), {QStringLiteral("--one"), QString::fromLatin1(shape.name), large});
        if (!one.waitForFinished(600000) || one.exitStatus() != QProcess::NormalExit || one.exitCode() != 0) {
            std::fprintf(stderr, "large pictures: the %s case failed\n", shape.name);
            return 1;
        }
        // The figures are the last line; the program's own log lines come before it.
        const QList<QByteArray> figures = one.readAllStandardOutput().trimmed().split('\n').last().split(' ');
        const double added = figures.value(0).toDouble();
        const double stretch = figures.value(1).toDouble();
        met = met && added <= kTargetMB && stretch <= kTargetStretchMs;
        std::printf("%-12s %8d %12s %14.1f %20.0f\n", shape.name, shape.count,
                    qPrintable(QStringLiteral("%1 x %1").arg(shape.edge)), added, stretch);
    }
    std::printf("target (at most %.0f MB added, no GUI stretch over %.0f ms): %s\n", kTargetMB, kTargetStretchMs,
                met ? "met" : "missed");
    return met ? 0 : 1;
}

// What a slide of large pictures costs: the slides-mode screen of an editor window (the real view
// models and canvas, 1400 x 1000) on a slide of forty JPEGs of 5790 x 5790 pixels, or of twenty
// palette PNGs of 5600 x 5600, each shown 20 units tall; of one camera's or phone's photo, JPEG,
// PNG or HEIF, from 48 to 200 MP, shown 400 units tall; of the hostile shapes of forty progressive
// CMYK JPEGs of 5792 x 5792 in 3,528 scans and of ten PNGs of 200 x 150 whose 50 text chunks
// inflate to 4 MiB each. For each: how much the process's peak resident memory (VmHWM) grew from
// before the screen was built until every picture is shown, and the longest stretch the GUI
// thread was busy meanwhile (building and showing the screen, then the gaps between the ticks of
// a 5 ms timer). Each case in a process of its own. Target: at most 400 MB added (what one decode
// may hold, 384 MiB, is the most of it) and no stretch over 1 s.
#include "BenchStart.h"
#include "app/SheetManager.h"
#include "document/ImagePickerService.h"
#include "editor/PresentationViewModel.h"
#include "render/DecodedPictureCache.h"
#include "slides/SlideCanvasView.h"
#include "support/HeifPictures.h"
#include "support/LargePictures.h"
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
#include <functional>

using namespace ovrin;

namespace {

constexpr double kTargetMB = 400;
constexpr double kTargetStretchMs = 1000;

struct Shape {
    const char* name;
    int count;
    QSize size;
    const char* extension;
    // How tall each is shown, in units of the slide.
    double height;
    // Writes one picture of the shape; false where it cannot be written here.
    std::function<bool(const QString& path, const QSize& size)> write;
};

// Two colours, a quarter of the picture in the one.
test::RowPainter twoColours(const QSize& size)
{
    return [size](int y, QRgb* row, int width) {
        for (int x = 0; x < width; ++x)
            row[x] = x < size.width() / 2 && y < size.height() / 2 ? qRgb(230, 180, 40) : qRgb(30, 90, 160);
    };
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A HEIF photo as phones store one: a grid of tiles of 512 pixels (two tiles here, named again
// and again).
bool writeHeifPhoto(const QString& path, const QSize& size)
{
    constexpr int side = 512;
    QTemporaryDir folder;
    QList<QByteArray> tiles;
    for (const QColor colour : {QColor(230, 180, 40), QColor(30, 90, 160)}) {
        QImage tile(side, side, QImage::Format_RGB32);
        tile.fill(colour);
        const QString written = test::writeHeic(tile, folder.filePath(QStringLiteral("tile-%1.heic").arg(tiles.size())));
        QFile file(written);
        if (written.isEmpty() || !file.open(QIODevice::ReadOnly))
            return false;
        tiles.append(file.readAll());
    }
    const int columns = (size.width() + side - 1) / side, rows = (size.height() + side - 1) / side;
    return writeBytes(path, test::heifGrid(tiles, side, columns, rows, [&](int column, int row) {
        return column < columns / 2 && row < rows / 2 ? 0 : 1;
    }, size));
}

bool writePalettePng(const QString& path, const QSize& size)
{
    QImage image(size, QImage::Format_Indexed8);
    image.setColorTable({qRgb(30, 90, 160), qRgb(230, 180, 40)});
    image.fill(0);
    for (int y = 0; y < size.height() / 2; ++y)
        std::fill_n(image.scanLine(y), size.width() / 2, uchar(1));
    return QImageWriter(path, "png").write(image);
}

const auto jpeg = [](const QString& path, const QSize& size) { return test::writeJpeg(path, size, twoColours(size)); };
const auto png = [](const QString& path, const QSize& size) { return test::writePng(path, size, twoColours(size)); };

const Shape kShapes[] = {
    {"jpeg", 40, {5790, 5790}, "jpg", 20, jpeg},
    {"palette-png", 20, {5600, 5600}, "png", 20, writePalettePng},
    {"jpeg-48mp", 1, {8000, 6000}, "jpg", 400, jpeg},
    {"jpeg-61mp", 1, {9504, 6336}, "jpg", 400, jpeg},
    {"jpeg-200mp", 1, {16320, 12240}, "jpg", 400, jpeg},
    {"png-50mp", 1, {8640, 5760}, "png", 400, png},
    {"png-200mp", 1, {16320, 12240}, "png", 400, png},
    {"heif-48mp", 1, {8000, 6000}, "heic", 400, writeHeifPhoto},
    {"heif-200mp", 1, {16320, 12240}, "heic", 400, writeHeifPhoto},
    {"jpeg-3528-scans", 40, {5792, 5792}, "jpg", 20,
     [](const QString& path, const QSize& size) { return writeBytes(path, test::jpegOfManyScans(size.width(), 3528)); }},
    {"png-50-texts", 10, {200, 150}, "png", 20,
     [](const QString& path, const QSize& size) { return writeBytes(path, test::pngWithText(size, 50, qsizetype(4) << 20)); }},
};

// One large picture of the shape in `folder`, made before any case measures: encoding it may hold
// the whole picture.
QString largePicture(const Shape& shape, const QString& folder)
{
    const QString path = folder + u'/' + QString::fromLatin1(shape.name) + u'.' + QString::fromLatin1(shape.extension);
    return shape.write(path, shape.size) ? path : QString();
}

// `count` copies of the large picture in the images folder, each under a name of its own.
QStringList pictures(const Shape& shape, const QString& large)
{
    const QString folder = ImagePickerService::tempImagesDirectory();
    QStringList paths;
    for (int i = 0; i < shape.count; ++i) {
        paths.append(folder + QStringLiteral("/large-%1.").arg(i) + QString::fromLatin1(shape.extension));
        if (!QFile::copy(large, paths.last()))
            return {};
    }
    return paths;
}

Presentation presentation(const QStringList& paths, double height)
{
    QList<ContentBlock> blocks{TextBlock{QUuid::createUuid(), BlockType::h1, ContentAlignment::leading,
                                         QStringLiteral("Harbour walls"), std::nullopt}};
    for (const QString& path : paths)
        blocks.append(ImageBlock{QUuid::createUuid(), ContentAlignment::center, path, height, 0});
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
    PresentationViewModel presentationViewModel(presentation(files, shape.height), nullptr);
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
        if (!QTest::qWaitFor([] { return DecodedPictureCache::shared().isIdle(); }, 600000)) {
            std::fprintf(stderr, "large pictures: still decoding after ten minutes\n");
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
    std::printf("a slide of large pictures in the slides-mode screen\n");
    std::printf("%-16s %6s %14s %14s %22s\n", "pictures", "count", "pixels", "peak added MB", "longest GUI stretch ms");
    // The shapes named on the command line, or all.
    QByteArrayList named;
    for (int i = 1; i < argc; ++i)
        named.append(argv[i]);
    for (const Shape& shape : kShapes) {
        if (!named.isEmpty() && !named.contains(shape.name))
            continue;
        const QString large = largePicture(shape, folder.path());
        if (large.isEmpty()) {
            std::fprintf(stderr, "large pictures: the %s picture cannot be written here\n", shape.name);
            continue;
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
        std::printf("%-16s %6d %14s %14.1f %22.0f\n", shape.name, shape.count,
                    qPrintable(QStringLiteral("%1 x %2").arg(shape.size.width()).arg(shape.size.height())), added, stretch);
        std::fflush(stdout);
        QFile::remove(large);
    }
    std::printf("target (at most %.0f MB added, no GUI stretch over %.0f ms): %s\n", kTargetMB, kTargetStretchMs,
                met ? "met" : "missed");
    return met ? 0 : 1;
}

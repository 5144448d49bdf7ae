// The slides sidebar, 340 wide and 900 high, over 500 slides (text on all, a table on every
// fifth, one of ten photos of about 2 MB on every fourth), shown offscreen and scrolled top to
// bottom at 60 steps a second. A 1 ms timer probes the event loop throughout; the longest
// gap between its firings is printed beside the 16 ms frame budget (target: below it). The
// picture cache's size at the end is printed beside the bytes of the pictures in view and of
// all the pictures (target: within its fixed budget, the same for 50 slides and for 500).
// The time from making the sidebar to its first shown frame is printed too. The yardstick,
// scrolled the same way in turn with it, three rounds each: a plain scroll area of the same
// size and column height painting bands, whose longest stall is what the machine's load alone
// makes; the medians of the longest stalls are printed with their ratio, and of the longest
// the GUI thread worked between two probes (its own share of a stall; in a virtual machine
// this also counts the moments the host took the processor away, which hit the yardstick too).
#include "editor/PresentationViewModel.h"
#include "panels/PresentationInspectorContentView.h"
#include "panels/SlidePreviewView.h"
#include "panels/SlidesTimelineSidebarView.h"
#include "platform/AppPaths.h"
#include "render/SlidePictureCache.h"
#include "ui/AppLook.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPaintEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>
#include <ctime>
#include <memory>

using namespace ovrin;

namespace {

constexpr int kPhotos = 10;
constexpr double kFrameMs = 16.0;
constexpr int kStepsPerSecond = 60;
constexpr int kStepPixels = 160;

// A photograph-like picture of about 2 MB: smooth light with fine grain, JPEG at quality 92.
QString savePhoto(const QString& folder, quint32 seed)
{
    QImage photo(2800, 1900, QImage::Format_RGB32);
    QRandomGenerator grain(seed);
    for (int y = 0; y < photo.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            const int n = int(grain.bounded(40)) - 20;
            line[x] = qRgb(std::clamp(int(seed * 20) % 120 + x * 120 / photo.width() + n, 0, 255),
                           std::clamp(90 + y * 120 / photo.height() + n, 0, 255),
                           std::clamp(200 - x * 80 / photo.width() + n, 0, 255));
        }
    }
    const QString path = folder + QStringLiteral("/photo-%1.jpg").arg(seed);
    photo.save(path, "jpeg", 92);
    return path;
}

Presentation presentation(int slides, const QStringList& photos)
{
    Presentation p;
    p.id = QUuid::createUuid();
    p.title = QStringLiteral("Benchmark");
    for (int s = 0; s < 6; ++s)
        p.arc.sections.append(StorySection{QUuid::createUuid(), StorySectionType::allCases()[s], {}});
    for (int i = 0; i < slides; ++i) {
        if (i % 4 == 0)
            p.arc.sections[(i / 4) % 6].blocks.append(
                StoryBlock::fromPredefined(PredefinedBlockType::allCases()[(i / 4) % 37], QStringLiteral("Idea")));
        QList<ContentBlock> blocks{
            TextBlock{QUuid::createUuid(), BlockType::h1, ContentAlignment::leading, QStringLiteral("Slide %1").arg(i + 1),
                      std::nullopt},
            TextBlock{QUuid::createUuid(), BlockType::body, ContentAlignment::leading,
                      QStringLiteral("Some words on this slide. ").repeated(6), std::nullopt}};
        if (i % 5 == 0)
            blocks.append(TableBlock(QUuid::createUuid(), ContentAlignment::center, 3, true, false));
        if (i % 4 == 0)
            blocks.append(ImageBlock{QUuid::createUuid(), ContentAlignment::center, photos[(i / 4) % kPhotos], 360, 8});
        p.arc.sections[(i / 4) % 6].blocks.last().slides.append(Slide(QUuid::createUuid(), blocks));
    }
    return p;
}

// CPU time the calling thread has used, in ms: a gap in the probe's firings that the GUI
// thread spent working, not waiting for a core of a busy machine.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct Figures {
    double firstShowMs = 0;
    double longestStallMs = 0;
    double longestBusyMs = 0;
    int stallsOverBudget = 0;
    double cacheMB = 0;
    double inViewMB = 0;
    double allMB = 0;
    double budgetMB = 0;
    QSize viewport;
    int columnHeight = 0;
};

// Scrolls `bar` top to bottom at kStepsPerSecond with the 1 ms probe running; fills in the
// stall figures.
void scrollThrough(QScrollBar* bar, Figures& figures)
{
    QElapsedTimer probeClock;
    qint64 lastProbe = 0;
    double lastCpu = threadCpuMs();
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = probeClock.nsecsElapsed();
        const double gap = (now - lastProbe) / 1e6;
        lastProbe = now;
        const double cpu = threadCpuMs();
        figures.longestBusyMs = std::max(figures.longestBusyMs, cpu - lastCpu);
        if (cpu - lastCpu > 8 && qEnvironmentVariableIsSet("OVRIN_BENCH_TRACE"))
            std::printf("  busy %.1f ms at %.0f ms, scrolled to %d\n", cpu - lastCpu, now / 1e6, bar->value());
        lastCpu = cpu;
        figures.longestStallMs = std::max(figures.longestStallMs, gap);
        if (gap > kFrameMs) {
            ++figures.stallsOverBudget;
            if (qEnvironmentVariableIsSet("OVRIN_BENCH_TRACE"))
                std::printf("  stall %.1f ms at %.0f ms, scrolled to %d of %d\n", gap, now / 1e6, bar->value(), bar->maximum());
        }
    });
    // The event loop waits between events as the application's does, rather than spinning.
    QEventLoop loop;
    QTimer step;
    step.setTimerType(Qt::PreciseTimer);
    step.setInterval(1000 / kStepsPerSecond);
    QObject::connect(&step, &QTimer::timeout, [&] {
        if (bar->value() >= bar->maximum()) {
            loop.quit();
            return;
        }
        bar->setValue(bar->value() + kStepPixels);
    });
    probeClock.start();
    lastCpu = threadCpuMs();
    probe.start();
    step.start();
    loop.exec();
}

// A column `height` high of bands 120 high in two greys: painting it costs next to nothing.
class Bands : public QWidget {
public:
    explicit Bands(int height) { setFixedHeight(height); }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        const QRect area = event->rect();
        for (int top = area.top() / 120 * 120; top < area.bottom(); top += 120)
            painter.fillRect(QRect(0, top, width(), 120), (top / 120) % 2 ? QColor(235, 235, 235) : QColor(245, 245, 245));
    }
};

// The yardstick: a plain scroll area as large as the sidebar's, over a column as high.
Figures runPlain(const QSize& size, int columnHeight)
{
    QScrollArea area;
    area.setWidgetResizable(true);
    area.setWidget(new Bands(columnHeight));
    area.resize(size);
    area.show();
    QApplication::processEvents();
    Figures figures;
    scrollThrough(area.verticalScrollBar(), figures);
    return figures;
}

Figures run(int slides, const QStringList& photos)
{
    // A cache of this run's own, so each run starts empty.
    SlidePictureCache cache;
    ScopedShared<SlidePictureCache> installed(cache);
    PresentationViewModel viewModel(presentation(slides, photos), nullptr);
    Figures figures;

    QElapsedTimer clock;
    clock.start();
    auto host = std::make_unique<SlidesTimelineSidebarView>(viewModel);
    host->resize(340 + 2 * SlidesTimelineSidebarView::padding, 900);
    host->show();
    // Shown means laid out level by level and painted once.
    for (int i = 0; i < 8; ++i) {
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }
    host->repaint();
    figures.firstShowMs = clock.nsecsElapsed() / 1e6;

    QScrollBar* bar = host->sidebar()->list()->verticalScrollBar();
    scrollThrough(bar, figures);
    cache.waitForDone();
    QApplication::processEvents();

    const double ratio = host->devicePixelRatioF();
    const QList<SlidePreviewView*> thumbnails = host->findChildren<SlidePreviewView*>();
    const QSize pixels = (QSizeF(thumbnails.first()->pictureRect().size()) * ratio).toSize();
    const double pictureMB = pixels.width() * pixels.height() * 4 / 1048576.0;
    QWidget* viewport = host->sidebar()->list()->viewport();
    if (qEnvironmentVariableIsSet("OVRIN_BENCH_TRACE"))
        std::printf("  thumbnail %d x %d, column %d high, viewport %d x %d\n", thumbnails.first()->width(), thumbnails.first()->height(),
                    host->sidebar()->list()->widget()->height(), viewport->width(), viewport->height());
    int inView = 0;
    for (SlidePreviewView* thumbnail : thumbnails)
        if (QRect(thumbnail->mapTo(viewport, QPoint()), thumbnail->size()).intersects(viewport->rect()))
            ++inView;
    figures.cacheMB = cache.usedBytes() / 1048576.0;
    figures.inViewMB = inView * pictureMB;
    figures.allMB = thumbnails.size() * pictureMB;
    figures.budgetMB = cache.budgetBytes() / 1048576.0;
    figures.viewport = viewport->size();
    figures.columnHeight = host->sidebar()->list()->widget()->height();
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    AppLook::apply(application);
    QTemporaryDir base;
    AppPaths::setBaseForTesting(base.filePath(QStringLiteral("app")));
    QDir().mkpath(AppPaths::imagesFolder());
    QStringList photos;
    for (int i = 0; i < kPhotos; ++i)
        photos.append(savePhoto(AppPaths::imagesFolder(), quint32(i + 1)));
    std::printf("photos: %d of about %.1f MB each\n", kPhotos, QFileInfo(photos.first()).size() / 1048576.0);

    // Rounds in turn, so a machine's changing load meets both alike; the medians are compared.
    constexpr int kRounds = 3;
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    for (int slides : {50, 500}) {
        std::vector<double> stalls, plainStalls, busiest;
        for (int round = 0; round < kRounds; ++round) {
            const Figures f = run(slides, photos);
            const Figures plain = runPlain(f.viewport, f.columnHeight);
            stalls.push_back(f.longestStallMs);
            plainStalls.push_back(plain.longestStallMs);
            busiest.push_back(f.longestBusyMs);
            std::printf("%d slides, round %d: first shown in %.0f ms; scrolled top to bottom at %d steps/s: longest GUI-thread "
                        "stall %.1f ms (frame budget %.0f ms), %d over budget; longest GUI-thread work between probes %.1f ms"
                        " | plain scroll area: longest stall %.1f ms, %d over budget\n",
                        slides, round + 1, f.firstShowMs, kStepsPerSecond, f.longestStallMs, kFrameMs, f.stallsOverBudget,
                        f.longestBusyMs, plain.longestStallMs, plain.stallsOverBudget);
            if (round == 0) {
                std::printf("%d slides: picture cache %.1f MB at the end (budget %.0f MB); pictures in view %.1f MB, all %d "
                            "pictures %.1f MB\n",
                            slides, f.cacheMB, f.budgetMB, f.inViewMB, slides, f.allMB);
            }
        }
        std::printf("%d slides: median longest stall %.1f ms against %.1f ms for the plain scroll area, ratio %.2f; "
                    "median longest GUI-thread work between probes %.1f ms (frame budget %.0f ms)\n",
                    slides, median(stalls), median(plainStalls), median(stalls) / median(plainStalls), median(busiest), kFrameMs);
    }
    return 0;
}

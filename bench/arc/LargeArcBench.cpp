// Large arcs on the GUI thread: a package of N sections of one story block each opened and its
// arc board shown (1366 x 768), a package of N one-title slides opened and its slides list shown
// (340 x 900), and N small text blocks pasted onto a shown slide and N one-title slides pasted
// into the slides list. For each, the longest stretch the GUI thread worked without the event
// loop running (a 1 ms probe timer), from the start of the work to a second after it, and the
// process's peak memory; an open also gives its read on the worker, and what it left out. Each
// shape runs in a process of its own so its peak is its own; one that takes longer than the
// time limit is stopped and shown as past it. Last, the largest arc the package limits allow
// (its count is that of its story blocks), opened into the arc board, the slides list and the
// slide canvas on its fullest slide, and the largest pastes. Target: every stretch of those
// under a second.
//
//   ovrin_large_arc_bench [N ...]          (default 100 1000 10000)
//   OVRIN_BENCH_LIMIT_S=150                the time limit for one shape
#include "BenchStart.h"
#include "app/SheetManager.h"
#include "arc/ArcCanvasView.h"
#include "document/OvrnFileManager.h"
#include "document/PackageLimits.h"
#include "editor/ClipboardRecords.h"
#include "editor/PasteboardService.h"
#include "editor/PresentationViewModel.h"
#include "panels/PresentationInspectorContentView.h"
#include "panels/SlidesTimelineSidebarView.h"
#include "slides/SlideCanvasContentView.h"
#include "slides/SlideCanvasView.h"
#include "support/ProcessMemory.h"
#include "support/TestEnvironment.h"
#include "support/UncheckedPackage.h"
#include "ui/AppLook.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>

using namespace ovrin;

namespace {

TextBlock title(const QString& text)
{
    return TextBlock{QUuid::createUuid(), BlockType::h1, ContentAlignment::leading, text, std::nullopt};
}

Slide titleSlide(qsizetype number)
{
    return Slide(QUuid::createUuid(), {title(QStringLiteral("Slide %1").arg(number))});
}

StoryBlock storyBlock(qsizetype number)
{
    StoryBlock block = StoryBlock::fromPredefined(PredefinedBlockType::allCases()[number % 37],
                                                  QStringLiteral("Idea %1").arg(number));
    block.id = QUuid::createUuid();
    return block;
}

Presentation named(const QString& text)
{
    Presentation p;
    p.id = QUuid::createUuid();
    p.title = text;
    return p;
}

// N sections of one story block each; the first block has a slide.
Presentation sections(qsizetype count)
{
    Presentation p = named(QStringLiteral("Sections"));
    for (qsizetype i = 0; i < count; ++i) {
        StorySection section{QUuid::createUuid(), StorySectionType::allCases()[i % 6], {storyBlock(i)}};
        p.arc.sections.append(section);
    }
    p.arc.sections[0].blocks[0].slides = {titleSlide(1)};
    return p;
}

// One story block of N one-title slides.
Presentation slides(qsizetype count)
{
    Presentation p = named(QStringLiteral("Slides"));
    StoryBlock block = storyBlock(0);
    for (qsizetype i = 0; i < count; ++i)
        block.slides.append(titleSlide(i + 1));
    p.arc.sections = {StorySection{QUuid::createUuid(), StorySectionType::hook, {block}}};
    return p;
}

// The largest arc the package limits allow: as many sections as they allow, each with as many
// story blocks, as many slides as they allow spread over those, the first slide with as many
// blocks as a slide may hold.
Presentation largest()
{
    Presentation p = named(QStringLiteral("Largest"));
    qsizetype number = 0;
    for (qsizetype s = 0; s < PackageLimits::maximumSections; ++s) {
        StorySection section{QUuid::createUuid(), StorySectionType::allCases()[s % 6], {}};
        for (qsizetype b = 0; b < PackageLimits::maximumStoryBlocksPerSection; ++b)
            section.blocks.append(storyBlock(number++));
        p.arc.sections.append(section);
    }
    for (qsizetype i = 0; i < PackageLimits::maximumSlides; ++i) {
        const qsizetype block = i % number;
        p.arc.sections[block / PackageLimits::maximumStoryBlocksPerSection]
            .blocks[block % PackageLimits::maximumStoryBlocksPerSection]
            .slides.append(titleSlide(i + 1));
    }
    Slide& first = p.arc.sections[0].blocks[0].slides[0];
    while (first.blocks.size() < PackageLimits::maximumBlocksPerSlide)
        first.blocks.append(TextBlock{QUuid::createUuid(), BlockType::body, ContentAlignment::leading,
                                      QStringLiteral("Point %1").arg(first.blocks.size()), std::nullopt});
    return p;
}

// Measures the longest time the event loop did not run, from start() until finish().
class Probe {
public:
    Probe()
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }
    void start()
    {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
        m_timer.start();
    }
    // Runs the event loop for `ms` more, then stops.
    double finish(int ms)
    {
        tick();
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
        tick();
        m_timer.stop();
        return m_longest / 1e6;
    }

private:
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

struct Figures {
    double readMs = -1;
    double longestMs = 0;
    QStringList leftOut;
};

Figures openAndShow(const Presentation& stored, const QString& folder, const std::function<QWidget*(PresentationViewModel&)>& show)
{
    Figures figures;
    const QString path = folder + QStringLiteral("/large.ovrn");
    test::writeUncheckedPackage(stored, path);
    QElapsedTimer clock;
    clock.start();
    Presentation presentation = OvrnFileManager::loadPresentation(QUrl::fromLocalFile(path), &figures.leftOut);
    figures.readMs = clock.nsecsElapsed() / 1e6;
    PresentationViewModel viewModel(presentation, nullptr);
    Probe probe;
    probe.start();
    std::unique_ptr<QWidget> shown(show(viewModel));
    shown->show();
    figures.longestMs = probe.finish(1000);
    return figures;
}

QWidget* arcBoard(PresentationViewModel& viewModel, SheetManager& sheets)
{
    auto* board = new ArcCanvasView(viewModel, sheets);
    board->resize(1366, 768);
    return board;
}

QWidget* slidesList(PresentationViewModel& viewModel)
{
    auto* window = new QWidget;
    window->resize(340, 900);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SlidesTimelineSidebarView(viewModel));
    return window;
}

QWidget* slideCanvas(PresentationViewModel& viewModel, SheetManager& sheets)
{
    auto* canvas = new SlideCanvasView(viewModel, sheets);
    canvas->resize(1366, 768);
    return canvas;
}

Figures runShape(const QString& shape, qsizetype count, const QString& folder)
{
    SheetManager sheets;
    if (shape == u"largest-arc")
        return openAndShow(largest(), folder, [&](PresentationViewModel& viewModel) { return arcBoard(viewModel, sheets); });
    if (shape == u"largest-slides")
        return openAndShow(largest(), folder, [&](PresentationViewModel& viewModel) { return slidesList(viewModel); });
    if (shape == u"largest-slide")
        return openAndShow(largest(), folder, [&](PresentationViewModel& viewModel) { return slideCanvas(viewModel, sheets); });
    if (shape == u"arc") {
        return openAndShow(sections(count), folder, [&](PresentationViewModel& viewModel) { return arcBoard(viewModel, sheets); });
    }
    if (shape == u"slides") {
        return openAndShow(slides(count), folder, [&](PresentationViewModel& viewModel) { return slidesList(viewModel); });
    }
    Figures figures;
    PresentationViewModel viewModel(slides(1), nullptr);
    if (shape == u"paste-blocks") {
        SlideCanvasView canvas(viewModel, sheets);
        canvas.resize(1366, 768);
        canvas.show();
        QApplication::processEvents();
        QList<ContentBlock> blocks;
        for (qsizetype i = 0; i < count; ++i)
            blocks.append(TextBlock{QUuid::createUuid(), BlockType::body, ContentAlignment::leading,
                                    QStringLiteral("Point %1").arg(i + 1), std::nullopt});
        PasteboardService::shared().copyContentBlocks(ContentBlockClipboardData::of(blocks, QUuid::createUuid()));
        Probe probe;
        probe.start();
        canvas.content()->paste();
        figures.longestMs = probe.finish(1000);
        figures.leftOut = {QStringLiteral("%1 blocks on the slide").arg(viewModel.selectedSlide().blocks.size())};
        return figures;
    }
    // paste-slides
    QWidget window;
    window.resize(340, 900);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* sidebar = new SlidesTimelineSidebarView(viewModel);
    layout->addWidget(sidebar);
    window.show();
    QApplication::processEvents();
    SlideClipboardData record;
    for (qsizetype i = 0; i < count; ++i)
        record.slides.append(titleSlide(i + 1));
    PasteboardService::shared().copySlides(record);
    Probe probe;
    probe.start();
    sidebar->sidebar()->pasteSlidesAfterSelection();
    figures.longestMs = probe.finish(1000);
    figures.leftOut = {QStringLiteral("%1 slides").arg(viewModel.allSlides().size())};
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && QByteArray(argv[1]) == "--shape") {
        ovrin::bench::prepareStart();
        QApplication app(argc, argv);
        AppLook::apply(app);
        test::ScopedDefaults defaults;
        test::ScopedAppPaths paths;
        const QTemporaryDir folder;
        const Figures figures = runShape(QString::fromLatin1(argv[2]), QByteArray(argv[3]).toLongLong(), folder.path());
        const QString read = figures.readMs < 0 ? QStringLiteral("-") : QStringLiteral("%1 ms").arg(figures.readMs, 0, 'f', 0);
        std::printf("longest %.0f ms | peak %.0f MiB | read %s | %s\n", figures.longestMs, test::ProcessMemory::peak() / 1048576.0,
                    qPrintable(read), qPrintable(figures.leftOut.join(u"; ")));
        return 0;
    }
    QCoreApplication app(argc, argv);
    QList<qsizetype> counts;
    for (int i = 1; i < argc; ++i)
        counts.append(QByteArray(argv[i]).toLongLong());
    if (counts.isEmpty())
        counts = {100, 1000, 10000};
    const int limit = qEnvironmentVariableIsSet("OVRIN_BENCH_LIMIT_S") ? qEnvironmentVariableIntValue("OVRIN_BENCH_LIMIT_S") : 150;
    QList<std::pair<const char*, qsizetype>> runs;
    for (const char* shape : {"arc", "slides", "paste-blocks", "paste-slides"}) {
        for (const qsizetype count : counts)
            runs.append({shape, count});
    }
    // The largest arc the caps allow, its board, its slides list and its fullest slide.
    const qsizetype storyBlocks = PackageLimits::maximumSections * PackageLimits::maximumStoryBlocksPerSection;
    for (const char* shape : {"largest-arc", "largest-slides", "largest-slide"})
        runs.append({shape, storyBlocks});
    // And the largest pastes they allow: onto a slide of one block, into a presentation of one slide.
    runs.append({"paste-blocks", PackageLimits::maximumBlocksPerSlide - 1});
    runs.append({"paste-slides", PackageLimits::maximumSlides - 1});
    for (const auto& [shape, count] : std::as_const(runs)) {
        {
            QProcess one;
            one.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            one.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--shape"), QString::fromLatin1(shape), QString::number(count)});
            QString line;
            if (!one.waitForFinished(limit * 1000)) {
                one.kill();
                one.waitForFinished();
                line = QStringLiteral("past the limit of %1 s").arg(limit);
            } else {
                // The figures are its last line; the program's own log lines come before.
                line = QString::fromUtf8(one.readAllStandardOutput()).trimmed().split(u'\n').last();
            }
            std::printf("%-12s %6lld: %s\n", shape, static_cast<long long>(count), qPrintable(line));
            std::fflush(stdout);
        }
    }
    return 0;
}

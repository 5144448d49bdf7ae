// Typing latency on the slide canvas: from a key event in a focused text block of a 40-block
// slide (the real view models and canvas) to the repainted canvas, beside the same keystroke
// into a lone QTextEdit of the same size, and the ratio (target: at most 2). Measured twice:
// with the repaint of what changed, as the window gets it, and with a grab of the whole
// widget after it (painting all of it). A burst of keys is one undo step, recorded at its
// first key: every later key only restarts the burst's debounce.
#include "BenchStart.h"
#include "canvas/TextContentBlockEditingView.h"
#include "editor/PresentationViewModel.h"
#include "editor/SlideViewModel.h"
#include "support/CanvasHost.h"
#include "app/SheetManager.h"
#include "canvas/ContentBlockView.h"
#include "slides/SlideCanvasContentView.h"
#include "slides/SlideCanvasView.h"
#include "support/TestEnvironment.h"
#include "ui/AppLook.h"
#include "ui/EnhancedTextField.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <functional>
#include <memory>

using namespace ovrin;

namespace {

constexpr int kBlocks = 40;
constexpr int kKeys = 300;
constexpr QSize kCanvas(1280, 900);

// Headings, paragraphs, quotes, notes, tables and images in turn.
Presentation presentation()
{
    QList<ContentBlock> blocks;
    for (int i = 0; i < kBlocks; ++i) {
        const QUuid id = QUuid::createUuid();
        switch (i % 6) {
        case 0: blocks.append(TextBlock{id, BlockType::h2, ContentAlignment::leading, QStringLiteral("Part %1").arg(i), std::nullopt}); break;
        case 1:
            blocks.append(TextBlock{id, BlockType::body, ContentAlignment::leading,
                                    QStringLiteral("- first point\n- second point that runs a little longer\n- third"), std::nullopt});
            break;
        case 2: blocks.append(TextBlock{id, BlockType::quote, ContentAlignment::center, QStringLiteral("Say it plainly."), std::nullopt}); break;
        case 3: blocks.append(TextBlock{id, BlockType::presenterNotes, ContentAlignment::leading, QStringLiteral("Pause here."), std::nullopt}); break;
        case 4: {
            TableBlock table(id, ContentAlignment::leading, 3, true, false);
            table.addRow(0, true);
            table.addRow(0, true);
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    table.updateCell(r, c, QStringLiteral("Cell %1.%2").arg(r + 1).arg(c + 1));
            blocks.append(table);
            break;
        }
        default: blocks.append(ImageBlock{id, ContentAlignment::center, QStringLiteral("rocket"), 300, 10}); break;
        }
    }
    Presentation p;
    p.id = QUuid::createUuid();
    p.title = QStringLiteral("Typing");
    StoryBlock story = StoryBlock::fromPredefined(PredefinedBlockType::allCases()[0], QStringLiteral("Open"));
    story.id = QUuid::createUuid();
    story.slides = {Slide(QUuid::createUuid(), blocks)};
    p.arc.sections = {StorySection{QUuid::createUuid(), StorySectionType::hook, {story}}};
    return p;
}

struct Figures {
    double median, p95, mean, cpu;
};

// CPU time of this thread: the figure that other processes on a busy machine disturb least.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// One keystroke into `target` and the pending layout and repaint of what it changed, as the
// window gets it; with `shown`, also a grab of all of it, which paints it whole.
Figures measure(QWidget* target, QWidget* shown)
{
    QList<double> times;
    const double cpuStart = threadCpuMs();
    for (int i = 0; i < kKeys; ++i) {
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(target, i % 20 == 19 ? Qt::Key_Space : Qt::Key_A);
        QApplication::processEvents();
        if (shown && shown->grab().isNull())
            std::printf("grab failed\n");
        times.append(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (double t : times)
        sum += t;
    return {times[times.size() / 2], times[int(times.size() * 0.95)], sum / times.size(),
            (threadCpuMs() - cpuStart) / kKeys};
}

} // namespace

int main(int argc, char** argv)
{
    ovrin::bench::prepareStart();
    QApplication app(argc, argv);
    AppLook::apply(app);
    test::ScopedDefaults defaults;
    test::ScopedAppPaths paths;

    PresentationViewModel presentationViewModel(presentation(), nullptr);
    SlideViewModel slideViewModel;
    // Gone before the slides screen is measured: its views would follow every edit there too.
    auto host = std::make_unique<test::CanvasHost>(presentationViewModel, slideViewModel);
    host->showAt(kCanvas);
    const Slide slide = presentationViewModel.selectedSlide();
    const QUuid typed = slide.blocks[7].id(); // a paragraph in view
    slideViewModel.focusBlock(typed, &presentationViewModel);
    QTest::qWait(300);
    TextContentBlockEditingView* editor = host->view(typed)->textEditor();
    if (!editor) {
        std::printf("no editor on the focused block\n");
        return 1;
    }
    EnhancedTextField* field = editor->textField();
    field->setFocus();
    QApplication::processEvents();

    QTextEdit lone;
    lone.resize(kCanvas);
    lone.show();
    lone.moveCursor(QTextCursor::End);
    QApplication::processEvents();

    std::printf("%d keystrokes, %d-block slide, canvas %d x %d\n", kKeys, kBlocks, kCanvas.width(), kCanvas.height());
    // The lone field starts each measurement from the text the block had at the start of its
    // own, so both type into texts of the same length.
    const auto runs = [&](const char* hostName, QTextEdit* typedInto, QWidget* shown) {
        for (int run = 0; run < 3; ++run) {
            for (const bool grabbed : {true, false}) {
                const QString start = typedInto->toPlainText();
                const qsizetype snapshots = presentationViewModel.undoManager().undoStack().size();
                const Figures canvas = measure(typedInto, grabbed ? shown : nullptr);
                const bool oneStep = presentationViewModel.undoManager().undoStack().size() == snapshots + 1
                                  && presentationViewModel.undoManager().isInBurst();
                lone.setPlainText(start);
                lone.moveCursor(QTextCursor::End);
                QApplication::processEvents();
                const Figures plain = measure(&lone, grabbed ? &lone : nullptr);
                std::printf("%s run %d, %s: canvas median %.2f ms, p95 %.2f ms, mean %.2f ms, main-thread CPU %.2f ms"
                            " | lone QTextEdit median %.2f ms, p95 %.2f ms, mean %.2f ms, main-thread CPU %.2f ms"
                            " | ratio of the medians %.2f, of the CPU %.2f (target at most 2) | one undo step for the burst: %s\n",
                            hostName, run + 1, grabbed ? "repaint and grab of the whole" : "repaint of the changes",
                            canvas.median, canvas.p95, canvas.mean, canvas.cpu, plain.median, plain.p95, plain.mean, plain.cpu,
                            canvas.median / plain.median, canvas.cpu / plain.cpu, oneStep ? "yes" : "NO");
                QTest::qWait(600); // the burst ends between the runs
            }
        }
    };
    runs("test host", field, host->canvas());
    host.reset();

    // The same block typed into on the slides-mode screen of an editor window.
    presentationViewModel.selectedSlideBinding().set(slide);
    QApplication::processEvents();
    SheetManager sheets;
    SlideCanvasView screen(presentationViewModel, sheets);
    screen.resize(kCanvas);
    screen.show();
    QApplication::processEvents();
    QTest::qWait(300);
    screen.viewModel().focusBlock(typed, &presentationViewModel);
    QTest::qWait(300);
    ContentBlockView* row = screen.content()->row(typed);
    if (!row || !row->textEditor()) {
        std::printf("no editor on the screen's focused block\n");
        return 1;
    }
    row->textEditor()->textField()->setFocus();
    QApplication::processEvents();
    runs("slides screen", row->textEditor()->textField(), &screen);
    return 0;
}

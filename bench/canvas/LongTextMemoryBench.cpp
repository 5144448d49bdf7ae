// What a text at the most a text holds (65,536 characters) costs in memory while it is edited:
// the slides-mode screen of an editor window (the real view models and canvas, 1400 x 1000)
// on a slide whose title (an H1 block) is short (the yardstick), or 65,536 characters in words
// of seven, or one run of them with no place to break; the title focused for editing, as a click
// on it does, and the whole screen painted. For each: how much the process's peak resident
// memory (VmHWM) grew from before the screen was built to after. At scale 1 and at scale 1.25
// (QT_SCALE_FACTOR), each case in a process of its own; medians of three. Target: a long title
// adds at most 16 MB to the yardstick's growth at either scale (the text is 128 KB; the layouts
// of its field and of its block take some tens of bytes a character).
#include "BenchStart.h"
#include "app/SheetManager.h"
#include "canvas/ContentBlockView.h"
#include "canvas/TextContentBlockEditingView.h"
#include "editor/PresentationViewModel.h"
#include "editor/SlideViewModel.h"
#include "slides/SlideCanvasContentView.h"
#include "slides/SlideCanvasView.h"
#include "support/TestEnvironment.h"
#include "ui/AppLook.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <optional>

using namespace ovrin;

namespace {

constexpr int kRuns = 3;
constexpr double kTargetMB = 16;
const QStringList kShapes{QStringLiteral("yardstick"), QStringLiteral("words"), QStringLiteral("unbroken")};

// 65,536 letters, with a space in place of every eighth when `words`.
QString longText(bool words)
{
    QString text(Presentation::maxTextLength, QChar(u'a'));
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = (words && i % 8 == 7) ? QChar(u' ') : QChar(char16_t(u'a' + i % 26));
    return text;
}

Presentation presentation(const QString& shape)
{
    const QString title = shape == kShapes[1] ? longText(true) : shape == kShapes[2] ? longText(false) : QStringLiteral("Harbour walls");
    const QList<ContentBlock> blocks{
        TextBlock{QUuid::createUuid(), BlockType::h1, ContentAlignment::leading, title, std::nullopt},
        TextBlock{QUuid::createUuid(), BlockType::body, ContentAlignment::leading,
                  QStringLiteral("What we do next decides who stays in the old town."), std::nullopt}};
    Presentation p;
    p.id = QUuid::createUuid();
    p.title = QStringLiteral("Long text");
    StoryBlock story = StoryBlock::fromPredefined(PredefinedBlockType::allCases()[0], QStringLiteral("Open"));
    story.id = QUuid::createUuid();
    story.slides = {Slide(QUuid::createUuid(), blocks)};
    p.arc.sections = {StorySection{QUuid::createUuid(), StorySectionType::hook, {story}}};
    return p;
}

// One case in this process: prints how much the peak grew, as its last line.
int measureOne(int argc, char** argv, const QString& shape)
{
    bench::prepareStart();
    QApplication app(argc, argv);
    AppLook::apply(app);
    test::ScopedDefaults defaults;
    test::ScopedAppPaths paths;
    PresentationViewModel presentationViewModel(presentation(shape), nullptr);
    QApplication::processEvents();
    const double before = bench::peakMB();
    {
        SheetManager sheets;
        SlideCanvasView screen(presentationViewModel, sheets);
        screen.resize(1400, 1000);
        screen.show();
        QTest::qWait(300);
        const QUuid title = presentationViewModel.selectedSlide().blocks[0].id();
        screen.viewModel().focusBlock(title, &presentationViewModel);
        ContentBlockView* row = screen.content()->row(title);
        // The focus fades in; the focused look is drawn once it is whole.
        if (!row || !QTest::qWaitFor([row] { return row->focusProgress() == 1; }, 10000) || !row->textEditor()) {
            std::fprintf(stderr, "long text memory: no editor on the focused title\n");
            return 1;
        }
        row->textEditor()->setFocus();
        screen.grab();
        QApplication::processEvents();
    }
    std::printf("%.1f\n", bench::peakMB() - before);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && QByteArray(argv[1]) == "--one") {
        qputenv("QT_SCALE_FACTOR", argv[3]);
        return measureOne(1, argv, QString::fromLatin1(argv[2]));
    }
    bool met = true;
    std::printf("peak memory grown while a slide's title is edited, MB, medians of %d processes\n", kRuns);
    std::printf("%-8s %12s %12s %12s %20s\n", "scale", "yardstick", "words", "no break", "most added to yardstick");
    for (const char* scale : {"1", "1.25"}) {
        QList<double> medians;
        for (const QString& shape : kShapes) {
            QList<double> runs;
            for (int i = 0; i < kRuns; ++i) {
                QProcess one;
                one.setProcessChannelMode(QProcess::ForwardedErrorChannel);
                one.start(QString::fromLocal8Bit(argv[0]), {QStringLiteral("--one"), shape, QString::fromLatin1(scale)});
                if (!one.waitForFinished(300000) || one.exitStatus() != QProcess::NormalExit || one.exitCode() != 0) {
                    std::fprintf(stderr, "long text memory: the %s case at scale %s failed\n", qPrintable(shape), scale);
                    return 1;
                }
                // The figure is the last line; the program's own log lines come before it.
                runs.append(one.readAllStandardOutput().trimmed().split('\n').last().toDouble());
            }
            medians.append(bench::median(runs));
        }
        const double added = std::max(medians[1], medians[2]) - medians[0];
        met = met && added <= kTargetMB;
        std::printf("%-8s %12.1f %12.1f %12.1f %20.1f\n", scale, medians[0], medians[1], medians[2], added);
    }
    std::printf("target (a title of %lld characters adds at most %.0f MB at either scale): %s\n",
                Presentation::maxTextLength, kTargetMB, met ? "met" : "missed");
    return met ? 0 : 1;
}

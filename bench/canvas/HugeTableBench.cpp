// Opening and editing a package whose slide holds the largest table the package reader
// takes (10 rows of 10,000 columns), beside the same work on the part of it that is shown
// (10 rows of 64 columns): reading the package, showing its slide on the slides screen,
// focusing the table and typing into a cell. The whole open should stay within a second.
#include "BenchStart.h"
#include "app/SheetManager.h"
#include "canvas/ContentBlockView.h"
#include "canvas/TableContentBlockEditingView.h"
#include "document/OvrnFileManager.h"
#include "editor/PresentationViewModel.h"
#include "editor/SlideViewModel.h"
#include "slides/SlideCanvasContentView.h"
#include "slides/SlideCanvasView.h"
#include "support/TestEnvironment.h"
#include "ui/AppLook.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>

using namespace ovrin;

namespace {

// Odd on purpose of the median: with five runs it takes index 5 / 2 = 2 of the sorted times, the
// third smallest, so up to two slow runs do not move a figure.
constexpr int kRuns = 5;

// Builds a presentation of one section, one story block and one slide whose only block is the
// table, so the table is also the slide's first block, which once() relies on.
Presentation withTable(qint64 rows, qint64 columns)
{
    TableBlock table(QUuid::createUuid(), ContentAlignment::leading, columns, true, false);
    // The constructor is given a column count but no row count, so rows are added until there are
    // enough; those it already made count towards the total.
    while (table.rows.size() < rows)
        table.addRow(0, true);
    // Every cell gets a text of its own from its zero-based place: row 2, column 3 holds "2.3".
    for (qint64 r = 0; r < rows; ++r)
        for (qint64 c = 0; c < columns; ++c)
            table.updateCell(r, c, QStringLiteral("%1.%2").arg(r).arg(c));
    Presentation p;
    p.id = QUuid::createUuid();
    p.title = QStringLiteral("Table");
    StoryBlock story = StoryBlock::fromPredefined(PredefinedBlockType::allCases()[0], QStringLiteral("Open"));
    story.id = QUuid::createUuid();
    story.slides = {Slide(QUuid::createUuid(), {table})};
    p.arc.sections = {StorySection{QUuid::createUuid(), StorySectionType::hook, {story}}};
    return p;
}

// Milliseconds per stage. A stage that is not reached keeps its 0.
struct Times {
    double read = 0, show = 0, focus = 0, key = 0;
};

// Runs the stages in order on fresh view models and a fresh screen, restarting the clock before
// each, so a stage's time excludes those before it.
Times once(const QUrl& file)
{
    Times times;
    QElapsedTimer clock;
    clock.start();
    PresentationViewModel presentationViewModel(OvrnFileManager::loadPresentation(file), nullptr);
    times.read = clock.nsecsElapsed() / 1e6;
    clock.restart();
    SheetManager sheets;
    SlideCanvasView screen(presentationViewModel, sheets);
    screen.resize(1280, 900);
    screen.show();
    // Handles the events that showing the screen has queued, so their work falls inside the
    // measured time.
    QApplication::processEvents();
    times.show = clock.nsecsElapsed() / 1e6;
    const QUuid table = presentationViewModel.selectedSlide().blocks.first().id();
    clock.restart();
    screen.viewModel().focusBlock(table, &presentationViewModel);
    QApplication::processEvents();
    ContentBlockView* row = screen.content()->row(table);
    TableContentBlockEditingView* editor = row ? row->tableEditor() : nullptr;
    // Without an editor for the table there is nothing to type into, so focus and key stay 0.
    if (!editor)
        return times;
    // This cell exists at both measured widths, and the key press below goes to the same one.
    editor->setFocusedCell(CellIdentifier{2, 3});
    QApplication::processEvents();
    times.focus = clock.nsecsElapsed() / 1e6;
    clock.restart();
    QTest::keyClick(editor->field({2, 3}), Qt::Key_A);
    QApplication::processEvents();
    times.key = clock.nsecsElapsed() / 1e6;
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    ovrin::bench::prepareStart();
    QApplication app(argc, argv);
    AppLook::apply(app);
    test::ScopedDefaults defaults;
    test::ScopedAppPaths paths;
    const QTemporaryDir folder;

    for (const qint64 columns : {TableBlock::maxShownColumns, TableBlock::maxColumns}) {
        const QUrl file = QUrl::fromLocalFile(folder.filePath(QStringLiteral("table-%1.ovrn").arg(columns)));
        // Written once, outside the runs, so building and saving the table are in no figure.
        OvrnFileManager::savePresentation(withTable(10, columns), file);
        QList<double> read, show, focus, key, total;
        for (int run = 0; run < kRuns; ++run) {
            const Times t = once(file);
            read.append(t.read);
            show.append(t.show);
            focus.append(t.focus);
            key.append(t.key);
            // Summed per run and without the keystroke; the median of these sums can differ from
            // the sum of the printed medians.
            total.append(t.read + t.show + t.focus);
        }
        std::printf("10 x %lld table, median of %d: read %.1f ms, slide shown %.1f ms, table focused %.1f ms, "
                    "keystroke %.1f ms | open to editing %.1f ms (target < 1000 ms)\n",
                    static_cast<long long>(columns), kRuns, bench::median(read), bench::median(show), bench::median(focus), bench::median(key),
                    bench::median(total));
    }
    return 0;
}

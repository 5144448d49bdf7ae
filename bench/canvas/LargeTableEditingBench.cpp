// Typing into a cell of a table of 100,000 cells (1,000 rows of 100) on the slides screen of a
// window: the canvas and the slides sidebar over the real view models, with an open document
// taking each edit. Printed: a keystroke to the end of the work it sets off on the GUI thread
// (the canvas, the edit's check against the package limits, the document, the thumbnails), and
// the key of the slide's thumbnail as a repaint asks for it after a key, beside the slide's whole
// record hashed. Medians and the longest of 30 keys each.
#include "BenchStart.h"
#include "app/SheetManager.h"
#include "canvas/ContentBlockView.h"
#include "canvas/TableContentBlockEditingView.h"
#include "document/PresentationDocument.h"
#include "editor/PresentationViewModel.h"
#include "editor/SlideViewModel.h"
#include "panels/SlidePreviewView.h"
#include "panels/SlidesTimelineSidebarView.h"
#include "render/SlidePictureCache.h"
#include "slides/SlideCanvasContentView.h"
#include "slides/SlideCanvasView.h"
#include "support/TestEnvironment.h"
#include "ui/AppLook.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QHBoxLayout>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>

using namespace ovrin;

namespace {

constexpr int kKeys = 30;
constexpr qint64 kRows = 1000;
constexpr qint64 kColumns = 100;

Presentation withTable()
{
    TableBlock table(QUuid::createUuid(), ContentAlignment::leading, kColumns, true, false);
    table.rows.clear();
    for (qint64 r = 0; r < kRows; ++r) {
        QList<TableCell> row;
        row.reserve(kColumns);
        for (qint64 c = 0; c < kColumns; ++c)
            row.append(TableCell{QStringLiteral("%1.%2").arg(r).arg(c)});
        table.rows.append(row);
    }
    Presentation p;
    p.id = QUuid::createUuid();
    p.title = QStringLiteral("Table");
    p.createdAt = p.modifiedAt = QDateTime::currentDateTimeUtc();
    StoryBlock story = StoryBlock::fromPredefined(PredefinedBlockType::allCases()[0], QStringLiteral("Open"));
    story.id = QUuid::createUuid();
    story.slides = {Slide(QUuid::createUuid(), {TextBlock{QUuid::createUuid(), BlockType::h1, ContentAlignment::leading,
                                                          QStringLiteral("Figures"), std::nullopt}}),
                    Slide(QUuid::createUuid(), {table})};
    p.arc.sections = {StorySection{QUuid::createUuid(), StorySectionType::hook, {story}}};
    return p;
}

double longest(const QList<double>& values)
{
    return *std::max_element(values.cbegin(), values.cend());
}

} // namespace

int main(int argc, char** argv)
{
    ovrin::bench::prepareStart();
    QApplication app(argc, argv);
    AppLook::apply(app);
    test::ScopedDefaults defaults;
    test::ScopedAppPaths paths;
    // No autosave during the run: the keys alone are measured.
    defaults.store().setInt(QString::fromLatin1(PresentationDocument::autosaveIntervalKey), -1);

    const Presentation start = withTable();
    PresentationDocument document(start);
    PresentationViewModel presentationViewModel(start, &document);
    presentationViewModel.setSelectedSlideIndex(1);
    SheetManager sheets;
    QWidget window;
    window.resize(1600, 900);
    auto* row = new QHBoxLayout(&window);
    auto* sidebar = new SlidesTimelineSidebarView(presentationViewModel);
    sidebar->setFixedWidth(340);
    auto* screen = new SlideCanvasView(presentationViewModel, sheets);
    row->addWidget(sidebar);
    row->addWidget(screen, 1);
    window.show();
    QApplication::processEvents();

    const QUuid table = presentationViewModel.selectedSlide().blocks.first().id();
    screen->viewModel().focusBlock(table, &presentationViewModel);
    QApplication::processEvents();
    ContentBlockView* block = screen->content()->row(table);
    TableContentBlockEditingView* editor = block ? block->tableEditor() : nullptr;
    if (!editor) {
        std::printf("the table did not take the keys\n");
        return 1;
    }
    editor->setFocusedCell(CellIdentifier{2, 3});
    QApplication::processEvents();
    SlidePreviewView* thumbnail = nullptr;
    for (SlidePreviewView* preview : sidebar->findChildren<SlidePreviewView*>()) {
        if (preview->slide().id == presentationViewModel.selectedSlide().id)
            thumbnail = preview;
    }
    if (!thumbnail) {
        std::printf("no thumbnail of the slide\n");
        return 1;
    }

    const auto typeKey = [&] { QTest::keyClick(editor->field({2, 3}), Qt::Key_A); };
    QList<double> keys, thumbnailKeys, wholeRecords;
    for (int i = 0; i < kKeys; ++i) {
        QElapsedTimer clock;
        clock.start();
        typeKey();
        QApplication::processEvents();
        keys.append(clock.nsecsElapsed() / 1e6);
    }
    // The thumbnail's key for the slide as a key leaves it, before the repaint asks for it; and,
    // beside it, the slide's whole record hashed, as the key was once made.
    for (int i = 0; i < kKeys; ++i) {
        typeKey();
        const Slide slide = presentationViewModel.selectedSlide();
        const SlidePictureCache::Request request{slide, start.theme, thumbnail->pictureRect().size(), 1.0,
                                                 SlidePreviewView::cornerRadius};
        QElapsedTimer clock;
        clock.start();
        const QByteArray key = SlidePictureCache::keyFor(request);
        thumbnailKeys.append(clock.nsecsElapsed() / 1e6);
        clock.restart();
        const QByteArray whole = QCryptographicHash::hash(QJsonDocument(slide.toJson()).toJson(QJsonDocument::Compact),
                                                          QCryptographicHash::Sha1);
        wholeRecords.append(clock.nsecsElapsed() / 1e6);
        if (key.isEmpty() || whole.isEmpty())
            std::printf("no key\n");
        QApplication::processEvents();
    }
    const bool saved = presentationViewModel.lastSynchronised().allSlides()[1].blocks.first().tableBlock()->cell(2, 3).content
                       == QStringLiteral("2.3") + QString(2 * kKeys, u'a');
    std::printf("%lld x %lld table, %d keys into one cell%s:\n"
                "  keystroke to the end of its work  median %.1f ms, longest %.1f ms (the first measures the slide whole)\n"
                "  thumbnail's key after a key       median %.2f ms, longest %.2f ms\n"
                "  the slide's whole record hashed   median %.1f ms (the key's cost when it hashed all of it)\n",
                static_cast<long long>(kRows), static_cast<long long>(kColumns), 2 * kKeys,
                saved ? "" : " (NOT all taken by the document)", bench::median(keys), longest(keys),
                bench::median(thumbnailKeys), longest(thumbnailKeys), bench::median(wholeRecords));
    return 0;
}

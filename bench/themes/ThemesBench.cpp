// The theme editor under a colour well dragged at 60 picks a second: one pick (the write, the
// table style derived again, the preview and every changed control repainted) beside rendering
// the preview slide alone at the preview's size. Target: within 1.5x of the slide alone and
// under 16.7 ms. Two parts of a pick are measured on their own: everything before painting,
// and the preview's repaint in the open editor.
// Loading 1000 stored custom themes, a file each, beside a plain parse of the same bytes. Target: within 3x.
// The Themes page shown with libraries of 100 to 2000 themes, and a library of 10,000 read: the
// page that shows as many themes as a read lists shows within a second.
#include "BenchStart.h"
#include "platform/SharedInstance.h"
#include "render/SlideRenderView.h"
#include "theme/PredefinedThemes.h"
#include "themes/ColorControlsSection.h"
#include "themes/ThemeDetailView.h"
#include "themes/ResourcesThemesView.h"
#include "themes/ThemePreviewSection.h"
#include "themes/ThemeStorageManager.h"
#include "ui/AppLook.h"
#include "ui/ColorWell.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace ovrin;

namespace {

// A custom theme's editor, shown and painted once.
std::unique_ptr<ThemeDetailView> openEditor()
{
    const PredefinedThemes tokyo(PredefinedThemes::tokyo);
    auto editor = std::make_unique<ThemeDetailView>(tokyo.rawValue(), QStringLiteral("Custom Theme"), tokyo.theme(),
                                                    true, QUuid::createUuid());
    editor->resize(560, 900);
    editor->show();
    QApplication::processEvents();
    return editor;
}

void PickInOpenEditor(benchmark::State& state)
{
    const auto editor = openEditor();
    ColorWell* well = editor->colorSection()->well(ColorRow::background);
    well->openColorDialog();
    well->colorDialog()->hide();
    int step = 0;
    for (auto _ : state) {
        well->colorDialog()->setCurrentColor(QColor::fromHsv(step++ % 360, 120, 230));
        QApplication::processEvents();
    }
}
BENCHMARK(PickInOpenEditor)->Unit(benchmark::kMillisecond);

// The part of a pick before anything is painted: the write, the derivation and the controls
// taking the new theme.
void PickWithoutPainting(benchmark::State& state)
{
    const auto editor = openEditor();
    ColorWell* well = editor->colorSection()->well(ColorRow::background);
    well->openColorDialog();
    well->colorDialog()->hide();
    int step = 0;
    for (auto _ : state)
        well->colorDialog()->setCurrentColor(QColor::fromHsv(step++ % 360, 120, 230));
    QApplication::processEvents();
}
BENCHMARK(PickWithoutPainting)->Unit(benchmark::kMillisecond);

// The part of a pick that is the preview's own repaint in the open editor.
void PreviewRepaintInOpenEditor(benchmark::State& state)
{
    const auto editor = openEditor();
    for (auto _ : state) {
        editor->preview()->update();
        QApplication::processEvents();
    }
}
BENCHMARK(PreviewRepaintInOpenEditor)->Unit(benchmark::kMillisecond);

void PreviewSlideAlone(benchmark::State& state)
{
    const Theme theme = PredefinedThemes(PredefinedThemes::tokyo).theme();
    const Slide slide = ThemeDetailViewModel::previewSlide(ColorSchemeMode::standard);
    const QRectF rect(0, 0, ThemePreviewSection::slideHeight * 16 / 9, ThemePreviewSection::slideHeight);
    QImage image(rect.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        SlideRenderView::paint(painter, rect, slide, theme);
    }
}
BENCHMARK(PreviewSlideAlone)->Unit(benchmark::kMillisecond);

// A store of `count` themes, a file each; `name` gives each one's name.
void writeThemes(const QString& folder, int count, const std::function<QString(int)>& name = {})
{
    QDir().mkpath(folder);
    const QList<PredefinedThemes> themes = PredefinedThemes::allCases();
    for (int i = 0; i < count; ++i) {
        CustomThemeEntry entry{QUuid::createUuid(), name ? name(i) : QStringLiteral("Theme %1").arg(i),
                               themes[i % themes.size()].theme(), 700000000.0 + i * 0.5, 700000000.0 + i};
        WholeFile::write(folder + u'/' + ThemeStorageManager::fileName(entry.id),
                         QJsonDocument(entry.toJson()).toJson(QJsonDocument::Compact));
    }
}

// 1000 themes in the stored form, once for both load benchmarks.
struct StoredThemes {
    QTemporaryDir folder;
    ThemeStorageManager store{folder.filePath(QStringLiteral("themes"))};
    QByteArray bytes;

    StoredThemes()
    {
        writeThemes(store.folder(), 1000);
        QJsonArray array;
        for (const CustomThemeEntry& entry : store.loadLibrary().themes)
            array.append(entry.toJson());
        bytes = QJsonDocument(array).toJson(QJsonDocument::Compact);
    }
};

StoredThemes& stored()
{
    static StoredThemes* themes = new StoredThemes;
    return *themes;
}

void LoadThousandThemes(benchmark::State& state)
{
    StoredThemes& themes = stored();
    for (auto _ : state)
        benchmark::DoNotOptimize(themes.store.loadThemes());
    state.counters["bytes"] = double(themes.bytes.size());
}
BENCHMARK(LoadThousandThemes)->Unit(benchmark::kMillisecond);

void ParseThousandThemes(benchmark::State& state)
{
    StoredThemes& themes = stored();
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(themes.bytes));
}
BENCHMARK(ParseThousandThemes)->Unit(benchmark::kMillisecond);

// The Themes page shown with a library of N stored themes, each named with as many characters as
// a read keeps: the stored list read, the tiles made and laid out, and the page drawn. Sets how
// many themes a read lists: the page shows within a second at that count.
void ThemesPageShown(benchmark::State& state)
{
    QTemporaryDir folder;
    ThemeStorageManager store(folder.filePath(QStringLiteral("themes")));
    ScopedShared<ThemeStorageManager> installed(store);
    writeThemes(store.folder(), int(state.range(0)), [](int i) {
        return QStringLiteral("Theme %1 ").arg(i).leftJustified(ThemeStorageManager::maximumNameLength, u'x');
    });
    ResourcesThemesView page;
    page.resize(1000, 700);
    page.show();
    QApplication::processEvents();
    for (auto _ : state) {
        // The read on the store's worker, then the page made from it.
        QFuture<ThemeStorageManager::Library> read = store.read();
        while (!read.isFinished() || page.customThemes().size() != std::min<qint64>(state.range(0), 500))
            QApplication::processEvents();
        QApplication::processEvents();
        benchmark::DoNotOptimize(page.grab());
    }
    state.counters["tiles"] = double(page.tileNames().size());
}
BENCHMARK(ThemesPageShown)->Arg(100)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

// A library of 10,000 theme files read: what a read costs beyond the themes it lists.
void LoadTenThousandThemes(benchmark::State& state)
{
    QTemporaryDir folder;
    ThemeStorageManager store(folder.filePath(QStringLiteral("themes")));
    writeThemes(store.folder(), 10000);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.loadLibrary());
}
BENCHMARK(LoadTenThousandThemes)->Unit(benchmark::kMillisecond);

} // namespace

// Widgets need a QApplication, so this benchmark starts its own.
int main(int argc, char** argv)
{
    ovrin::bench::prepareStart();
    QApplication app(argc, argv);
    AppLook::apply(app);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

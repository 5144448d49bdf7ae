// Undo snapshots of a 500-slide presentation: what 100 snapshots cost on the heap beside one
// deep copy of the presentation, and the time of one edit through the selected-slide binding
// followed by an immediate snapshot.
#include "editor/PresentationViewModel.h"

#include <QCoreApplication>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <malloc.h>

using namespace ovrin;

namespace {

constexpr int kSlides = 500;
constexpr int kSnapshots = 100;

// Six sections, story blocks of ten slides; each slide a heading, a paragraph and a table.
Presentation presentation()
{
    Presentation p;
    p.id = QUuid::createUuid();
    p.title = QStringLiteral("Benchmark");
    p.createdAt = p.modifiedAt = QDateTime::currentDateTimeUtc();
    for (const StorySectionType type : StorySectionType::allCases())
        p.arc.sections.append(StorySection{QUuid::createUuid(), type, {}});
    for (int i = 0; i < kSlides; ++i) {
        QList<StoryBlock>& blocks = p.arc.sections[(i / 10) % 6].blocks;
        if (i % 10 == 0) {
            StoryBlock block = StoryBlock::fromPredefined(PredefinedBlockType::allCases()[(i / 10) % 37], QStringLiteral("Idea"));
            block.id = QUuid::createUuid();
            blocks.append(block);
        }
        QList<ContentBlock> content{TextBlock{QUuid::createUuid(), BlockType::h1, ContentAlignment::leading,
                                              QStringLiteral("Slide %1").arg(i), std::nullopt},
                                    TextBlock{QUuid::createUuid(), BlockType::body, ContentAlignment::leading,
                                              QStringLiteral("Some words on this slide. ").repeated(8), std::nullopt},
                                    TableBlock(QUuid::createUuid(), ContentAlignment::center, 4, true, false)};
        blocks.last().slides.append(Slide(QUuid::createUuid(), content));
    }
    return p;
}

size_t heapInUse()
{
    return mallinfo2().uordblks;
}

// Types one letter into the heading of the slide at `index` through the binding.
void editSlide(PresentationViewModel& model, qsizetype index)
{
    model.setSelectedSlideIndex(index);
    const Binding<Slide> binding = model.selectedSlideBinding();
    Slide slide = binding.get();
    slide.blocks[0].textBlock()->content += u'x';
    binding.set(slide);
}

void BM_HeapOf100SnapshotsOf500Slides(benchmark::State& state)
{
    const Presentation original = presentation();
    const QJsonObject json = original.toJson();
    for (auto _ : state) {
        size_t before = heapInUse();
        std::optional<Presentation> deep = Presentation::fromJson(json);
        const size_t deepCopy = heapInUse() - before;
        deep.reset();

        PresentationViewModel model(original, nullptr);
        QList<Presentation> held;
        held.reserve(kSnapshots);
        before = heapInUse();
        for (int i = 0; i < kSnapshots; ++i) {
            editSlide(model, (i * 37) % kSlides);
            model.saveUndoSnapshot();
            held.append(model.presentation());
        }
        const size_t growth = heapInUse() - before;
        if (model.undoManager().undoStack().size() != UndoRedoManager::maxStackSize)
            state.SkipWithError("the undo stack does not hold its cap");

        state.counters["deepCopyKiB"] = double(deepCopy) / 1024;
        state.counters["snapshotsKiB"] = double(growth) / 1024;
        state.counters["ratio"] = double(growth) / double(deepCopy);
    }
}

void BM_EditAndSnapshot500Slides(benchmark::State& state)
{
    PresentationViewModel model(presentation(), nullptr);
    qsizetype index = 0;
    for (auto _ : state) {
        editSlide(model, index);
        model.saveUndoSnapshot();
        index = (index + 37) % kSlides;
    }
}

} // namespace

BENCHMARK(BM_HeapOf100SnapshotsOf500Slides)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditAndSnapshot500Slides)->Unit(benchmark::kMicrosecond);

// The binding schedules its debounced snapshot on a timer, which needs an application.
// Run with the edit lines filtered out: | grep -v '^SLIDE UPDATED'.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

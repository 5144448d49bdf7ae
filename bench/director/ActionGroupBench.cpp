// Director edits on a 500-slide talk: 1,000 actions of all seven kinds in groups of about
// five, each group validated, applied to a copy through the group routine and written back.
// Reported beside one allSlides() walk; the heap growth over the run is compared with the
// memory one fresh copy of the talk takes.
#include "director/ActionGroupApplication.h"

#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>

using namespace ovrin;

namespace {

constexpr int kSlides = 500;
// Also indexes PredefinedBlockType::allCases() in talk(), so it must not exceed the number of
// cases there.
constexpr int kBlocksPerSection = 8;
constexpr int kActions = 1000;

using Clock = std::chrono::steady_clock;

// Adds the bytes malloc has handed out from its arenas to those in blocks mapped on their own,
// which the first figure leaves out; without the second, large allocations would go unseen.
size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

QString words(QRandomGenerator& random, int count)
{
    static const QStringList pool{"story", "audience", "moment", "change", "data", "question", "because", "simple",
                                  "remember", "future", "picture", "turn", "promise", "three", "reasons", "why"};
    QStringList picked;
    for (int i = 0; i < count; ++i)
        picked.append(pool[random.bounded(pool.size())]);
    return picked.join(u' ');
}

TextBlock textBlock(QRandomGenerator& random, BlockType type)
{
    return TextBlock{QUuid::createUuid(), type, ContentAlignment::leading, words(random, 6 + random.bounded(20)),
                     std::nullopt};
}

// Three blocks, or four about half the time, when a quote goes in at index 2, just ahead of the
// presenter notes.
Slide newSlide(QRandomGenerator& random)
{
    QList<ContentBlock> blocks{textBlock(random, BlockType::h1), textBlock(random, BlockType::body),
                               textBlock(random, BlockType::presenterNotes)};
    if (random.bounded(2) == 0)
        blocks.insert(2, textBlock(random, BlockType::quote));
    return Slide(QUuid::createUuid(), blocks);
}

// Six sections of eight story blocks, the 500 slides spread over them in order.
Presentation talk(quint32 seed)
{
    // The seed fixes the words and the choice of quotes, so talks from one seed match in size and
    // text; the ids are new on each call.
    QRandomGenerator random(seed);
    Presentation p;
    p.id = QUuid::createUuid();
    p.title = QStringLiteral("Benchmark");
    for (const StorySectionType type : StorySectionType::allCases()) {
        StorySection section{QUuid::createUuid(), type, {}};
        for (int b = 0; b < kBlocksPerSection; ++b) {
            StoryBlock block = StoryBlock::fromPredefined(PredefinedBlockType::allCases()[b], words(random, 8));
            block.id = QUuid::createUuid();
            section.blocks.append(block);
        }
        p.arc.sections.append(section);
    }
    const int blocks = 6 * kBlocksPerSection;
    for (int i = 0; i < kSlides; ++i) {
        // Integer division keeps the slides in order and gives each of the 48 blocks 10 or 11 of
        // them: slides 0 to 10 go to block 0, slide 11 to block 1 (528 / 500), and slide 499 to
        // block 47, which is section 5, block 7.
        const int b = i * blocks / kSlides;
        p.arc.sections[b / kBlocksPerSection].blocks[b % kBlocksPerSection].slides.append(newSlide(random));
    }
    return p;
}

// Makes groups of actions that are valid against the presentation a group starts from and
// still apply in order: each candidate is validated against both and tried on a copy.
class ActionMaker {
public:
    explicit ActionMaker(quint32 seed) : m_random(seed) {}

    // A refused candidate is drawn again with the same kind and new random picks, so the loop ends
    // only if each kind can find a valid target.
    QList<AgentAction> group(const Presentation& start, int size)
    {
        Presentation trial = start;
        QList<AgentAction> actions;
        while (actions.size() < size) {
            const std::optional<AgentAction> action = make(trial, m_kind % 7);
            // A value from validate() means refusal. Both checks are needed: a slide removed
            // earlier in the group is still in `start` but gone from `trial`, and one added
            // earlier is in `trial` but not in `start`.
            if (!action || action->validate(start) || action->validate(trial))
                continue;
            try {
                // Applied to the trial at once, so that the next candidate is drawn from the talk
                // as this one leaves it.
                std::visit([&](const auto& payload) { payload.apply(trial); }, action->payload());
            } catch (const ActionValidationError&) {
                continue;
            }
            actions.append(*action);
            ++m_kind;
        }
        return actions;
    }

private:
    // The list must not be empty, and it must outlive the reference returned.
    template <typename T>
    const T& pick(const QList<T>& list) { return list[m_random.bounded(qsizetype(list.size()))]; }

    // Returns nullopt when the slide drawn has too few blocks for the kind; group() then draws
    // again.
    std::optional<AgentAction> make(const Presentation& p, int kind)
    {
        // Held in locals because the picks below are references into these lists.
        const QList<Slide> slides = p.allSlides();
        const QList<StoryBlock> storyBlocks = p.arc.allBlocks();
        const Slide& slide = pick(slides);
        const qsizetype count = slide.blocks.size();
        const QUuid id = QUuid::createUuid();
        switch (kind) {
        case 0: {
            if (count == 0)
                return std::nullopt;
            const ContentBlock& block = pick(slide.blocks);
            const BlockType types[] = {BlockType::h2, BlockType::body, BlockType::quote};
            return UpdateTextBlock{id, slide.id, block.id(), QString(), block.type(), block.contentAlignment(),
                                   words(m_random, 10), types[m_random.bounded(3)],
                                   std::optional<ContentAlignment>(ContentAlignment::center)};
        }
        case 1: {
            // Removing only from three blocks or more leaves the slide at least two, enough for a
            // later move.
            if (count < 3)
                return std::nullopt;
            const ContentBlock& block = pick(slide.blocks);
            return RemoveTextBlock{id, slide.id, block.id(), QString(), block.type(), block.contentAlignment(), 0};
        }
        case 2: {
            std::optional<QUuid> after;
            if (count > 0 && m_random.bounded(2) == 0)
                after = pick(slide.blocks).id();
            return CreateTextBlock{id, slide.id, words(m_random, 12), BlockType::body, ContentAlignment::leading, after};
        }
        case 3:
            if (count < 2)
                return std::nullopt;
            // The destination runs from 0 to count - 1 and may be the block's present place.
            return MoveTextBlock{id, slide.id, pick(slide.blocks).id(), 0, m_random.bounded(count)};
        case 4: {
            const StoryBlock& target = pick(storyBlocks);
            std::optional<QUuid> after;
            if (!target.slides.isEmpty() && m_random.bounded(2) == 0)
                after = pick(target.slides).id;
            return AddSlide{id, target.id, after, newSlide(m_random)};
        }
        case 5:
            return RemoveSlide{id, slide.id};
        default: {
            const StoryBlock& target = pick(storyBlocks);
            std::optional<qint64> index;
            // One more than the size, so that the place after the last slide can be drawn too.
            if (m_random.bounded(2) == 0)
                index = m_random.bounded(target.slides.size() + 1);
            return MoveSlide{id, slide.id, target.id, index};
        }
        }
    }

    QRandomGenerator m_random;
    // Counts accepted actions across groups, so the kinds keep taking turns: of 1,000 actions,
    // kinds 0 to 5 get 143 each and kind 6 gets 142.
    int m_kind = 0;
};

// The mean over many walks, as a single one is short beside the cost of reading the clock.
double walkMicroseconds(const Presentation& p)
{
    constexpr int walks = 200;
    const auto start = Clock::now();
    for (int i = 0; i < walks; ++i)
        benchmark::DoNotOptimize(p.allSlides());
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / walks;
}

void BM_AllSlidesWalk(benchmark::State& state)
{
    const Presentation p = talk(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(p.allSlides());
}

// Setup and the making of groups run inside the loop, so the time the library reports includes
// them; the counters carry the figures for the edits themselves.
void BM_ThousandActionsInGroups(benchmark::State& state)
{
    for (auto _ : state) {
        Presentation current = talk(1);
        ActionMaker maker(7);
        const double walk = walkMicroseconds(current);

        // Taken once the talk and the maker exist, so the growth leaves them out.
        const size_t baseline = heapInUse();
        size_t peak = baseline;
        double total = 0;
        double worstPerAction = 0;
        double worstGroup = 0;
        int applied = 0;
        for (int g = 0; applied < kActions; ++g) {
            // The last group is cut to land on kActions exactly: 68 groups make 999 actions, and
            // the 69th holds one.
            const int size = std::min(4 + g % 3, kActions - applied);  // 4, 5, 6, ...
            const QList<AgentAction> actions = maker.group(current, size);

            const auto start = Clock::now();
            ActionGroupApplication outcome = ActionGroupApplication::apply(actions, current);
            if (!outcome.succeeded()) {
                state.SkipWithError("a group failed");
                return;
            }
            // Sampled while the old talk and the edited one are both alive, before the move below
            // lets the old one go.
            const size_t beforeWriteBack = heapInUse();
            current = std::move(*outcome.presentation);
            const double elapsed = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
            peak = std::max({peak, beforeWriteBack, heapInUse()});

            total += elapsed;
            worstGroup = std::max(worstGroup, elapsed);
            // A group's time shared evenly over its actions, not the time of its slowest action.
            worstPerAction = std::max(worstPerAction, elapsed / size);
            applied += size;
        }

        const size_t beforeCopy = heapInUse();
        // Built afresh from another seed, because copying `current` would share its Qt lists and
        // allocate almost nothing.
        const Presentation copy = talk(2);
        const double copyBytes = double(heapInUse() - beforeCopy);
        benchmark::DoNotOptimize(copy);

        const double mean = total / applied;
        const double growth = double(peak - baseline);
        state.counters["actions"] = applied;
        state.counters["slides_after"] = double(current.allSlides().size());
        state.counters["walk_us"] = walk;
        state.counters["mean_us_per_action"] = mean;
        state.counters["worst_us_per_action"] = worstPerAction;
        state.counters["worst_group_us"] = worstGroup;
        // The cost of an action in allSlides() walks, which compares better between machines than
        // microseconds do.
        state.counters["mean_in_walks"] = mean / walk;
        state.counters["copy_KiB"] = copyBytes / 1024;
        state.counters["peak_growth_KiB"] = growth / 1024;
        // A value of 1 means the heap rose above the baseline by as much as one fresh talk takes.
        state.counters["peak_growth_in_copies"] = growth / copyBytes;
    }
}

} // namespace

BENCHMARK(BM_AllSlidesWalk)->Unit(benchmark::kMicrosecond);
// One run: the counters are the figures (times in microseconds, memory in KiB).
BENCHMARK(BM_ThousandActionsInGroups)->Iterations(1)->Unit(benchmark::kMillisecond);


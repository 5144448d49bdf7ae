/*
 * Checks the presenter's navigation state without a window: stepping forward and back, the end
 * screen past the last slide, and recovery when slides vanish mid-talk. The table-driven test
 * builds a model and feeds it step after step, each with the presentation as it stands at that
 * moment, comparing return values and printed lines before the final state. The steps of a case
 * share one model, so a later step starts from the index an earlier one left. A second test
 * watches the change signals with spies and expects silence while a value stays the same.
 */
#include "render/PresentationWindowViewModel.h"
#include "support/CapturedOutput.h"

#include "PresenterTestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace ovrin;
using namespace ovrin::test;

namespace {

const QString prefix = QStringLiteral("[PresentationWindowViewModel] ");

enum class Op { next, previous, current };

struct Step {
    Op op;
    // The presentation of that moment has this many slides (edits in the editor).
    int slides;
    // next and previous: whether the presenter should close. current: the position of the
    // slide returned, -1 for a new default slide.
    int result;
    // Without the class prefix, which prefixed() adds; an empty list asserts that the step prints
    // nothing.
    QStringList lines;
};

struct Case {
    const char* name;
    int slides;
    // Not limited to valid positions: a start below zero, at the count or past it makes the model
    // begin at slide 0, as does no start at all.
    std::optional<qsizetype> start;
    QString initLine;
    QList<Step> steps;
    // State expected after the last step. The index counts from 0, and the total is the slide
    // count the model saw last, so it can differ from `slides` above.
    qsizetype index;
    qsizetype total;
    bool atEnd;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in a
// failure rather than its raw bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

QStringList prefixed(const QStringList& lines)
{
    QStringList all;
    for (const QString& line : lines)
        all.append(prefix + line);
    return all;
}

const QString noSlides = QStringLiteral("Warning: No slides in presentation");

class PresenterTransitions : public testing::TestWithParam<Case> {};

TEST_P(PresenterTransitions, MovesAndPrints)
{
    const Case& c = GetParam();
    // One presentation per slide count, so the same slides come back as the count changes.
    const Presentation full = presentationWith(std::max(c.slides, 5));
    // Copies the first `count` slides of `full` into one block of a new presentation. The slides
    // keep their ids from step to step, so whole slides can be compared after the count has
    // changed; with a count of 0 both sections stay without blocks.
    auto withSlides = [&](int count) {
        Presentation p = presentationWith(0);
        p.theme = full.theme;
        QList<Slide> slides = full.allSlides().mid(0, count);
        if (!slides.isEmpty()) {
            StoryBlock block = StoryBlock::fromPredefined(PredefinedBlockType::allCases().first());
            block.slides = slides;
            p.arc.sections[0].blocks = {block};
        }
        return p;
    };

    // Capture has to begin before the model is built, because the constructor prints the line
    // checked here.
    CapturedOutput output;
    PresentationWindowViewModel model(withSlides(c.slides), c.start);
    EXPECT_EQ(output.lines(), QStringList{prefix + c.initLine});

    for (int i = 0; i < c.steps.size(); ++i) {
        SCOPED_TRACE(i);
        const Step& step = c.steps[i];
        const Presentation now = withSlides(step.slides);
        CapturedOutput stepOutput;
        switch (step.op) {
        case Op::next:
            EXPECT_EQ(model.next(now), bool(step.result));
            break;
        case Op::previous:
            EXPECT_EQ(model.previous(now), bool(step.result));
            break;
        case Op::current: {
            const Slide shown = model.currentSlide(now);
            if (step.result >= 0) {
                EXPECT_EQ(shown, now.allSlides().at(step.result));
            } else {
                EXPECT_EQ(shown.contentArrangement, ContentArrangement::top);
                EXPECT_FALSE(shown.overrideColor.has_value());
                ASSERT_EQ(shown.blocks.size(), 2);
                EXPECT_EQ(shown.blocks[0].type(), BlockType::h1);
                ASSERT_TRUE(shown.blocks[0].textBlock());
                EXPECT_EQ(shown.blocks[0].textBlock()->content, QStringLiteral("Everything starts here"));
                EXPECT_EQ(shown.blocks[1].type(), BlockType::body);
                // Asks a second time, which prints the no-slides warning again; that extra line is
                // dropped below before the comparison.
                EXPECT_NE(model.currentSlide(now).id, shown.id) << "a new slide every time";
            }
            break;
        }
        }
        QStringList lines = stepOutput.lines();
        if (step.op == Op::current && step.result < 0)
            lines.removeLast(); // the second call's warning
        EXPECT_EQ(lines, prefixed(step.lines));
    }
    EXPECT_EQ(model.currentSlideIndex(), c.index);
    EXPECT_EQ(model.totalSlidesCount(), c.total);
    EXPECT_EQ(model.isAtEnd(), c.atEnd);
}

// These texts count slides from 1, so reaching index 4 of 5 prints 5/5; the out-of-bounds warning
// and the initial line give the index from 0.
const QString advanced = QStringLiteral("Advanced to slide %1/%2");
const QString wentBack = QStringLiteral("Went back to slide %1/%2");
const QString toEnd = QStringLiteral("Moving to end screen");
const QString endDismiss = QStringLiteral("At end screen - signaling dismiss");
const QString firstDismiss = QStringLiteral("At first slide - signaling dismiss");
const QString backFromEnd = QStringLiteral("Returning from end screen to last slide");
const QString outOfBounds = QStringLiteral("Warning: Index %1 out of bounds, resetting to first slide");
QString init(int slides, int index)
{
    return QStringLiteral("Initialized with %1 slides, starting at index %2").arg(slides).arg(index);
}

// The deletion cases show when the index is checked. From index 4, next() with 2 slides left goes
// to the end screen and previous() returns from it, still at 4; currentSlide() then finds 4 out of
// bounds, warns and resets to 0, so the following next() prints 2/2. In the other case previous()
// moves from 4 to 3 and prints 4/2 before currentSlide() resets the index.
INSTANTIATE_TEST_SUITE_P(
    Table, PresenterTransitions,
    testing::Values(
        Case{"StartInsideThenRunsOffTheEnd", 5, 3, init(5, 3),
             {{Op::current, 5, 3, {}},
              {Op::next, 5, false, {advanced.arg(5).arg(5)}},
              {Op::next, 5, false, {toEnd}},
              {Op::next, 5, true, {endDismiss}}},
             4, 5, true},
        Case{"StartAtTheCount", 5, 5, init(5, 0), {{Op::current, 5, 0, {}}}, 0, 5, false},
        Case{"StartPastTheCount", 5, 9, init(5, 0), {}, 0, 5, false},
        Case{"NegativeStart", 5, -1, init(5, 0), {}, 0, 5, false},
        Case{"NoStart", 5, std::nullopt, init(5, 0), {{Op::next, 5, false, {advanced.arg(2).arg(5)}}}, 1, 5, false},
        Case{"PreviousOnTheFirstSlideCloses", 3, 0, init(3, 0),
             {{Op::previous, 3, true, {firstDismiss}}, {Op::previous, 3, true, {firstDismiss}}}, 0, 3, false},
        Case{"PreviousGoesBack", 3, 2, init(3, 2),
             {{Op::previous, 3, false, {wentBack.arg(2).arg(3)}}, {Op::previous, 3, false, {wentBack.arg(1).arg(3)}}},
             0, 3, false},
        Case{"EndScreenBackToTheSlideShownBefore", 3, 2, init(3, 2),
             {{Op::next, 3, false, {toEnd}},
              {Op::previous, 3, false, {backFromEnd}},
              {Op::current, 3, 2, {}},
              {Op::next, 3, false, {toEnd}},
              {Op::next, 3, true, {endDismiss}}},
             2, 3, true},
        Case{"SlidesDeletedWhilePresenting", 5, 4, init(5, 4),
             {{Op::next, 2, false, {toEnd}},
              {Op::previous, 2, false, {backFromEnd}},
              {Op::current, 2, 0, {outOfBounds.arg(4)}},
              {Op::current, 2, 0, {}},
              {Op::next, 2, false, {advanced.arg(2).arg(2)}}},
             1, 2, false},
        Case{"SlidesDeletedThenPrevious", 5, 4, init(5, 4),
             {{Op::previous, 2, false, {wentBack.arg(4).arg(2)}}, {Op::current, 2, 0, {outOfBounds.arg(3)}}},
             0, 2, false},
        Case{"SlidesAddedWhilePresenting", 2, 1, init(2, 1),
             {{Op::next, 4, false, {advanced.arg(3).arg(4)}}, {Op::current, 4, 2, {}}}, 2, 4, false},
        Case{"EverySlideDeletedWhilePresenting", 3, 1, init(3, 1),
             {{Op::current, 0, -1, {noSlides}}, {Op::next, 0, false, {toEnd}}}, 1, 0, true},
        Case{"WithoutSlides", 0, 2, init(0, 0),
             {{Op::current, 0, -1, {noSlides}},
              {Op::previous, 0, true, {firstDismiss}},
              {Op::next, 0, false, {toEnd}},
              {Op::next, 0, true, {endDismiss}}},
             0, 0, true}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(PresentationWindowViewModelTest, FieldsAnnounceOnlyRealChanges)
{
    const Presentation three = presentationWith(3);
    PresentationWindowViewModel model(three, 1);
    QSignalSpy index(&model, &PresentationWindowViewModel::currentSlideIndexChanged);
    QSignalSpy total(&model, &PresentationWindowViewModel::totalSlidesCountChanged);
    QSignalSpy atEnd(&model, &PresentationWindowViewModel::atEndChanged);

    // Setting the value already held must not emit; the model starts at index 1 of 3, not at the
    // end.
    model.setCurrentSlideIndex(1);
    model.setTotalSlidesCount(3);
    model.setAtEnd(false);
    model.currentSlide(three);
    EXPECT_EQ(index.count() + total.count() + atEnd.count(), 0);

    model.next(three);
    model.next(three); // to the end screen: the index stays
    model.next(three); // closes: nothing changes
    EXPECT_EQ(index.count(), 1);
    // The spy keeps one argument list per emission, so this is the first argument of the first
    // signal: the new index.
    EXPECT_EQ(index.first().first().value<qsizetype>(), 2);
    EXPECT_EQ(atEnd.count(), 1);

    model.currentSlide(presentationWith(1)); // the index 2 is out of range now
    EXPECT_EQ(total.count(), 1);
    EXPECT_EQ(total.first().first().value<qsizetype>(), 1);
    EXPECT_EQ(index.count(), 2);

    // With no slides the index is already 0, so currentSlide() has nothing to change and stays
    // silent.
    PresentationWindowViewModel atZero(presentationWith(0), std::nullopt);
    QSignalSpy zeroIndex(&atZero, &PresentationWindowViewModel::currentSlideIndexChanged);
    atZero.currentSlide(presentationWith(0));
    EXPECT_EQ(zeroIndex.count(), 0);
}

} // namespace

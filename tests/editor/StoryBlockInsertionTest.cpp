/*
 * Runs the story-block edits and lookups of PresentationViewModel against a small deck of three
 * sections and checks the arc, the selected slide, the undo history and the document after them.
 * The fixture builds the deck once per test and opens it in a fresh document and view model; tests
 * call open() again when they need another deck or a clean history. Blocks are addressed by id,
 * and the block last interacted with decides where an added one goes. Slide positions count
 * through the whole deck, across blocks and sections, so expected indices follow from the slide
 * counts in the fixture.
 */
#include "editor/PresentationViewModel.h"

#include "Fixtures.h"
#include "support/ManualClock.h"

#include "model/StoredContent.h"
#include "support/CapturedOutput.h"
#include "support/TestEnvironment.h"

#include <QSignalSpy>

#include <memory>

#include <gtest/gtest.h>

using namespace ovrin;
using namespace std::chrono_literals;

namespace {

// Every block made here is of one kind and so has the same name; the main idea is what tells them
// apart.
StoryBlock block(const QString& mainIdea, QList<Slide> slides = {})
{
    StoryBlock b = StoryBlock::fromPredefined(PredefinedBlockType::proofPoint, mainIdea);
    b.slides = std::move(slides);
    return b;
}

StorySection section(StorySectionType type, QList<StoryBlock> blocks)
{
    return StorySection{QUuid::createUuid(), type, std::move(blocks)};
}

// Names each block by its main idea. A block just added has none and falls back to its kind's
// display name, so a list may read "B", a kind's name, "C".
QStringList mainIdeas(const StorySection& s)
{
    QStringList ideas;
    for (const StoryBlock& b : s.blocks)
        ideas << (b.mainIdea.isEmpty() ? b.name : b.mainIdea);
    return ideas;
}

class StoryBlockTest : public ::testing::Test {
protected:
    StoryBlockTest()
    {
        // Set before open() creates the document, so that no document of these tests exists
        // without it.
        defaults.store().setInt(QString::fromLatin1(PresentationDocument::autosaveIntervalKey), -1);
        // Hook [A (2 slides)], Core [B (1 slide), C (no slides), D (1 slide)], Close [].
        start = test::deck();
        start.arc.sections = {
            section(StorySectionType::hook, {block(QStringLiteral("A"), {test::textSlide("a1"), test::textSlide("a2")})}),
            section(StorySectionType::core, {block(QStringLiteral("B"), {test::textSlide("b1")}), block(QStringLiteral("C")),
                                             block(QStringLiteral("D"), {test::textSlide("d1")})}),
            section(StorySectionType::close, {})};
        open(start);
    }

    // Replaces document and view model together, which also drops the undo history and the touched
    // block of the previous pair.
    void open(const Presentation& p)
    {
        // The view model holds a plain pointer to the document, so it has to go before the
        // assignment below destroys the old document.
        model.reset();
        document = std::make_unique<PresentationDocument>(p);
        model = std::make_unique<PresentationViewModel>(p, document.get(), clock);
    }

    // Refers into the model's current presentation, so copy the block if it is needed after an
    // edit or another open(). The indices must exist.
    const StoryBlock& at(qsizetype s, qsizetype b) const { return model->presentation().arc.sections[s].blocks[b]; }

    // Declared first and so destroyed last: the settings and the clock outlive the document and
    // the view model using them.
    test::ScopedDefaults defaults;
    test::ManualClock clock;
    Presentation start;
    std::unique_ptr<PresentationDocument> document;
    std::unique_ptr<PresentationViewModel> model;
};

} // namespace

TEST_F(StoryBlockTest, AddingWithNothingTouchedMakesAFrontSectionOfTheKindsCategory)
{
    const struct {
        PredefinedBlockType kind;
        StorySectionType type;
    } cases[] = {
        {PredefinedBlockType::shockStat, StorySectionType::hook},
        {PredefinedBlockType::realCost, StorySectionType::stakes},
        {PredefinedBlockType::framingMetaphor, StorySectionType::core},
        {PredefinedBlockType::comicBeat, StorySectionType::turn},
        {PredefinedBlockType::pulseCheck, StorySectionType::audience},
        {PredefinedBlockType::callBack, StorySectionType::close},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind.displayName().toStdString());
        // Reopened for each kind, since the block added in the previous round would otherwise
        // count as touched and take the next one behind it.
        open(start);
        // Moves the time on from the opening, so that a stamp taken then would not pass for one
        // taken by the edit.
        clock.advance(1s);
        test::CapturedOutput output;
        model->addStoryBlock(c.kind);

        const QList<StorySection>& sections = model->presentation().arc.sections;
        ASSERT_EQ(sections.size(), 4);
        EXPECT_EQ(sections[0].type, c.type);
        // Matters for the hook kind: the deck already starts with a hook section, yet the block
        // gets a new section instead of joining that one.
        EXPECT_NE(sections[0].id, start.arc.sections[0].id);
        ASSERT_EQ(sections[0].blocks.size(), 1);
        const StoryBlock& added = sections[0].blocks[0];
        EXPECT_EQ(added.name, c.kind.displayName());
        EXPECT_EQ(added.description, c.kind.summary());
        EXPECT_TRUE(added.mainIdea.isEmpty());
        EXPECT_EQ(added.rhetoric, c.kind.rhetoric());
        EXPECT_EQ(added.category, c.kind.category());
        EXPECT_TRUE(added.slides.isEmpty());
        EXPECT_EQ(added.blockType.predefinedType(), c.kind);
        EXPECT_EQ(model->lastInteractedBlockId(), added.id);
        EXPECT_EQ(sections.mid(1), start.arc.sections);
        EXPECT_TRUE(output.lines().isEmpty());

        // An edit like the others: stamped, in the document, and one undo takes it back.
        EXPECT_EQ(model->presentation().modifiedAt, clock.now());
        EXPECT_TRUE(document->isDirty());
        EXPECT_TRUE(sameStoredContent(document->presentation(), model->presentation()));
        ASSERT_TRUE(model->undoManager().canUndo());
        model->undo();
        EXPECT_TRUE(sameStoredContent(model->presentation(), start));
        // Undo brings back the old date along with the content; it does not stamp the presentation
        // anew.
        EXPECT_EQ(model->presentation().modifiedAt, start.modifiedAt);
    }
}

TEST_F(StoryBlockTest, SuccessiveAdditionsLineUpBehindTheTouchedBlock)
{
    // Touches B. The first addition goes behind it and becomes the touched block itself, so the
    // second goes behind the first and not directly behind B.
    model->setLastInteractedBlockId(at(1, 0).id);
    model->addStoryBlock(PredefinedBlockType::keyInsight);
    model->addStoryBlock(PredefinedBlockType::nextStep);
    EXPECT_EQ(model->presentation().arc.sections.size(), 3);
    EXPECT_EQ(mainIdeas(model->presentation().arc.sections[1]),
              (QStringList{"B", PredefinedBlockType(PredefinedBlockType::keyInsight).displayName(),
                           PredefinedBlockType(PredefinedBlockType::nextStep).displayName(), "C", "D"}));
    // Index 2 is the second addition: B is at 0 and the first addition at 1.
    EXPECT_EQ(model->lastInteractedBlockId(), at(1, 2).id);
    // Each addition is its own undo step.
    model->undo();
    // Three blocks and two additions made five; one undo leaves four, with the first addition
    // still there.
    EXPECT_EQ(model->presentation().arc.sections[1].blocks.size(), 4);
    model->undo();
    EXPECT_TRUE(sameStoredContent(model->presentation(), start));
}

TEST_F(StoryBlockTest, AdditionsWithNothingTouchedOrTheTouchedBlockGoneShareOneNewFrontSection)
{
    for (const bool deletedBlock : {false, true}) {
        SCOPED_TRACE(deletedBlock);
        open(start);
        if (deletedBlock) {
            // Touches C and then removes it through the arc binding, so the remembered id names no
            // block of the deck any more.
            model->setLastInteractedBlockId(at(1, 1).id);
            Arc arc = model->arcBinding().get();
            arc.sections[1].blocks.removeAt(1);
            model->arcBinding().set(arc);
        }
        model->addStoryBlock(PredefinedBlockType::bigPromise);
        model->addStoryBlock(PredefinedBlockType::fairObjection);
        const QList<StorySection>& sections = model->presentation().arc.sections;
        // Three sections and one new one, not two: the second addition finds the first one touched
        // and joins its section.
        ASSERT_EQ(sections.size(), 4);
        EXPECT_EQ(sections[0].type, StorySectionType::hook);
        EXPECT_EQ(mainIdeas(sections[0]),
                  (QStringList{PredefinedBlockType(PredefinedBlockType::bigPromise).displayName(),
                               PredefinedBlockType(PredefinedBlockType::fairObjection).displayName()}));
    }
}

TEST_F(StoryBlockTest, FirstStoryBlockIsTheFirstBlockOfTheFirstSectionOnly)
{
    EXPECT_EQ(model->firstStoryBlock(), start.arc.sections[0].blocks[0]);

    Presentation emptyFirst = start;
    // Moves the empty Close section to the front. Blocks still follow in the later sections, but
    // the lookup does not go on to them.
    emptyFirst.arc.sections.move(2, 0);
    open(emptyFirst);
    EXPECT_FALSE(model->firstStoryBlock());

    Presentation none = start;
    none.arc.sections.clear();
    open(none);
    EXPECT_FALSE(model->firstStoryBlock());
}

TEST_F(StoryBlockTest, NeighboursAreTakenAcrossSectionBoundaries)
{
    // Copies, not references: the edits of the cases compare against them, and a is used again
    // after open() has replaced the model.
    const StoryBlock a = at(0, 0), b = at(1, 0), c = at(1, 1), d = at(1, 2);
    const struct {
        const char* name;
        QUuid id;
        std::optional<StoryBlock> previous, next;
    } cases[] = {
        {"first of all", a.id, std::nullopt, b},
        {"first of the second section", b.id, a, c},
        {"middle", c.id, b, d},
        {"last of all", d.id, c, std::nullopt},
        {"unknown", QUuid::createUuid(), std::nullopt, std::nullopt},
        {"a section id", start.arc.sections[1].id, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PresentationViewModel::StoryBlockNeighbours n = model->neighbouringStoryBlocks(c.id);
        EXPECT_EQ(n.previous, c.previous);
        EXPECT_EQ(n.next, c.next);
    }

    Presentation single = start;
    single.arc.sections = {section(StorySectionType::turn, {a})};
    open(single);
    const PresentationViewModel::StoryBlockNeighbours alone = model->neighbouringStoryBlocks(a.id);
    EXPECT_FALSE(alone.previous);
    EXPECT_FALSE(alone.next);
}

TEST_F(StoryBlockTest, ReplaceSlidesSelectsTheBlocksFirstSlideStampsSyncsAndUndoes)
{
    clock.advance(1s);
    const QList<Slide> generated{test::textSlide("g1"), test::textSlide("g2"), test::textSlide("g3")};
    model->replaceSlides(at(1, 0).id, generated);
    EXPECT_EQ(at(1, 0).slides, generated);
    // A's two slides take indices 0 and 1, so B's first slide is at 2.
    EXPECT_EQ(model->selectedSlideIndex(), 2);
    EXPECT_EQ(model->selectedSlide().id, generated[0].id);
    EXPECT_EQ(model->presentation().modifiedAt, clock.now());
    EXPECT_TRUE(document->isDirty());
    EXPECT_TRUE(sameStoredContent(document->presentation(), model->presentation()));
    ASSERT_EQ(model->undoManager().undoStack().size(), 1);
    // The one recorded step holds the deck from before the replacement.
    EXPECT_TRUE(sameStoredContent(model->undoManager().undoStack().last(), start));

    // An empty list leaves the block without slides, selecting where they would start.
    model->replaceSlides(at(1, 0).id, {});
    EXPECT_TRUE(at(1, 0).slides.isEmpty());
    // With B emptied the deck reads a1, a2, d1. Index 2 stays where B's slides would start and now
    // shows D's slide.
    EXPECT_EQ(model->selectedSlideIndex(), 2);
    EXPECT_EQ(model->selectedSlide().id, at(1, 2).slides[0].id);
}

TEST_F(StoryBlockTest, UnknownIdsChangeNothing)
{
    model->setSelectedSlideIndex(1);
    // Created after the selection above, so that only what the calls in the loop emit is counted.
    QSignalSpy presentationSpy(model.get(), &PresentationViewModel::presentationChanged);
    // An id in no use, a section's and a slide's: the last two exist in the deck but name no
    // block.
    for (const QUuid& id : {QUuid::createUuid(), start.arc.sections[1].id, start.arc.sections[0].blocks[0].slides[0].id}) {
        model->replaceSlides(id, {test::textSlide("x")});
        model->selectFirstSlide(id);
    }
    EXPECT_EQ(presentationSpy.count(), 0);
    EXPECT_EQ(model->selectedSlideIndex(), 1);
    EXPECT_FALSE(model->undoManager().canUndo());
    EXPECT_FALSE(document->isDirty());
    EXPECT_TRUE(sameStoredContent(model->presentation(), start));
}

TEST_F(StoryBlockTest, SelectFirstSlideCountsTheSlidesOfEveryBlockBefore)
{
    const struct {
        QUuid id;
        qsizetype index;
    } cases[] = {{at(0, 0).id, 0}, {at(1, 0).id, 2}, {at(1, 1).id, 3}, {at(1, 2).id, 3}};
    for (const auto& c : cases) {
        model->selectFirstSlide(c.id);
        EXPECT_EQ(model->selectedSlideIndex(), c.index);
    }
    // A block without slides and none after it: the number of all slides.
    Presentation trailing = start;
    trailing.arc.sections[2].blocks = {block(QStringLiteral("E"))};
    open(trailing);
    model->selectFirstSlide(at(2, 0).id);
    // 2 + 1 + 0 + 1 slides come before E, giving 4, one past the last slide's index of 3.
    EXPECT_EQ(model->selectedSlideIndex(), 4);
    // No slide is at that index, and the selected slide is then the first of the deck.
    EXPECT_EQ(model->selectedSlide().id, at(0, 0).slides[0].id);
}

// An edit that would take the presentation past what can be saved and opened again is stopped
// where every edit ends, whichever way it came (typing, pasted slides, the Director), and says why.
#include "editor/PresentationViewModel.h"
#include "editor/SlideViewModel.h"

#include "Fixtures.h"
#include "support/ManualClock.h"

#include "document/PackageLimits.h"
#include "model/StoredContent.h"
#include "support/TestEnvironment.h"

#include <QSignalSpy>

#include <functional>

#include <gtest/gtest.h>

using namespace ovrin;

namespace {

// 72,000 characters go in, and cappedText cuts them to the longest text a presentation takes.
// Sixteen such cells make the mebibyte that mebibyteSlides counts on, so one comes to about 64
// KiB. Copies of a QString share one buffer, so the cells filled from it add no text of their own
// in memory.
const QString kFullCell = Presentation::cappedText(QStringLiteral("lorem ipsum ").repeated(6000));

// All slides go into one story block of one section, so a slide's place in the list is also its
// place in the presentation: slides[1] is the "slide 2" of a refusal.
Presentation holding(const QList<Slide>& slides)
{
    Presentation p;
    p.id = QUuid::createUuid();
    p.title = QStringLiteral("Growing talk");
    p.createdAt = p.modifiedAt = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    StoryBlock block = StoryBlock::fromPredefined(PredefinedBlockType::proofPoint);
    block.slides = slides;
    p.arc.sections = {StorySection{QUuid::createUuid(), StorySectionType::core, {block}}};
    return p;
}

// fill replaces whatever rows the constructor made with `rows` rows of `columns` cells, the same
// width the constructor was given, so the grid is full and its cell count is exactly rows x
// columns.
ContentBlock table(qint64 rows, qint64 columns, const QString& cell)
{
    TableBlock table(QUuid::createUuid(), ContentAlignment::center, columns, true, false);
    table.rows.fill(QList<TableCell>(columns, TableCell{cell}), rows);
    return ContentBlock(table);
}

// `count` slides of a mebibyte each: a 4 x 4 table of full cells.
QList<Slide> mebibyteSlides(qsizetype count)
{
    QList<Slide> slides;
    for (qsizetype i = 0; i < count; ++i)
        slides.append(Slide(QUuid::createUuid(), {table(4, 4, kFullCell)}));
    return slides;
}

// `sections` sections; the first holds `storyBlocks` story blocks, the first of them `slides`
// slides, the first of those `blocks` text blocks.
Presentation counted(qsizetype sections, qsizetype storyBlocks, qsizetype slides, qsizetype blocks)
{
    // holding already brings one section with one story block, so the loops start at 1 and
    // counted(1, 1, n, 1) adds neither. A count below 1 for sections, story blocks or slides still
    // leaves one of each.
    Presentation p = holding({});
    for (qsizetype i = 1; i < sections; ++i)
        p.arc.sections.append(StorySection{QUuid::createUuid(), StorySectionType::core, {}});
    for (qsizetype i = 1; i < storyBlocks; ++i)
        p.arc.sections[0].blocks.append(StoryBlock::fromPredefined(PredefinedBlockType::proofPoint));
    QList<ContentBlock> texts;
    for (qsizetype i = 0; i < blocks; ++i)
        texts.append(test::textBlock(QStringLiteral("Point %1").arg(i + 1)));
    p.arc.sections[0].blocks[0].slides.append(Slide(QUuid::createUuid(), texts));
    for (qsizetype i = 1; i < slides; ++i)
        p.arc.sections[0].blocks[0].slides.append(test::textSlide(QStringLiteral("Slide %1").arg(i + 1)));
    return p;
}

class EditsWithinPackageLimitsTest : public ::testing::Test {
protected:
    EditsWithinPackageLimitsTest()
    {
        // The fixture is constructed before the test body runs, so the setting is stored before
        // any document is made.
        defaults.store().setInt(QString::fromLatin1(PresentationDocument::autosaveIntervalKey), -1);
    }

    test::ScopedDefaults defaults;
    // The view models are locals of the test bodies, so a clock kept here outlives them.
    test::ManualClock clock;
};

} // namespace

TEST_F(EditsWithinPackageLimitsTest, AnEditPastWhatCanBeSavedIsTakenBackAndSaysWhy)
{
    // A case pairs a starting presentation with an edit and the middle part of the expected
    // message. The start is a function, so the big presentations are built one at a time, as the
    // loop reaches them.
    const struct {
        const char* what;
        std::function<Presentation()> start;
        std::function<void(PresentationViewModel&)> edit;
        QString reason;
    } cases[] = {
        {"a table typed into past the cap of a slide",
         [] { return holding({test::textSlide(QStringLiteral("Intro")), Slide(QUuid::createUuid(), {table(15, 16, kFullCell)})}); },
         [](PresentationViewModel& model) {
             model.setSelectedSlideIndex(1);
             Slide slide = model.selectedSlide();
             // The table goes from 15 x 16 = 240 full cells, about 15 MiB, to 256, about 16 MiB.
             slide.blocks[0].tableBlock()->addRow(15, true);
             for (qint64 column = 0; column < 16; ++column)
                 slide.blocks[0].tableBlock()->updateCell(15, column, kFullCell);
             // The copy is finished before it is set, so the row and its 16 texts arrive as one
             // edit and give one refusal.
             model.selectedSlideBinding().set(slide);
         },
         QStringLiteral("slide 2 is too large")},
        {"a row added to a table of as many cells as a table holds",
         [] { return holding({Slide(QUuid::createUuid(), {table(1000, 100, QString())})}); },
         [](PresentationViewModel& model) {
             // The table has 1000 x 100 = 100,000 cells and the row makes them 100,100. The cells
             // hold no text, so the refusal is about their number and not the slide's size.
             Slide slide = model.selectedSlide();
             SlideViewModel().addTableRow(slide, slide.blocks[0].id(), 500, false);
             model.selectedSlideBinding().set(slide);
         },
         QStringLiteral("a table on slide 1 has too many cells")},
        {"a column added to it",
         [] { return holding({test::textSlide(QStringLiteral("Intro")), Slide(QUuid::createUuid(), {table(1000, 100, QString())})}); },
         [](PresentationViewModel& model) {
             model.setSelectedSlideIndex(1);
             Slide slide = model.selectedSlide();
             // One more column means one more cell in each of the 1000 rows: 101,000 cells.
             SlideViewModel().addTableColumn(slide, slide.blocks[0].id(), 0, true);
             model.selectedSlideBinding().set(slide);
         },
         QStringLiteral("a table on slide 2 has too many cells")},
        {"slides pasted past the total of them all", [] { return holding(mebibyteSlides(62)); },
         [](PresentationViewModel& model) {
             // The first copy makes 63 slides and goes through; the second would make 64 and is
             // refused. So two pastes give one refusal, and the state kept is the one with 63
             // slides, not the start.
             for (int i = 0; i < 2; ++i) {
                 Slide copy = model.selectedSlide();
                 copy.id = QUuid::createUuid();
                 model.addSlideAfterSelected(copy);
             }
         },
         QStringLiteral("the slides together are too large")},
        {"the Director's edit putting two full tables on one slide",
         [] { return holding({test::textSlide(QStringLiteral("One")), test::textSlide(QStringLiteral("Two"))}); },
         [](PresentationViewModel& model) {
             Presentation edited = model.presentation();
             // Each table has 100,000 cells, as many as a table holds, so neither breaks that rule
             // by itself. The two together are what makes the slide too large.
             edited.arc.sections[0].blocks[0].slides[1].blocks = {table(1000, 100, QStringLiteral("1")),
                                                                  table(1000, 100, QStringLiteral("2"))};
             model.setPresentation(edited);
             // Putting the edit in the editor and handing it on to the document must give one
             // refusal between them, not one each.
             model.syncDocument();
         },
         QStringLiteral("slide 2 is too large")},
        {"a section added to an arc of as many as it may hold",
         [] { return counted(PackageLimits::maximumSections, 1, 1, 1); },
         [](PresentationViewModel& model) {
             Arc arc = model.presentation().arc;
             arc.sections.append(StorySection{QUuid::createUuid(), StorySectionType::close, {}});
             model.arcBinding().set(arc);
         },
         QStringLiteral("the arc has too many sections")},
        {"a story block added to a full section",
         [] { return counted(1, PackageLimits::maximumStoryBlocksPerSection, 1, 1); },
         [](PresentationViewModel& model) {
             Arc arc = model.presentation().arc;
             // The message counts sections from 1, so sections[0] is its "section 1".
             arc.sections[0].blocks.append(StoryBlock::fromPredefined(PredefinedBlockType::openLoop));
             model.arcBinding().set(arc);
         },
         QStringLiteral("section 1 has too many story blocks")},
        {"a slide added to as many as a presentation may hold",
         [] { return counted(1, 1, PackageLimits::maximumSlides, 1); },
         [](PresentationViewModel& model) { model.addSlideAfterSelected(); },
         QStringLiteral("the presentation has too many slides")},
        {"the Director's edit putting a block more on a full slide",
         [] { return counted(1, 1, 2, PackageLimits::maximumBlocksPerSlide); },
         [](PresentationViewModel& model) {
             Presentation edited = model.presentation();
             // The second slide has a single block, so the message has to name the slide that was
             // changed.
             edited.arc.sections[0].blocks[0].slides[0].blocks.append(test::textBlock(QStringLiteral("More")));
             model.setPresentation(edited);
             model.syncDocument();
         },
         QStringLiteral("slide 1 has too many blocks")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Built once and given to both document and view model: a second call would make new
        // random ids, and the two would start out different.
        const Presentation start = c.start();
        PresentationDocument document(start);
        PresentationViewModel model(start, &document, clock);
        // The spy records only what is emitted after it is attached, so it has to come before the
        // edit.
        QSignalSpy refusals(&model, &PresentationViewModel::editRefused);
        c.edit(model);
        // An assertion, because the next check reads the first refusal and there must be one.
        ASSERT_EQ(refusals.size(), 1);
        EXPECT_EQ(refusals.at(0).at(0).toString(),
                  QStringLiteral("With this change, ") + c.reason
                      + QStringLiteral(" to save and open again. The presentation is kept as it was before it."));
        // Taken back in the editor; the document holds the last state that can be saved.
        EXPECT_TRUE(sameStoredContent(model.presentation(), document.presentation()));
        // No refusal from the gauge means the document as it stands could be saved, which for the
        // pasted slides is the state after the first copy.
        EXPECT_FALSE(PackageGauge().refusal(document.presentation()));
    }
}

// The other side of the rule: an edit within the limits reaches the document unhindered, and an
// edit that shrinks a presentation already past them is accepted even when the result is still too
// large.
TEST_F(EditsWithinPackageLimitsTest, EditsWithinTheLimitsGoThroughAndOneAlreadyPastThemStillTakesEdits)
{
    // Sixty-three slides of a mebibyte fit; one more slide does too, the next one does not.
    {
        const Presentation start = holding(mebibyteSlides(62));
        PresentationDocument document(start);
        PresentationViewModel model(start, &document, clock);
        QSignalSpy refusals(&model, &PresentationViewModel::editRefused);
        Slide copy = model.selectedSlide();
        copy.id = QUuid::createUuid();
        model.addSlideAfterSelected(copy);
        EXPECT_EQ(refusals.size(), 0);
        EXPECT_EQ(document.presentation().allSlides().size(), 63);
    }
    // A presentation made past them elsewhere can be brought back within: a deleted slide is no
    // refusal.
    const Presentation start = holding(mebibyteSlides(66));
    // Without this the deletion below would show nothing, since the start might be within the
    // limits.
    ASSERT_TRUE(PackageGauge().refusal(start));
    PresentationDocument document(start);
    PresentationViewModel model(start, &document, clock);
    QSignalSpy refusals(&model, &PresentationViewModel::editRefused);
    // 66 slides become 65, which is still past the total that stops a 64th slide in the test
    // above. Refusing by the result alone would leave such a presentation impossible to cut down
    // step by step.
    EXPECT_TRUE(model.deleteSlide(start.allSlides().first().id));
    EXPECT_EQ(refusals.size(), 0);
    // Counted in the document and not the view model, to show that the deletion was passed on.
    EXPECT_EQ(document.presentation().allSlides().size(), 65);
}

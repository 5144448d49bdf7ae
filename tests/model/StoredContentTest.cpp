#include "model/StoredContent.h"

#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

using namespace ovrin;

namespace {

QUuid fixedId(uint n)
{
    return QUuid(n, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

// Every stored field filled in, built anew on each call so that two results share no data.
Presentation full()
{
    Presentation p;
    p.id = fixedId(1);
    p.title = QStringLiteral("Talk");
    p.author = QStringLiteral("Ada");
    p.description = QStringLiteral("About things");
    p.duration = PresentationDuration::fifteenMinutes;
    p.audience.shortDescription = QStringLiteral("Peers");
    p.audience.opinionOnTopic = QStringLiteral("Curious");
    p.audience.goalOrPain = QStringLiteral("Time");
    p.purpose = {PresentationPurpose::educate, PresentationPurpose::sell};
    p.createdAt = p.modifiedAt = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    p.theme.tableStyle.secondaryCellColor = RGBColor{0.1, 0.2, 0.3};
    TableBlock table(fixedId(2), ContentAlignment::center, 3, true, false);
    table.highlightedRows = {1};
    table.highlightedColumns = {2};
    StoryBlock block = StoryBlock::fromPredefined(PredefinedBlockType::allCases()[3], QStringLiteral("Idea"));
    block.id = fixedId(3);
    block.slides = {Slide(fixedId(4),
                          {TextBlock{fixedId(5), BlockType::h1, ContentAlignment::leading, QStringLiteral("Caf\u00e9"),
                                     RGBColor{1, 0, 0}},
                           ImageBlock{fixedId(6), ContentAlignment::trailing, QStringLiteral("/a.png"), 200, 4}, table},
                          ContentArrangement::center, RGBColor{0, 0, 1}, false)};
    p.arc.sections = {StorySection{fixedId(7), StorySectionType::stakes, {block}}};
    return p;
}

Slide& slide(Presentation& p)
{
    return p.arc.sections[0].blocks[0].slides[0];
}

TextBlock& heading(Presentation& p)
{
    return *slide(p).blocks[0].textBlock();
}

TableBlock& table(Presentation& p)
{
    return *slide(p).blocks[2].tableBlock();
}

} // namespace

TEST(StoredContent, EveryStoredFieldCountsButTheDates)
{
    const struct {
        const char* change;
        std::function<void(Presentation&)> apply;
        bool same;
    } cases[] = {
        {"created date", [](Presentation& p) { p.createdAt = p.createdAt.addDays(-1); }, true},
        {"modified date", [](Presentation& p) { p.modifiedAt = p.modifiedAt.addDays(1); }, true},
        {"id", [](Presentation& p) { p.id = fixedId(99); }, false},
        {"title", [](Presentation& p) { p.title += u'!'; }, false},
        {"author", [](Presentation& p) { p.author.clear(); }, false},
        {"duration", [](Presentation& p) { p.duration = PresentationDuration::overOneHour; }, false},
        {"audience enum", [](Presentation& p) { p.audience.ageGroup = Audience::AgeGroup::_65over; }, false},
        {"audience free text", [](Presentation& p) { p.audience.opinionOnTopic = QStringLiteral("Sceptical"); }, false},
        {"purpose order", [](Presentation& p) { std::swap(p.purpose[0], p.purpose[1]); }, false},
        {"margins", [](Presentation& p) { p.theme.contentMargins += 1; }, false},
        {"text style size", [](Presentation& p) { p.theme.textStyles[BlockType::body].fontSize += 1; }, false},
        {"text style weight", [](Presentation& p) { p.theme.textStyles[BlockType::h2].fontWeight = FontWeight::black; }, false},
        {"missing text style", [](Presentation& p) { p.theme.textStyles.remove(BlockType::h3); }, false},
        {"table style", [](Presentation& p) { p.theme.tableStyle.altBorderColor.green += 0.01; }, false},
        {"absent secondary cell", [](Presentation& p) { p.theme.tableStyle.secondaryCellColor.reset(); }, false},
        {"section type", [](Presentation& p) { p.arc.sections[0].type = StorySectionType::core; }, false},
        {"block description", [](Presentation& p) { p.arc.sections[0].blocks[0].description += u'.'; }, false},
        {"block rhetoric", [](Presentation& p) {
             RhetoricValue& pathos = p.arc.sections[0].blocks[0].rhetoric.pathos;
             pathos = pathos == RhetoricValue::high ? RhetoricValue::low : RhetoricValue::high;
         }, false},
        {"block category", [](Presentation& p) { p.arc.sections[0].blocks[0].category = StoryBlockCategory::other; }, false},
        {"block kind", [](Presentation& p) { p.arc.sections[0].blocks[0].blockType = StoryBlockType::custom(); }, false},
        {"slide colour", [](Presentation& p) { slide(p).overrideColor.reset(); }, false},
        {"uses alt scheme", [](Presentation& p) { slide(p).usesAltScheme = true; }, false},
        {"arrangement", [](Presentation& p) { slide(p).contentArrangement = ContentArrangement::bottom; }, false},
        {"text colour", [](Presentation& p) { heading(p).overrideColor = RGBColor{1, 0, 0.5}; }, false},
        {"text type", [](Presentation& p) { heading(p).type = BlockType::h2; }, false},
        {"image corner", [](Presentation& p) { slide(p).blocks[1].imageBlock()->cornerRadius = 5; }, false},
        {"table cell", [](Presentation& p) { table(p).updateCell(2, 1, QStringLiteral("x")); }, false},
        {"table header", [](Presentation& p) { table(p).hasHeaderColumn = true; }, false},
        {"table highlight", [](Presentation& p) { table(p).highlightedColumns = {0}; }, false},
        {"block order", [](Presentation& p) { slide(p).blocks.swapItemsAt(0, 1); }, false},
        // Equal under canonical equivalence, yet another text on disk.
        {"decomposed letter", [](Presentation& p) { heading(p).content = QStringLiteral("Cafe\u0301"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        Presentation changed = full();
        c.apply(changed);
        EXPECT_EQ(sameStoredContent(full(), changed), c.same);
        EXPECT_EQ(sameStoredContent(changed, full()), c.same);
    }
}

TEST(StoredContent, NumbersCompareByValueAndSharedPartsAreEqual)
{
    Presentation a = full();
    Presentation b = full();
    // The model's == takes the decomposed form for the same text; the stored content does not.
    heading(b).content = QStringLiteral("Cafe\u0301");
    EXPECT_TRUE(heading(a) == heading(b));
    EXPECT_FALSE(sameStoredContent(a, b));

    b = full();
    a.theme.elementSpacing = 0.0;
    b.theme.elementSpacing = -0.0;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    a.theme.backgroundColor.red = b.theme.backgroundColor.red = nan;
    slide(a).blocks[1].imageBlock()->imageHeight = slide(b).blocks[1].imageBlock()->imageHeight = nan;
    EXPECT_TRUE(sameStoredContent(a, b));
    EXPECT_TRUE(sameStoredContent(a, a));

    // A copy edited in one slide compares with its original.
    Presentation edited = a;
    heading(edited).content = QStringLiteral("Other");
    EXPECT_FALSE(sameStoredContent(a, edited));
    heading(edited).content = heading(a).content;
    EXPECT_TRUE(sameStoredContent(a, edited));
}

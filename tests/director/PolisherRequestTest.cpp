/*
 * Checks the JSON body that PolisherRequest builds from a presentation, a story block, a slide
 * index and optional extras, along with the two stored preferences that feed its settings object.
 * Most tests go through requestJson, which makes a request and turns it into JSON, and then
 * compare whole sub-objects, so a surplus or missing key fails just like a wrong value. The
 * preferences come from the stored defaults and not from an argument, which is why a test that
 * builds a full request opens a ScopedDefaults first. Presentations come either from slides(),
 * where the count matters, or from the SmallTalk fixture, where the order of blocks and sections
 * matters.
 */
#include "DirectorFixtures.h"

#include "director/DirectorInterventionLevel.h"
#include "director/DirectorPersonality.h"
#include "director/PolisherRequest.h"
#include "platform/Json.h"
#include "support/TestEnvironment.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace ovrin;
using namespace ovrin::test;

namespace {

// One story block holding `count` slides of one h1 block each.
Presentation slides(int count)
{
    // A count of 0 still gives one section with one empty story block, so callers can read
    // sections[0].blocks[0] whatever the count.
    Presentation presentation;
    StoryBlock block = StoryBlock::fromPredefined(PredefinedBlockType::allCases()[0]);
    block.id = QUuid::createUuid();
    // The text of a slide is its own position, so a window that is off by one shows up in the
    // content as well as in the ids. The slides go in before the block is put into the section,
    // because the section gets a copy and would miss later additions.
    for (int i = 0; i < count; ++i)
        block.slides.append(slideOf({textBlock(QString::number(i), BlockType::h1)}));
    presentation.arc.sections = {StorySection{QUuid::createUuid(), StorySectionType::core, {block}}};
    return presentation;
}

// The prompt has a space at each end so that a test can tell it is sent untrimmed. The three empty
// arguments are the focused block, the conversation id and the tool outputs, so the result is the
// smallest body a request can have.
QJsonObject requestJson(const Presentation& presentation, const StoryBlock& block, qint64 index = 0)
{
    return PolisherRequest::make(QStringLiteral(" Tighten it "), presentation, block, index, std::nullopt,
                                 std::nullopt, std::nullopt)
        .toJson();
}

} // namespace

TEST(DirectorPreferences, CasesCarryTheirRawValuesTitlesSummariesAndWireNames)
{
    // Each case is flattened into one string, so a single list comparison covers the number of
    // cases, their order and all four properties. The raw value is filled in first and the three
    // texts together afterwards, so a percent sign in a text would not be taken for a placeholder.
    QStringList personalities;
    for (const DirectorPersonality p : DirectorPersonality::allCases())
        personalities << QStringLiteral("%1 %2 %3 %4").arg(p.rawValue()).arg(p.title(), p.wireName(), p.summary());
    EXPECT_EQ(personalities, QStringList({
                                 "0 Coach coach constructive, steady, practical",
                                 "1 Critic critic sharp, direct, standards-first",
                                 "2 Storyteller storyteller warm, imaginative, narrative-driven",
                                 QString::fromUtf8("3 Producer producer decisive, “ship it,” outcome-focused"),
                             }));
    QStringList levels;
    for (const DirectorInterventionLevel l : DirectorInterventionLevel::allCases())
        levels << QStringLiteral("%1 %2 %3 %4").arg(l.rawValue()).arg(l.title(), l.wireName(), l.summary());
    EXPECT_EQ(levels, QStringList({
                          QString::fromUtf8("0 Minimal minimal Just polish, don’t touch my thinking."),
                          "1 Balanced balanced Help me improve the message, but keep it my message.",
                          "2 Assertive assertive Be a co-writer. Take liberties.",
                      }));
    // These are the values just outside each range: personalities run from 0 to 3 and levels from
    // 0 to 2. An unknown value gives an empty result here; falling back to a default is left to
    // stored(), which the next test covers.
    EXPECT_FALSE(DirectorPersonality::fromRawValue(4));
    EXPECT_FALSE(DirectorPersonality::fromRawValue(-1));
    EXPECT_FALSE(DirectorInterventionLevel::fromRawValue(3));
    EXPECT_FALSE(DirectorInterventionLevel::fromRawValue(-1));
}

TEST(DirectorPreferences, RequestsSendTheStoredValuesThroughTheAccessors)
{
    struct Case {
        std::optional<qint64> personality; // none: unset
        std::optional<qint64> level;
        const char* sentPersonality;
        const char* sentLevel;
    };
    // Each preference falls back on its own: with 3 and 5 stored, the personality stays producer
    // while the level, being out of range, becomes balanced. The default level is raw value 1, not
    // 0, so the row with 0 and 0 also proves that a stored zero is not mistaken for an unset
    // value.
    const Case cases[] = {
        {std::nullopt, std::nullopt, "coach", "balanced"},
        {0, 0, "coach", "minimal"},
        {1, 1, "critic", "balanced"},
        {2, 2, "storyteller", "assertive"},
        {3, 5, "producer", "balanced"},
        {7, -1, "coach", "balanced"},
        {-3, 3, "coach", "balanced"},
    };
    const SmallTalk talk;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sentPersonality) + " " + c.sentLevel);
        // Made anew for each row, so that a row does not see what the row before it stored.
        ScopedDefaults defaults;
        if (c.personality)
            defaults.store().setInt(DirectorPersonality::settingKey, *c.personality);
        if (c.level)
            defaults.store().setInt(DirectorInterventionLevel::settingKey, *c.level);
        EXPECT_EQ(DirectorPersonality::stored().wireName(), c.sentPersonality);
        EXPECT_EQ(DirectorInterventionLevel::stored().wireName(), c.sentLevel);
        // The request must agree with the accessors checked just above, since a request that read
        // the raw number itself would skip the fallback.
        const QJsonObject settings = requestJson(talk.presentation, talk.first())["settings"].toObject();
        EXPECT_EQ(settings, QJsonObject({{"personality", c.sentPersonality}, {"interventionLevel", c.sentLevel}}));
    }
}

TEST(PolisherRequest, WindowHoldsUpToFiveSlidesAroundTheClampedIndex)
{
    struct Case {
        int slideCount;
        qint64 index;
        qint64 start;
        qint64 end;
    };
    // The index is first brought into 0 to count - 1, then the window takes two slides on either
    // side and is cut at the ends without being shifted to stay five long. For 10 slides, index 5
    // gives 3 to 7, index 9 gives 7 to 9, and -40 becomes 0 and gives 0 to 2. For 3 slides, index
    // 5 becomes 2 and gives 0 to 2. Both ends are inclusive.
    const Case cases[] = {
        {0, 0, 0, 0},  {0, 4, 0, 0},  {10, 0, 0, 2}, {10, 9, 7, 9}, {10, 5, 3, 7},
        {1, 0, 0, 0},  {3, 1, 0, 2},  {3, 5, 0, 2},  {3, -1, 0, 2}, {10, -40, 0, 2},
    };
    ScopedDefaults defaults;
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 slides, index %2").arg(c.slideCount).arg(c.index).toStdString());
        const Presentation presentation = slides(c.slideCount);
        const QList<Slide> all = presentation.allSlides();
        const StoryBlock& block = presentation.arc.sections[0].blocks[0];
        const QJsonObject request = requestJson(presentation, block, c.index);

        // Only the window uses the clamped index. The currentSlideIndex goes out as it was passed,
        // so 3 slides with index 5 send 5 next to a window of 0 to 2.
        EXPECT_EQ(request["navigation"].toObject(),
                  QJsonObject({{"currentSlideIndex", c.index}, {"totalSlides", c.slideCount},
                               {"windowStart", c.start}, {"windowEnd", c.end}}));
        QJsonArray expected;
        // With no slides, start and end are both 0, the same as for a single slide. The test on
        // slideCount keeps the inclusive loop from reading all[0] of an empty list.
        for (qint64 i = c.start; c.slideCount > 0 && i <= c.end; ++i) {
            // Dereferencing without a check relies on slides() giving each slide exactly one
            // block, a text.
            const TextBlock& text = *all[i].blocks[0].textBlock();
            expected.append(QJsonObject{
                {"slideId", json::uuidText(all[i].id)},
                {"index", i},
                {"blocks", QJsonArray{QJsonObject{{"blockId", json::uuidText(text.id)}, {"type", "h1"},
                                                  {"contentAlignment", "leading"}, {"content", text.content}}}},
            });
        }
        EXPECT_EQ(request["slidesWindow"].toArray(), expected);
    }
}

TEST(PolisherRequest, WindowIndicesCountAcrossStoryBlocksAndSections)
{
    ScopedDefaults defaults;
    const SmallTalk talk; // slides "four", "mixed" in the first section, "lone" in the second
    // Index 2 is the last of three slides, so the window is 0 to 2. The lone slide is the first of
    // its own section, yet its index must be 2: positions run through the whole presentation and
    // do not restart with a block or section.
    const SlidesWindow window = PolisherRequest::makeSlidesWindow(talk.presentation, 2);
    ASSERT_EQ(window.slides.size(), 3);
    EXPECT_EQ(window.slides[2].slideId, json::uuidText(talk.lone().id));
    EXPECT_EQ(window.slides[2].index, 2);
    EXPECT_EQ(window.windowStart, 0);
    EXPECT_EQ(window.windowEnd, 2);
}

TEST(PolisherRequest, ImageAndTableBlocksTravelWithoutContent)
{
    const ImageBlock image = imageBlock();
    const TableBlock table(QUuid::createUuid(), ContentAlignment::trailing, 2, true, false);
    // The third block has a null string as its text, the hardest case to tell apart from a block
    // that has no text at all.
    const Slide slide = slideOf({image, table, TextBlock{QUuid::createUuid(), BlockType::presenterNotes,
                                                         ContentAlignment::center, QString(), std::nullopt}});
    const QJsonArray blocks = SlideWindowDTO::of(slide, 4).toJson()["blocks"].toArray();
    // Comparing the whole object is what proves that the content key is left out, rather than sent
    // as null or empty.
    EXPECT_EQ(blocks[0].toObject(), QJsonObject({{"blockId", json::uuidText(image.id)}, {"type", "image"},
                                                 {"contentAlignment", "center"}}));
    EXPECT_EQ(blocks[1].toObject(), QJsonObject({{"blockId", json::uuidText(table.id)}, {"type", "table"},
                                                 {"contentAlignment", "trailing"}}));
    // An empty text is still a text.
    EXPECT_EQ(blocks[2].toObject()["content"], QJsonValue(""));
}

TEST(PolisherRequest, BodyCarriesTheBriefTheStoryBlockAndOnlyTheOptionalsGiven)
{
    ScopedDefaults defaults;
    SmallTalk talk;
    Presentation& presentation = talk.presentation;
    presentation.duration = PresentationDuration::overOneHour;
    // The same purpose is given twice to show that the list is passed on as it is, with duplicates
    // kept.
    presentation.purpose = {PresentationPurpose::allCases()[4], PresentationPurpose::allCases()[4]};
    presentation.audience.groupSize = Audience::GroupSize::extraLarge;
    presentation.audience.mainRole = Audience::MainRole::practicioners;
    presentation.audience.ageGroup = Audience::AgeGroup::_under18;
    presentation.audience.knowledgeLevel = Audience::KnowledgeLevel::mixed;
    presentation.audience.mainMotivation = Audience::MainMotivation::saveTime_Money;
    // Set only so that the comparison of the whole audience object below fails if this field ever
    // reaches the body.
    presentation.audience.shortDescription = QStringLiteral("not sent");

    const QJsonObject bare = requestJson(presentation, talk.second(), 2);
    // QJsonObject returns its keys sorted, hence the alphabetical list. The selectedBlockId,
    // conversationId and toolOutputs keys must be absent when not given, not present with null.
    EXPECT_EQ(QStringList(bare.keys()), QStringList({"audience", "navigation", "presentationMeta", "prompt", "settings",
                                                     "slidesWindow", "storyBlockContext"}));
    EXPECT_EQ(bare["prompt"], QJsonValue(" Tighten it "));
    EXPECT_EQ(bare["presentationMeta"].toObject(),
              QJsonObject({{"title", "Small talk"}, {"purpose", QJsonArray{"Raise Money", "Raise Money"}},
                           {"duration", ">1hr"}}));
    EXPECT_EQ(bare["audience"].toObject(),
              QJsonObject({{"groupSize", "Extra Large (100+)"}, {"mainRole", "Practicioners"}, {"ageGroup", "<18"},
                           {"knowledgeLevel", "Mixed"}, {"mainMotivation", "Save Time/Money"}}));
    // The section type is not part of the story block; it is found from the section that holds the
    // block. The second block gives stakes here and the first gives hook further down.
    EXPECT_EQ(bare["storyBlockContext"].toObject(),
              QJsonObject({{"id", json::uuidText(talk.second().id)}, {"name", talk.second().name},
                           {"sectionType", "stakes"}, {"mainIdea", talk.second().mainIdea}}));

    presentation.purpose.clear();
    const QUuid focused = talk.blockOfFour(1);
    const QJsonObject full =
        PolisherRequest::make(QString(), presentation, talk.first(), 0, focused, QStringLiteral("conv-1"),
                              QList<ToolOutputDTO>{{QStringLiteral("call_1"), QStringLiteral(R"({"slides":[]})")}})
            .toJson();
    // An empty purpose list is still sent, as an empty array.
    EXPECT_EQ(full["presentationMeta"].toObject()["purpose"], QJsonArray());
    EXPECT_EQ(full["selectedBlockId"], json::uuidText(focused));
    EXPECT_EQ(full["conversationId"], QJsonValue("conv-1"));
    EXPECT_EQ(full["toolOutputs"], QJsonArray({QJsonObject{{"call_id", "call_1"}, {"output", R"({"slides":[]})"}}}));
    EXPECT_EQ(full["storyBlockContext"].toObject()["sectionType"], QJsonValue("hook"));

    // An empty list of outputs is not the same as none: it keeps the toolOutputs key with an empty
    // array, while nullopt drops the key, as the bare request showed.
    const QJsonObject noOutputs =
        PolisherRequest::make(QString(), presentation, talk.first(), 0, std::nullopt, QStringLiteral("c"),
                              QList<ToolOutputDTO>{})
            .toJson();
    EXPECT_EQ(noOutputs["toolOutputs"], QJsonArray());
}

TEST(PolisherRequest, StaleStoryBlockIsSentAsCoreWithThePassedTexts)
{
    ScopedDefaults defaults;
    const SmallTalk talk;
    // The copy starts from a block whose section type is hook. With a new id it matches no block
    // of the presentation, so the lookup fails and the type becomes core, while id, name and main
    // idea come from the block passed in.
    StoryBlock stale = talk.first();
    stale.id = QUuid::createUuid();
    stale.name = QStringLiteral("Old name");
    stale.mainIdea = QStringLiteral("Old idea");
    EXPECT_EQ(requestJson(talk.presentation, stale)["storyBlockContext"].toObject(),
              QJsonObject({{"id", json::uuidText(stale.id)}, {"name", "Old name"}, {"sectionType", "core"},
                           {"mainIdea", "Old idea"}}));
}

/*
 * Checks how a presentation numbers, locates, writes and reads its slides, and how audience,
 * purpose and duration values map to text. One fixture of five slides in three blocks feeds the
 * look-up tests and the JSON round trip; its ids are random, so expectations take them from the
 * fixture itself. The look-ups go from an id to a slide, number or position and yield an empty
 * result when nothing matches. The JSON tests write an object, read it back, then spoil one key at
 * a time and expect json::DecodingError.
 */
#include "model/Presentation.h"
#include "platform/Json.h"
#include "theme/PredefinedThemes.h"

#include <gtest/gtest.h>

using namespace ovrin;

namespace {

StoryBlock blockWithSlides(int count)
{
    // The totals in the tests, such as 2 + 0 + 3 = 5, hold only while fromPredefined gives a block
    // without slides.
    StoryBlock block = StoryBlock::fromPredefined(PredefinedBlockType::caseStudy);
    // A new Slide on each pass brings its own id; repeating one Slide would make the look-ups by
    // id stop at its first copy.
    for (int i = 0; i < count; ++i)
        block.slides.append(Slide());
    return block;
}

Audience sampleAudience()
{
    // The values go by position, so a field added or moved in Audience shifts them. The three
    // texts are null strings, which must still be written as keys.
    return Audience{Audience::GroupSize::extraLarge, Audience::MainRole::practicioners, Audience::AgeGroup::_18to24,
                    QString(), Audience::KnowledgeLevel::mixed, QString(), Audience::MainMotivation::saveTime_Money,
                    QString()};
}

// Blocks with 2, 0 and 3 slides: the first two in section 0, the third in section 1.
Presentation numberedPresentation()
{
    Presentation presentation;
    presentation.id = QUuid::createUuid();
    presentation.arc.sections = {
        StorySection{QUuid::createUuid(), StorySectionType::hook, {blockWithSlides(2), blockWithSlides(0)}},
        StorySection{QUuid::createUuid(), StorySectionType::close, {blockWithSlides(3)}},
    };
    return presentation;
}

} // namespace

TEST(Presentation, SlideNumberingAcrossSections)
{
    const Presentation presentation = numberedPresentation();
    const StoryBlock& third = presentation.arc.sections[1].blocks[0];

    // Numbers start at 1 and run on across sections. The empty block adds nothing, so the third
    // block begins at 2 + 0 + 1 = 3 and ends at 5.
    EXPECT_EQ(presentation.slideNumber(presentation.arc.sections[0].blocks[0].slides[0].id), 1);
    EXPECT_EQ(presentation.slideNumber(third.slides[0].id), 3);
    EXPECT_EQ(presentation.slideNumber(third.slides[2].id), 5);
    // Section, block and slide indexes start at 0, and the block index starts again in each
    // section: the third block overall is block 0 of section 1.
    EXPECT_EQ(presentation.slideLocation(third.slides[0].id), (SlideLocation{1, 0, 0, third.id}));
    EXPECT_EQ(presentation.slideLocation(third.slides[2].id), (SlideLocation{1, 0, 2, third.id}));
    EXPECT_EQ(presentation.slide(third.slides[1].id), third.slides[1]);

    // The list follows the numbering, one lower: all[2] is slide number 3.
    const QList<Slide> all = presentation.allSlides();
    ASSERT_EQ(all.size(), 5);
    EXPECT_EQ(all[1], presentation.arc.sections[0].blocks[0].slides[1]);
    EXPECT_EQ(all[2], third.slides[0]);

    EXPECT_EQ(presentation.storyBlockPosition(presentation.arc.sections[0].blocks[1].id), (std::pair<qsizetype, qsizetype>(0, 1)));
    EXPECT_EQ(presentation.storyBlockPosition(third.id), (std::pair<qsizetype, qsizetype>(1, 0)));
    // Only block ids match here; the id of a slide or a section that does exist finds nothing.
    EXPECT_FALSE(presentation.storyBlockPosition(third.slides[0].id));
    EXPECT_FALSE(presentation.storyBlockPosition(presentation.arc.sections[0].id));

    const QUuid unknown = QUuid::createUuid();
    EXPECT_FALSE(presentation.slide(unknown));
    EXPECT_FALSE(presentation.slideLocation(unknown));
    EXPECT_FALSE(presentation.slideNumber(unknown));
}

TEST(Presentation, LookUpsReportTheFirstOccurrence)
{
    Presentation presentation = numberedPresentation();
    // The copy keeps the id of the original, so its other arrangement is what shows which of the
    // two a look-up returned.
    Slide duplicate = presentation.arc.sections[1].blocks[0].slides[1];
    duplicate.contentArrangement = ContentArrangement::bottom;
    // Filling the empty block puts the copy after the first two slides, at number 3, while the
    // original moves back to number 5.
    presentation.arc.sections[0].blocks[1].slides = {duplicate};

    EXPECT_EQ(presentation.slideNumber(duplicate.id), 3);
    EXPECT_EQ(presentation.slide(duplicate.id)->contentArrangement, ContentArrangement::bottom);
    EXPECT_EQ(presentation.slideLocation(duplicate.id),
              (SlideLocation{0, 1, 0, presentation.arc.sections[0].blocks[1].id}));

    // No sections at all, and then a section whose only block is empty: both give an empty list,
    // and a null id finds no slide.
    Presentation empty;
    EXPECT_TRUE(empty.allSlides().isEmpty());
    empty.arc.sections = {StorySection{QUuid::createUuid(), StorySectionType::core, {blockWithSlides(0)}}};
    EXPECT_TRUE(empty.allSlides().isEmpty());
    EXPECT_FALSE(empty.slideNumber(QUuid()));
}

TEST(Presentation, JsonRoundTrip)
{
    Presentation presentation = numberedPresentation();
    presentation.title = QStringLiteral("Talk");
    presentation.author = QStringLiteral("Ana");
    presentation.duration = PresentationDuration::overOneHour;
    presentation.audience = sampleAudience();
    presentation.purpose = {PresentationPurpose::sell, PresentationPurpose::other};
    presentation.createdAt = QDateTime::fromSecsSinceEpoch(1741944413, Qt::UTC);
    // Set apart from the creation date, so that mixing up the two dates would show.
    presentation.modifiedAt = presentation.createdAt.addDays(3);
    // A theme other than the default, so a reader that ignored the stored theme and fell back to
    // the default would fail below.
    presentation.theme = PredefinedThemes(PredefinedThemes::tokyo).theme();

    const QJsonObject written = presentation.toJson();
    // Literal texts are checked because a round trip alone would still pass if writer and reader
    // changed their spelling together.
    EXPECT_EQ(written[u"duration"], QJsonValue(QStringLiteral(">1hr")));
    EXPECT_EQ(written[u"purpose"], (QJsonArray{"Sell", "Other"}));
    EXPECT_TRUE(written[u"audience"].toObject().contains(u"group_size"));

    // Goes through actual text, not just the object, so the printing and parsing of values is
    // covered too.
    const Presentation read = Presentation::fromJson(json::parse(json::pretty(written)));
    EXPECT_EQ(read.id, presentation.id);
    EXPECT_EQ(read.title, presentation.title);
    EXPECT_EQ(read.author, presentation.author);
    EXPECT_EQ(read.description, presentation.description);
    EXPECT_EQ(read.duration, presentation.duration);
    EXPECT_EQ(read.audience, presentation.audience);
    EXPECT_EQ(read.purpose, presentation.purpose);
    EXPECT_EQ(read.createdAt, presentation.createdAt);
    EXPECT_EQ(read.modifiedAt, presentation.modifiedAt);
    EXPECT_EQ(read.theme, presentation.theme);
    EXPECT_NE(read.theme, Theme::defaultTheme());
    EXPECT_EQ(read.arc.sections, presentation.arc.sections);

    // Every top-level key that is written is also required on reading. Each pass removes one from
    // a fresh copy; a new key that may be absent would need an exception here.
    for (const QString& key : written.keys()) {
        QJsonObject missing = written;
        missing.remove(key);
        EXPECT_THROW(Presentation::fromJson(missing), json::DecodingError) << key.toStdString();
    }
    QJsonObject badPurpose = written;
    // One unknown purpose fails the whole presentation, even beside a valid one; it is not
    // skipped.
    badPurpose[u"purpose"] = QJsonArray{"Sell", "Profit"};
    EXPECT_THROW(Presentation::fromJson(badPurpose), json::DecodingError);
}

TEST(Audience, EnumerationTexts)
{
    // These counts have to change along with the cases of each enumeration.
    EXPECT_EQ(Audience::GroupSize::allCases().size(), 5);
    EXPECT_EQ(Audience::MainRole::allCases().size(), 5);
    EXPECT_EQ(Audience::AgeGroup::allCases().size(), 7);
    EXPECT_EQ(Audience::KnowledgeLevel::allCases().size(), 4);
    EXPECT_EQ(Audience::MainMotivation::allCases().size(), 7);
    EXPECT_EQ(PresentationPurpose::allCases().size(), 12);
    EXPECT_EQ(PresentationDuration::allCases().size(), 5);

    EXPECT_EQ(Audience::GroupSize::fromText(QStringLiteral("Small (1-10)")), Audience::GroupSize::small);
    // Matching is exact: another letter case, a trailing space or the name of the case in code is
    // refused.
    for (const char* refused : {"small (1-10)", "Small (1-10) ", "small"})
        EXPECT_FALSE(Audience::GroupSize::fromText(QString::fromLatin1(refused))) << refused;
    // The text of this case is matched letter for letter, so changing its spelling would also
    // change which stored files can be read.
    EXPECT_FALSE(Audience::MainRole::fromText(QStringLiteral("Practitioners")));
    EXPECT_EQ(Audience::MainRole::fromText(QStringLiteral("Practicioners")), Audience::MainRole::practicioners);
    EXPECT_EQ(Audience::AgeGroup(Audience::AgeGroup::_under18).text(), QStringLiteral("<18"));
    EXPECT_EQ(PresentationPurpose(PresentationPurpose::pitchIdea).text(), QStringLiteral("Pitch an Idea"));
    EXPECT_EQ(PresentationPurpose(PresentationPurpose::update_Status).text(), QStringLiteral("Update/Status"));
    EXPECT_EQ(Audience::MainMotivation(Audience::MainMotivation::saveTime_Money).text(),
              QStringLiteral("Save Time/Money"));
}

TEST(Audience, JsonForm)
{
    const Audience audience = sampleAudience();
    const QJsonObject written = audience.toJson();
    // QJsonObject returns its keys sorted, so this order says nothing about the order of writing.
    // All eight are there although three texts are empty.
    EXPECT_EQ(written.keys(), (QStringList{"age_group", "goal_or_pain", "group_size", "knowledge_level",
                                           "main_motivation", "main_role", "opinion_on_topic", "short_description"}));
    EXPECT_EQ(written[u"group_size"], QJsonValue(QStringLiteral("Extra Large (100+)")));
    // An empty text is written as an empty string, not as null or a left-out key.
    EXPECT_EQ(written[u"goal_or_pain"], QJsonValue(QString()));
    EXPECT_EQ(Audience::fromJson(written), audience);

    QJsonObject spaced = written;
    spaced[u"age_group"] = QStringLiteral("18 - 24");
    EXPECT_THROW(Audience::fromJson(spaced), json::DecodingError);
    QJsonObject missing = written;
    missing.remove(u"goal_or_pain");
    EXPECT_THROW(Audience::fromJson(missing), json::DecodingError);
    // Unknown keys are ignored, unlike missing ones, which throw.
    QJsonObject extra = written;
    extra[u"note"] = 1;
    EXPECT_EQ(Audience::fromJson(extra), audience);

    // An e followed by a combining accent (five code units in all) equals the single accented
    // letter (four): texts compare by canonical equivalence, not by code unit.
    Audience decomposed = audience;
    decomposed.goalOrPain = QStringLiteral("cafe\u0301");
    Audience composed = audience;
    composed.goalOrPain = QStringLiteral("caf\u00e9");
    EXPECT_EQ(decomposed, composed);
}

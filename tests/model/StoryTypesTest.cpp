/*
 * Checks how the story model types read and write JSON and how their values compare. Enum-like
 * types go through tables of ReadCase rows: expectReads hands each row to readOutcome, which turns
 * the read into an empty string, "wrong value" or the error text, and that is compared with the
 * row's message. Arc, StorySection and StoryBlock are written with toJson instead, read back and
 * compared, and then read without a needed key, which must throw. Reading takes older spellings as
 * well, while writing gives the current one.
 */
#include "model/Arc.h"
#include "model/RhetoricValue.h"
#include "model/StoryBlockCategory.h"
#include "model/StoryBlockType.h"
#include "model/StorySectionType.h"
#include "platform/Json.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ovrin;

namespace {

// Reads a JSON text and gives the error message, or "" when reading succeeds with the expected value.
template <typename T>
std::string readOutcome(const char* jsonText, std::function<T(const QJsonValue&)> read, const T& expected)
{
    // A DecodingError from parsing becomes text just like one from the reader; any other exception
    // escapes and fails the running test.
    try {
        const T value = read(json::parse(jsonText));
        // A reader that accepts text it should refuse ends here with "" or "wrong value", and
        // neither matches the message its row expects.
        return value == expected ? std::string() : std::string("wrong value");
    } catch (const json::DecodingError& error) {
        return error.what();
    }
}

// Marker, not a real message: a row with it takes any error text that begins with "Expected ", so
// the rest of the wording may change freely.
const std::string typeError = "type error";

// One reading case: the JSON text, the value it reads as, and "" or the expected message.
template <typename T>
struct ReadCase {
    const char* json;
    // Filler in rows that expect an error, since the comparison is not reached once the reader
    // throws.
    T expected;
    std::string message;
};

// Checks each case: a value, an exact message, or the reader's own type error.
template <typename T, size_t N>
void expectReads(const ReadCase<T> (&cases)[N], T (*read)(const QJsonValue&))
{
    // EXPECT macros do not stop the loop, so one run reports each failing row, and the JSON text
    // printed with it tells which row it was.
    for (const ReadCase<T>& c : cases) {
        // T is spelled out because it cannot be deduced from a plain function pointer through the
        // std::function parameter.
        const std::string outcome = readOutcome<T>(c.json, read, c.expected);
        // rfind with position 0 can match only at the start of the text, which makes this a prefix
        // test.
        if (c.message == typeError)
            EXPECT_TRUE(outcome.rfind("Expected ", 0) == 0) << c.json << " -> " << outcome;
        else
            EXPECT_EQ(outcome, c.message) << c.json;
    }
}

} // namespace

TEST(StoryBlockCategory, ReadsCurrentOlderAndKeyedForms)
{
    using C = StoryBlockCategory;
    // Two refusals differ on purpose: unknown text is repeated in its message, so "" gives one
    // that ends in a space, while an object without a known key gives the legacy message and names
    // nothing. An object is read by its key, as {"Tension":{}} shows; numbers, null and arrays are
    // type errors.
    const ReadCase<C> cases[] = {
        {R"("Tension")", C::stakes, ""},
        {R"("TENSION")", C::stakes, ""},
        {"\" \\n Tension\\t \"", C::stakes, ""},
        {R"("Turning")", C::turn, ""},
        {R"("Closing")", C::close, ""},
        {R"("hook")", C::hook, ""},
        {R"("other")", C::other, ""},
        {R"({"Tension":{}})", C::stakes, ""},
        {R"({"stakes":{}})", C::stakes, ""},
        {R"("Climax")", C::hook, "Unknown story block category: Climax"},
        {R"("")", C::hook, "Unknown story block category: "},
        {R"({})", C::hook, "Unknown legacy story block category"},
        {R"({"climax":{}})", C::hook, "Unknown legacy story block category"},
        {"3", C::hook, typeError},
        {"null", C::hook, typeError},
        {"[\"hook\"]", C::hook, typeError},
    };
    expectReads(cases, C::fromJson);

    // fromText is the strict lookup: it refuses a capitalised Stakes, although the JSON reader
    // takes Tension and TENSION alike.
    EXPECT_EQ(C::fromText(QStringLiteral("stakes")), C::stakes);
    EXPECT_FALSE(C::fromText(QStringLiteral("Stakes")));
    // Data that came in as Tension is held as stakes and so goes out under the current text.
    EXPECT_EQ(C(C::stakes).toJson(), QJsonValue(QStringLiteral("stakes")));
    // Pins the number of cases, so adding one fails here until this test is looked at again.
    EXPECT_EQ(C::allCases().size(), 7);
}

TEST(StorySectionType, ReadsCurrentOlderAndKeyedForms)
{
    using T = StorySectionType;
    // "Other" names a block category but no section type, so the same word that the table above
    // accepts in lower case is refused here.
    const ReadCase<T> cases[] = {
        {R"("Tension")", T::stakes, ""},
        {R"(" turning ")", T::turn, ""},
        {R"("CLOSING")", T::close, ""},
        {R"("audience")", T::audience, ""},
        {R"({"hook":{}})", T::hook, ""},
        {R"({})", T::hook, "Unknown legacy story section type"},
        {R"("Other")", T::hook, "Unknown story section type: Other"},
        {"true", T::hook, typeError},
    };
    expectReads(cases, T::fromJson);

    // Sections are written by capitalised title, where categories use lower case. The title lookup
    // is exact, so "hook" finds nothing, even though the JSON reader takes CLOSING.
    EXPECT_EQ(T(T::stakes).toJson(), QJsonValue(QStringLiteral("Stakes")));
    EXPECT_EQ(T::fromTitle(QStringLiteral("Hook")), T::hook);
    EXPECT_FALSE(T::fromTitle(QStringLiteral("hook")));
    EXPECT_EQ(T::allCases().size(), 6);
}

TEST(RhetoricValue, ReadsTextsAndOlderKeyedForm)
{
    using R = RhetoricValue;
    // Plain texts are trimmed and read in any case, but keys are exact: {"High":{}} is refused
    // while "High" is read. What stands under the key does not matter, as {"middle":1} shows, and
    // low is taken when low and high are both there. Unknown text such as "medium" counts as a
    // type error here, not as an unknown value.
    const ReadCase<R> cases[] = {
        {R"("mid")", R::middle, ""},
        {R"(" MID ")", R::middle, ""},
        {R"("High")", R::high, ""},
        {R"("LOW")", R::low, ""},
        {R"({"high":{}})", R::high, ""},
        {R"({"low":{},"high":{}})", R::low, ""},
        {R"({"middle":1})", R::middle, ""},
        {R"({"High":{}})", R::low, "Unknown rhetoric value"},
        {R"({})", R::low, "Unknown rhetoric value"},
        {R"("medium")", R::low, typeError},
        {"2", R::low, typeError},
    };
    expectReads(cases, R::fromJson);

    EXPECT_EQ(R(R::middle).toJson(), QJsonValue(QStringLiteral("middle")));
}

TEST(StoryBlockType, KeyedForms)
{
    using K = PredefinedBlockType;
    const StoryBlockType pattern = StoryBlockType::predefined(K::patternBreak);
    const StoryBlockType custom = StoryBlockType::custom();
    // Compared byte for byte, as this is the stored shape: the title sits under "_0" inside
    // "predefined", and custom carries an empty object.
    EXPECT_EQ(json::compact(pattern.toJson()), QByteArray(R"({"predefined":{"_0":"Pattern Break"}})"));
    EXPECT_EQ(json::compact(custom.toJson()), QByteArray(R"({"custom":{}})"));

    // Despite the variable's name, the same message is expected when no known key is found, as for
    // {}.
    const std::string twoKeys = "Invalid number of keys found, expected one.";
    // Unknown keys do not count towards the one expected: {"custom":{"x":1},"other":2} reads as
    // custom, but predefined together with custom fails. The title under "_0" may be the current
    // one, an older one such as Flip the Script, or an object keyed by the case name.
    const ReadCase<StoryBlockType> cases[] = {
        {R"({"predefined":{"_0":"Pattern Break"}})", pattern, ""},
        {R"({"predefined":{"_0":"Flip the Script"}})", pattern, ""},
        {R"({"predefined":{"_0":{"patternBreak":{}}}})", pattern, ""},
        {R"({"custom":{}})", custom, ""},
        {R"({"custom":{"x":1},"other":2})", custom, ""},
        {R"({"predefined":{"_0":"Pattern Break"},"custom":{}})", pattern, twoKeys},
        {R"({})", pattern, twoKeys},
        {R"({"predefined":{"_0":"Nope"}})", pattern, "Unknown predefined block type: Nope"},
        {R"({"predefined":{"_0":{}}})", pattern, "Unknown legacy predefined block type"},
        {R"("custom")", pattern, typeError},
        {R"({"custom":"x"})", pattern, typeError},
        {R"({"predefined":"Pattern Break"})", pattern, typeError},
    };
    expectReads(cases, StoryBlockType::fromJson);

    // Equality looks at which predefined type is held, not just at predefined against custom.
    EXPECT_NE(pattern, custom);
    EXPECT_NE(pattern, StoryBlockType::predefined(K::callBack));
    EXPECT_EQ(custom, StoryBlockType::custom());
}

TEST(Arc, AllBlocksAndJsonWithCurrentTitles)
{
    Arc arc;
    const auto block = [] { return StoryBlock::fromPredefined(PredefinedBlockType::shockStat); };
    arc.sections = {
        StorySection{QUuid::createUuid(), StorySectionType::stakes, {block(), block()}},
        StorySection{QUuid::createUuid(), StorySectionType::core, {}},
        StorySection{QUuid::createUuid(), StorySectionType::close, {block(), block(), block()}},
    };
    // Blocks are joined in section order: two from the first section, none from the empty core and
    // three from the last. Index 2 is therefore the first block of the third section.
    const QList<StoryBlock> all = arc.allBlocks();
    ASSERT_EQ(all.size(), 5);
    EXPECT_EQ(all[0], arc.sections[0].blocks[0]);
    EXPECT_EQ(all[2], arc.sections[2].blocks[0]);
    EXPECT_TRUE(Arc().allBlocks().isEmpty());

    const QJsonObject written = arc.toJson();
    EXPECT_EQ(written[u"sections"][0][u"type"], QJsonValue(QStringLiteral("Stakes")));
    EXPECT_EQ(Arc::fromJson(written).sections, arc.sections);
    // A missing section list is an error and does not read as an arc without sections.
    EXPECT_THROW(Arc::fromJson(QJsonObject()), json::DecodingError);
}

TEST(StoryBlock, JsonRoundTripAndRequiredKeys)
{
    // blockType is left unset here; the written JSON below shows that it then stands for custom.
    StoryBlock custom;
    custom.id = QUuid::createUuid();
    custom.name = QStringLiteral("Caf\u00e9 talk");
    custom.description = QStringLiteral("One beat");
    custom.mainIdea = QStringLiteral("Say it\nin two lines");
    custom.rhetoric = Rhetoric{RhetoricValue::high, RhetoricValue::middle, RhetoricValue::low};
    custom.category = StoryBlockCategory::other;
    custom.slides = {Slide(), Slide()};
    // One slide has the flag and the other does not, so a reader that dropped it or swapped the
    // slides would be caught.
    custom.slides[1].usesAltScheme = true;

    const QJsonObject written = custom.toJson();
    EXPECT_EQ(written[u"blockType"], QJsonValue(QJsonObject{{"custom", QJsonObject()}}));
    EXPECT_EQ(written[u"rhetoric"], QJsonValue(QJsonObject{{"ethos", "high"}, {"logos", "middle"}, {"pathos", "low"}}));
    EXPECT_EQ(written[u"category"], QJsonValue(QStringLiteral("other")));
    // Goes through indented text, not straight from the object, so the escaping of the accent and
    // the line break is covered too.
    const StoryBlock read = StoryBlock::fromJson(json::parse(json::pretty(written)));
    EXPECT_EQ(read, custom);
    // A slide moved inside its story block keeps its colour scheme.
    EXPECT_TRUE(read.slides[1].usesAltScheme);

    const StoryBlock predefined = StoryBlock::fromPredefined(PredefinedBlockType::keyInsight, QStringLiteral("x"));
    EXPECT_EQ(StoryBlock::fromJson(predefined.toJson()), predefined);

    // Names compare under canonical equivalence; any other field difference counts.
    StoryBlock decomposed = custom;
    // Here the accent is a separate combining character, giving 10 code units where the composed
    // name has 9. A plain comparison of code units would call them different.
    decomposed.name = QStringLiteral("Cafe\u0301 talk");
    EXPECT_EQ(decomposed, custom);
    StoryBlock otherType = custom;
    otherType.blockType = StoryBlockType::predefined(PredefinedBlockType::keyInsight);
    EXPECT_NE(otherType, custom);

    // The keys come from the written object itself, so a field added to toJson is tested as
    // required without a change here. Each round starts from a full copy, leaving out one key at a
    // time.
    for (const QString& key : written.keys()) {
        QJsonObject missing = written;
        missing.remove(key);
        EXPECT_THROW(StoryBlock::fromJson(missing), json::DecodingError) << key.toStdString();
    }
    // The three parts lie one level down, where the loop above does not reach.
    for (const char* key : {"ethos", "logos", "pathos"}) {
        QJsonObject rhetoric = written[u"rhetoric"].toObject();
        rhetoric.remove(QLatin1String(key));
        EXPECT_THROW(Rhetoric::fromJson(rhetoric), json::DecodingError) << key;
    }
    const QJsonObject section = StorySection{QUuid::createUuid(), StorySectionType::core, {custom}}.toJson();
    for (const QString& key : section.keys()) {
        QJsonObject missing = section;
        missing.remove(key);
        EXPECT_THROW(StorySection::fromJson(missing), json::DecodingError) << key.toStdString();
    }
}

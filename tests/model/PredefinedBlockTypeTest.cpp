/*
 * Checks the fixed set of predefined block kinds against one table of expected values, then the
 * name lookups, then the story block made from a kind. Names are read in two ways:
 * fromLegacyName() is forgiving and knows older names, while fromDisplayName() wants the exact
 * current one. The first test walks the table and allCases() side by side, so adding, removing or
 * moving a kind means changing the table too, and the totals at the end of that test if they are
 * affected.
 */
#include "model/PredefinedBlockType.h"
#include "model/StoryBlock.h"

#include <gtest/gtest.h>

using namespace ovrin;

namespace {

using K = PredefinedBlockType;
using C = StoryBlockCategory;
// One-letter names keep the table below at one line per kind.
constexpr auto L = RhetoricValue::low;
constexpr auto M = RhetoricValue::middle;
constexpr auto H = RhetoricValue::high;

// The order matters: row i is compared with entry i of allCases().
const struct {
    K::Value kind;
    const char* displayName;
    C::Value category;
    RhetoricValue::Value ethos, logos, pathos;
    // At most two older names per kind. Slots without a name are null pointers, which the loop has
    // to skip.
    const char* olderNames[2];
} expectedKinds[] = {
    {K::patternBreak, "Pattern Break", C::hook, M, M, H, {"Flip the Script"}},
    {K::humanMoment, "Human Moment", C::hook, M, L, H, {"Human Spark"}},
    {K::bigPromise, "Big Promise", C::hook, H, M, M, {"The Promise"}},
    {K::hardQuestion, "Hard Question", C::hook, M, M, H, {"Provocation"}},
    {K::shockStat, "Shock Stat", C::hook, H, H, M, {}},
    {K::quietBeat, "Quiet Beat", C::hook, M, L, H, {"Pause & Hold"}},
    {K::falseChoice, "False Choice", C::stakes, M, M, H, {"Fork in the Road"}},
    {K::hiddenEnemy, "Hidden Enemy", C::stakes, H, H, M, {"The Villain"}},
    {K::sharedPain, "Shared Pain", C::stakes, M, L, H, {"Shared Struggle"}},
    {K::realCost, "Real Cost", C::stakes, M, M, H, {"What's at Risk"}},
    {K::timePressure, "Time Pressure", C::stakes, M, M, H, {}},
    {K::moralCost, "Moral Cost", C::stakes, H, L, H, {}},
    {K::firstTruth, "First Truth", C::core, H, H, L, {}},
    {K::proofPoint, "Proof Point", C::core, H, H, L, {"Proven Path", "Traction"}},
    {K::clearPath, "Clear Path", C::core, M, H, L, {"Step-by-Step"}},
    {K::deepDive, "Deep Dive", C::core, H, H, L, {"Deconstruct It"}},
    {K::fairObjection, "Fair Objection", C::core, H, H, M, {"Steel Man"}},
    {K::revealMoment, "Reveal Moment", C::core, M, M, H, {}},
    {K::caseStudy, "Case Study", C::core, H, M, M, {}},
    {K::failureLesson, "Failure Lesson", C::core, H, M, M, {"Lesson from Failure"}},
    {K::framingMetaphor, "Framing Metaphor", C::core, M, M, M, {"Metaphor"}},
    {K::newLens, "New Lens", C::turn, M, H, M, {}},
    {K::keyInsight, "Key Insight", C::turn, M, H, H, {"Aha Moment"}},
    {K::boldLeap, "Bold Leap", C::turn, M, M, H, {"The Leap"}},
    {K::unexpectedAlly, "Unexpected Ally", C::turn, M, M, M, {}},
    {K::comicBeat, "Comic Beat", C::turn, L, L, H, {"Comic Relief"}},
    {K::directMirror, "Direct Mirror", C::audience, M, L, H, {"Audience Mirror"}},
    {K::innerTruth, "Inner Truth", C::audience, H, M, M, {"Insider Truth"}},
    {K::directChallenge, "Direct Challenge", C::audience, M, M, H, {}},
    {K::joinIn, "Join In", C::audience, L, L, H, {}},
    {K::pulseCheck, "Pulse Check", C::audience, L, L, M, {"Knowledge Check"}},
    {K::fullCircle, "Full Circle", C::close, M, M, H, {}},
    {K::futureView, "Future View", C::close, M, M, H, {"Future Picture"}},
    {K::nextStep, "Next Step", C::close, M, H, M, {"Call-to-Action", "Takeaway"}},
    {K::finalLine, "Final Line", C::close, M, L, H, {"Mic Drop"}},
    {K::openLoop, "Open Loop", C::close, L, M, H, {"Cliffhanger"}},
    {K::callBack, "Call Back", C::close, M, L, M, {}},
};

} // namespace

TEST(PredefinedBlockType, EveryKindInOrderWithItsConstants)
{
    const QList<K> all = K::allCases();
    // Must stop the test on a mismatch, since the loop uses one index for both lists.
    ASSERT_EQ(all.size(), qsizetype(std::size(expectedKinds)));
    QSet<QString> icons;
    int olderCount = 0;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const auto& expected = expectedKinds[i];
        const K kind = all[i];
        SCOPED_TRACE(expected.displayName);
        EXPECT_EQ(kind, expected.kind);
        EXPECT_EQ(kind.displayName(), QString::fromLatin1(expected.displayName));
        EXPECT_EQ(kind.category(), expected.category);
        EXPECT_EQ(kind.rhetoric(), (Rhetoric{expected.ethos, expected.logos, expected.pathos}));
        EXPECT_FALSE(kind.summary().isEmpty());
        icons.insert(kind.iconName());
        EXPECT_EQ(K::fromLegacyName(kind.displayName()), kind);
        // For the first kind this looks up " PATTERN BREAK", so neither the space nor the capitals
        // may matter.
        EXPECT_EQ(K::fromLegacyName(QLatin1Char(' ') + kind.displayName().toUpper()), kind);
        for (const char* older : expected.olderNames) {
            if (!older)
                continue;
            EXPECT_EQ(K::fromLegacyName(QString::fromUtf8(older)), kind) << older;
            // An older name must not pass as a current display name; only the legacy lookup knows
            // it.
            EXPECT_FALSE(K::fromDisplayName(QString::fromUtf8(older))) << older;
            ++olderCount;
        }
        EXPECT_EQ(K::fromDisplayName(kind.displayName()), kind);
        // The JSON form is the display name itself, so changing a display name also changes what
        // is written.
        EXPECT_EQ(kind.toJson(), QJsonValue(kind.displayName()));
        EXPECT_EQ(K::fromJson(kind.toJson()), kind);
    }
    // The set drops repeats, so a size of 37, one per kind, means that no two kinds share an icon.
    EXPECT_EQ(icons.size(), 37);
    // Counts the older names really checked, so a name lost from the table is noticed.
    EXPECT_EQ(olderCount, 27);
    EXPECT_EQ(K(K::shockStat).iconName(), QStringLiteral("chart.bar.xaxis"));
    EXPECT_EQ(K(K::patternBreak).summary(),
              QStringLiteral("Break the default frame fast so the audience pays attention."));
}

TEST(PredefinedBlockType, LegacyNames)
{
    const struct {
        const char* name;
        // Empty when the name must not match a kind.
        std::optional<K> kind;
    } cases[] = {
        {"Flip the Script", K::patternBreak},   {"  flip the script \n", K::patternBreak},
        {"FLIP THE SCRIPT", K::patternBreak},   {"patternBreak", K::patternBreak},
        {"Call-to-Action", K::nextStep},        {"Call to Action", K::nextStep},
        {"calltoaction", K::nextStep},          {"Takeaway", K::nextStep},
        {"What's at Risk", K::realCost},        {"Whats at Risk", K::realCost},
        {"Metaphor", K::framingMetaphor},       {"The Leap", K::boldLeap},
        {"Pause & Hold", K::quietBeat},         {"Proven Path", K::proofPoint},
        {"Traction", K::proofPoint},            {"Step-by-Step", K::clearPath},
        {"Aha Moment", K::keyInsight},          {"Mic Drop", K::finalLine},
        {"Cliffhanger", K::openLoop},           {"Knowledge Check", K::pulseCheck},
        {"pattern", std::nullopt},              {"", std::nullopt},
        {"&-!?", std::nullopt},                 {"Hook", std::nullopt},
    };
    // The cases show that case, spaces and punctuation are ignored: "Call-to-Action", "Call to
    // Action" and "calltoaction" all give the same kind. The rest must still match in full, so
    // "pattern" finds nothing, and neither does "&-!?", which has no letters left to compare.
    for (const auto& c : cases)
        EXPECT_EQ(K::fromLegacyName(QString::fromUtf8(c.name)), c.kind) << c.name;

    // The display name lookup does not even forgive a difference in case.
    EXPECT_FALSE(K::fromDisplayName(QStringLiteral("pattern break")));
    EXPECT_FALSE(K::fromDisplayName(QStringLiteral("Flip the Script")));
}

TEST(PredefinedBlockType, NewStoryBlockCarriesTheKindsValues)
{
    const StoryBlock first = StoryBlock::fromPredefined(K::directChallenge);
    const StoryBlock second = StoryBlock::fromPredefined(K::directChallenge, QStringLiteral("Act now"));
    // Two blocks of the same kind are separate blocks, so each needs an id of its own.
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(first.name, QStringLiteral("Direct Challenge"));
    EXPECT_EQ(first.description, QStringLiteral("Put agency or responsibility in the audience\u2019s hands."));
    // The main idea is an optional argument and stays empty when it is not given.
    EXPECT_TRUE(first.mainIdea.isEmpty());
    EXPECT_EQ(second.mainIdea, QStringLiteral("Act now"));
    // The same values as in this kind's row of the table above: middle, middle, high.
    EXPECT_EQ(first.rhetoric, (Rhetoric{M, M, H}));
    EXPECT_EQ(first.category, C::audience);
    EXPECT_TRUE(first.slides.isEmpty());
    // The block also remembers which kind it was made from, not just the values copied from it.
    EXPECT_EQ(first.blockType, StoryBlockType::predefined(K::directChallenge));
}

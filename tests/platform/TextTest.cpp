/*
 * Pins the text helpers with tables of inputs and expected results: equality under Unicode
 * normalization, the folding of legacy keys, and the counting and cutting of text by what a reader
 * sees as one character. Each test stands alone and shares no state with the others. In the tables
 * a failed row prints its own text, which tells it from its neighbours.
 */
#include "platform/Text.h"

#include <gtest/gtest.h>

using namespace ovrin::text;

TEST(Text, CanonicalEquivalence)
{
    const QString precomposed = QStringLiteral("caf\u00e9");
    const QString decomposed = QStringLiteral("cafe\u0301");
    // QString compares code units, four against five here, so this proves that the two spellings
    // differ before the next check calls them equal.
    EXPECT_NE(precomposed, decomposed);
    EXPECT_TRUE(canonicallyEqual(precomposed, decomposed));
    EXPECT_FALSE(canonicallyEqual(precomposed, QStringLiteral("cafe")));
    EXPECT_FALSE(canonicallyEqual(QStringLiteral("a"), QStringLiteral("A")));
    // Lists are compared element by element, and two null strings match. The next check shows that
    // length counts as well: one element does not equal the same element twice.
    EXPECT_TRUE(canonicallyEqual(QStringList{precomposed, QString()}, QStringList{decomposed, QString()}));
    EXPECT_FALSE(canonicallyEqual(QStringList{precomposed}, QStringList{precomposed, precomposed}));
}

TEST(Text, NormalizedLegacyKey)
{
    // Letters are lowered and spaces, punctuation and symbols dropped, while digits stay. Nothing
    // is composed, so a decomposed accent stays decomposed. Input with nothing to keep gives a
    // string that equals QString().
    const struct {
        QString input;
        QString expected;
    } cases[] = {
        {QStringLiteral(" Call-to-Action!"), QStringLiteral("calltoaction")},
        {QStringLiteral("What's at Risk"), QStringLiteral("whatsatrisk")},
        {QStringLiteral("  Pause & Hold \n"), QStringLiteral("pausehold")},
        {QStringLiteral("patternBreak"), QStringLiteral("patternbreak")},
        {QStringLiteral("Top 10"), QStringLiteral("top10")},
        {QStringLiteral("Cafe\u0301"), QStringLiteral("cafe\u0301")}, // combining mark kept
        {QStringLiteral("\u00C9lan"), QStringLiteral("\u00E9lan")},
        {QStringLiteral("--- & !!"), QString()},
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(normalizedLegacyKey(c.input), c.expected) << c.input.toStdString();
}

TEST(Text, GraphemeCountCountsWhatTheUserSees)
{
    // The thumb with a skin tone is two code points in four code units, yet counts as one.
    const struct {
        QString text;
        qsizetype count;
    } cases[] = {
        {QString(), 0},
        {QStringLiteral("abc"), 3},
        {QStringLiteral("   "), 3},
        // "e" + combining acute, then "o".
        {QStringLiteral("e\u0301o"), 2},
        // A family emoji joined by zero-width joiners, and a flag of two regional indicators.
        {QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467"), 1},
        {QStringLiteral("\U0001F1E9\U0001F1EA!"), 2},
        {QStringLiteral("\U0001F44D\U0001F3FD"), 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(graphemeCount(c.text), c.count) << c.text.toStdString();
}

TEST(Text, ElidedKeepsWholeCharactersWithinTheLimit)
{
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    // The ellipsis counts towards the limit: "abcdef" at 5 keeps four letters and the sign.
    const struct {
        QString text;
        qsizetype limit;
        QString expected;
    } cases[] = {
        {QString(), 5, QString()},
        {QStringLiteral("abcde"), 5, QStringLiteral("abcde")},
        {QStringLiteral("abcdef"), 5, QStringLiteral("abcd…")},
        // Five characters in more than five code units are kept whole.
        {QStringLiteral("e\u0301e\u0301e\u0301e\u0301e\u0301"), 5, QStringLiteral("e\u0301e\u0301e\u0301e\u0301e\u0301")},
        {family + family + family, 2, family + QStringLiteral("…")},
        {QStringLiteral("a") + family + QStringLiteral("bc"), 3, QStringLiteral("a") + family + QStringLiteral("…")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(elided(c.text, c.limit), c.expected) << c.text.toStdString();

    // A text of many megabytes is cut from its opening alone.
    const QString huge(16 * 1024 * 1024, QLatin1Char('x'));
    // Size in code units can be compared with the limit here because x and the ellipsis take one
    // unit each.
    const QString shown = elided(huge);
    EXPECT_EQ(shown.size(), kShownTextLength);
    EXPECT_TRUE(shown.endsWith(QStringLiteral("…")));
}

/*
 * Pins how settings are read and written below the user interface: defaults, key names, fallbacks
 * for unusable values, the autosave cases and the capitalising of words. Tests that touch settings
 * open with their own scoped store, then go through Preferences or the director types on one side
 * and raw keys on the other. Comparing the two sides catches a change in either the stored form or
 * its interpretation. The last two tests need no store.
 */
#include "director/DirectorInterventionLevel.h"
#include "director/DirectorPersonality.h"
#include "platform/Defaults.h"
#include "platform/Preferences.h"
#include "platform/Text.h"
#include "preferences/AutosaveInterval.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace ovrin;

namespace {

TEST(PreferenceValues, AFreshStoreReadsTheDeclaredDefaults)
{
    // Declared before the preferences object so that the fresh store is in place when it is made
    // and used.
    test::ScopedDefaults defaults;
    const Preferences preferences;
    EXPECT_EQ(preferences.autosaveInterval(), 30);
    EXPECT_TRUE(preferences.smartFormatting());
    EXPECT_EQ(preferences.enterBehaviour(), 0);
    EXPECT_EQ(preferences.interventionLevel(), 1);
    EXPECT_EQ(preferences.selectedPersonality(), 0);
    EXPECT_TRUE(preferences.hapticsEnabled());
    EXPECT_TRUE(preferences.soundsEnabled());
    EXPECT_EQ(preferences.preferencesSelectedTab(), 0);
    EXPECT_EQ(DirectorInterventionLevel::stored(), DirectorInterventionLevel::balanced);
    EXPECT_EQ(DirectorPersonality::stored(), DirectorPersonality::coach);
    // Reading writes nothing.
    EXPECT_TRUE(defaults.store().keys().isEmpty());
}

TEST(PreferenceValues, StoredValuesAndTheirWritesReadBack)
{
    test::ScopedDefaults defaults;
    // Every value written below differs from its default, so a write that was lost would show up
    // as the default when read back.
    Preferences preferences;
    preferences.setSmartFormatting(false);
    preferences.setEnterBehaviour(1);
    preferences.setInterventionLevel(2);
    preferences.setSelectedPersonality(3);
    preferences.setHapticsEnabled(false);
    preferences.setSoundsEnabled(false);
    preferences.setPreferencesSelectedTab(4);
    preferences.setAutosaveInterval(900);
    // The keys are spelled out instead of taken from constants: a renamed key would leave settings
    // that users have already saved unread. The fallback of true makes a missing key fail here.
    EXPECT_FALSE(defaults.store().boolValue("app.ovrin.smartFormatting", true));
    EXPECT_EQ(defaults.store().intValue("app.ovrin.enterBehaviour"), 1);
    EXPECT_EQ(defaults.store().intValue("app.ovrin.interventionLevel"), 2);
    EXPECT_EQ(defaults.store().intValue("app.ovrin.selectedPersonality"), 3);
    EXPECT_FALSE(defaults.store().boolValue("app.ovrin.hapticsEnabled", true));
    EXPECT_FALSE(defaults.store().boolValue("app.ovrin.soundsEnabled", true));
    EXPECT_EQ(defaults.store().intValue("app.ovrin.preferencesSelectedTab"), 4);
    EXPECT_EQ(defaults.store().intValue("app.ovrin.autosaveInterval"), 900);
    EXPECT_FALSE(preferences.smartFormatting());
    EXPECT_EQ(DirectorInterventionLevel::stored().wireName(), "assertive");
    EXPECT_EQ(DirectorPersonality::stored().wireName(), "producer");
}

TEST(PreferenceValues, TheAutosaveIntervalHasOneReading)
{
    test::ScopedDefaults defaults;
    // Positive numbers and -1 are usable and read as themselves. An absent key, 0 and -5 read as
    // 30 but are reported as not usable, which tells them from a stored 30.
    const struct {
        std::optional<qint64> stored;
        qint64 reading;
        bool usable;
    } cases[] = {
        {std::nullopt, 30, false}, {0, 30, false},   {-5, 30, false},   {-1, -1, true},
        {30, 30, true},            {45, 45, true},   {300, 300, true},  {3000000, 3000000, true},
    };
    for (const auto& c : cases) {
        if (c.stored)
            defaults.store().setInt("app.ovrin.autosaveInterval", *c.stored);
        else
            defaults.store().remove("app.ovrin.autosaveInterval");
        EXPECT_EQ(Preferences().autosaveInterval(), c.reading) << c.stored.value_or(-999);
        EXPECT_EQ(Preferences().hasUsableAutosaveInterval(), c.usable) << c.stored.value_or(-999);
    }
    // Text that is not a number also reads as the default.
    defaults.store().setString("app.ovrin.autosaveInterval", "soon");
    EXPECT_EQ(Preferences().autosaveInterval(), 30);
}

TEST(PreferenceValues, OutOfRangeDirectorValuesReadAsTheDefaults)
{
    test::ScopedDefaults defaults;
    // Shows that values are not clamped: 5 would otherwise give "assertive" and -1 "minimal", but
    // both give "balanced".
    for (const qint64 stored : {5, -1, 7}) {
        defaults.store().setInt(DirectorInterventionLevel::settingKey, stored);
        EXPECT_EQ(DirectorInterventionLevel::stored().wireName(), "balanced") << stored;
    }
    // Zero is a valid level and must not be mistaken for an absent value.
    defaults.store().setInt(DirectorInterventionLevel::settingKey, 0);
    EXPECT_EQ(DirectorInterventionLevel::stored().wireName(), "minimal");
    // Four is the first number past the last personality, 3, and it falls back to "coach" instead
    // of stopping at "producer".
    for (const qint64 stored : {4, -2, 9}) {
        defaults.store().setInt(DirectorPersonality::settingKey, stored);
        EXPECT_EQ(DirectorPersonality::stored().wireName(), "coach") << stored;
    }
    defaults.store().setInt(DirectorPersonality::settingKey, 2);
    EXPECT_EQ(DirectorPersonality::stored().wireName(), "storyteller");
}

TEST(PreferenceValues, AutosaveIntervalCases)
{
    QStringList titles;
    QList<qint64> raws;
    // The order matters as well as the content, since the editor's menu is expected to list its
    // items in this same order.
    for (const AutosaveInterval interval : AutosaveInterval::allCases()) {
        titles << interval.title();
        raws << interval.rawValue();
    }
    EXPECT_EQ(titles, (QStringList{"30 seconds", "5 minutes", "15 minutes", "Off"}));
    EXPECT_EQ(raws, (QList<qint64>{30, 300, 900, -1}));
    for (const qint64 raw : raws)
        EXPECT_EQ(AutosaveInterval::fromRawValue(raw)->rawValue(), raw);
    // The cases are stricter than the preference: 45 is a usable stored interval but has no case
    // here.
    for (const qint64 raw : {0, 45, -2, 60})
        EXPECT_FALSE(AutosaveInterval::fromRawValue(raw)) << raw;
}

TEST(PreferenceValues, CapitalizedWords)
{
    const struct {
        const char16_t* text;
        const char16_t* expected;
    } cases[] = {
        {u"constructive, steady, practical", u"Constructive, Steady, Practical"},
        {u"decisive, \u201Cship it,\u201D outcome-focused", u"Decisive, \u201CShip It,\u201D Outcome-Focused"},
        {u"sharp, direct, standards-first", u"Sharp, Direct, Standards-First"},
        {u"mIXED cASE", u"Mixed Case"},
        {u"", u""},
    };
    // A letter after a space, a hyphen or an opening quote starts a word, and the rest of the word
    // is lowered: "standards-first" becomes "Standards-First" and "mIXED cASE" becomes "Mixed
    // Case". Empty text stays empty.
    for (const auto& c : cases)
        EXPECT_EQ(text::capitalizedWords(QString::fromUtf16(c.text)), QString::fromUtf16(c.expected));
}

} // namespace

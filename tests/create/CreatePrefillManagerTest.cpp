/*
 * Drives the store that holds prefilled answers for a new presentation, writing to it and counting
 * its change signals with Qt signal spies. Title, duration and purposes signal only when the value
 * differs, while the audience signals on each write, so the expected counts differ by field.
 * Clearing follows the same split. The last test puts a local store behind the shared accessor and
 * checks that writes made through the accessor reach it.
 */
#include "create/CreatePrefillManager.h"
#include "platform/SharedInstance.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace ovrin;

namespace {

Audience sampleAudience()
{
    return Audience{Audience::GroupSize::small, Audience::MainRole::learners, Audience::AgeGroup::_18to24, QString(),
                    Audience::KnowledgeLevel::none, QString(), Audience::MainMotivation::getInspired, QString()};
}

// A QSignalSpy counts from the moment it is connected, so this is built after the store and before
// the writes under test.
struct Spies {
    explicit Spies(CreatePrefillManager& store)
        : title(&store, &CreatePrefillManager::titleChanged)
        , duration(&store, &CreatePrefillManager::durationChanged)
        , audience(&store, &CreatePrefillManager::audienceChanged)
        , purposes(&store, &CreatePrefillManager::purposesChanged)
    {
    }
    // The expected lists rely on this order: {1, 1, 0, 1} means that the audience stayed silent.
    QList<qsizetype> counts() const { return {title.count(), duration.count(), audience.count(), purposes.count()}; }
    QSignalSpy title;
    QSignalSpy duration;
    QSignalSpy audience;
    QSignalSpy purposes;
};

} // namespace

TEST(CreatePrefillManager, TitleDurationAndPurposesNotifyOnlyOnAChange)
{
    CreatePrefillManager store;
    Spies spies(store);
    store.setTitle(QStringLiteral("Topic"));
    store.setTitle(QStringLiteral("Topic"));
    store.setDuration(PresentationDuration::fiveMinutes);
    store.setDuration(PresentationDuration::fiveMinutes);
    store.setPurposes({PresentationPurpose::sell, PresentationPurpose::train});
    store.setPurposes({PresentationPurpose::sell, PresentationPurpose::train});
    EXPECT_EQ(spies.counts(), (QList<qsizetype>{1, 1, 0, 1}));
    // The order of a list matters; absent after present is a change.
    store.setPurposes({PresentationPurpose::train, PresentationPurpose::sell});
    // Going from present to absent adds one signal and the repeated absence adds none. With the
    // swapped purposes and the null title, each of the three counts goes from 1 to 2.
    store.setDuration(std::nullopt);
    store.setDuration(std::nullopt);
    store.setTitle(QString());
    EXPECT_EQ(spies.counts(), (QList<qsizetype>{2, 2, 0, 2}));
}

TEST(CreatePrefillManager, TheAudienceAlwaysNotifies)
{
    CreatePrefillManager store;
    Spies spies(store);
    store.setAudience(sampleAudience());
    store.setAudience(sampleAudience());
    store.setAudience(std::nullopt);
    store.setAudience(std::nullopt);
    // Four writes give four signals, although the second write of each pair repeats the first.
    EXPECT_EQ(spies.counts(), (QList<qsizetype>{0, 0, 4, 0}));
}

TEST(CreatePrefillManager, ClearEmptiesTheStoreAndOnAnEmptyOneNotifiesOnlyTheAudience)
{
    CreatePrefillManager store;
    {
        Spies spies(store);
        store.clear();
        EXPECT_EQ(spies.counts(), (QList<qsizetype>{0, 0, 1, 0}));
    }
    store.setTitle(QStringLiteral("Topic"));
    store.setDuration(PresentationDuration::overOneHour);
    store.setAudience(sampleAudience());
    store.setPurposes({PresentationPurpose::other});
    // Made after the four writes, so the counts below belong to the clear alone.
    Spies spies(store);
    store.clear();
    EXPECT_EQ(spies.counts(), (QList<qsizetype>{1, 1, 1, 1}));
    EXPECT_FALSE(store.hasPrefill());
    EXPECT_EQ(store.title(), std::nullopt);
    EXPECT_EQ(store.duration(), std::nullopt);
    EXPECT_EQ(store.audience(), std::nullopt);
    EXPECT_TRUE(store.purposes().isEmpty());
}

TEST(CreatePrefillManager, HasPrefillForEachFieldAlone)
{
    // A title that is set but empty still counts as a prefill, because absence is a separate state
    // (nullopt). Purposes have no such state, so an empty list equals none.
    const struct {
        const char* name;
        std::function<void(CreatePrefillManager&)> fill;
        bool expected;
    } cases[] = {
        {"new store", [](CreatePrefillManager&) {}, false},
        {"title", [](CreatePrefillManager& s) { s.setTitle(QStringLiteral("Talk")); }, true},
        {"empty title", [](CreatePrefillManager& s) { s.setTitle(QString()); }, true},
        {"duration", [](CreatePrefillManager& s) { s.setDuration(PresentationDuration::thirtySeconds); }, true},
        {"audience", [](CreatePrefillManager& s) { s.setAudience(sampleAudience()); }, true},
        {"purposes", [](CreatePrefillManager& s) { s.setPurposes({PresentationPurpose::recruit}); }, true},
        {"empty purposes", [](CreatePrefillManager& s) { s.setPurposes({}); }, false},
    };
    for (const auto& c : cases) {
        CreatePrefillManager store;
        c.fill(store);
        EXPECT_EQ(store.hasPrefill(), c.expected) << c.name;
    }
}

TEST(CreatePrefillManager, WritesAccumulateAndTheSharedStoreCanBeSwapped)
{
    CreatePrefillManager store;
    // Declared after the store, so it is destroyed first, while the store it refers to still
    // exists.
    ScopedShared<CreatePrefillManager> swap(store);
    EXPECT_EQ(&CreatePrefillManager::shared(), &store);
    CreatePrefillManager::shared().setDuration(PresentationDuration::fiveMinutes);
    CreatePrefillManager::shared().setTitle(QStringLiteral("Later"));
    EXPECT_EQ(store.duration(), PresentationDuration::fiveMinutes);
    EXPECT_EQ(store.title(), QStringLiteral("Later"));
}

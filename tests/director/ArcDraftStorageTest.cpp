#include "director/ArcDraftStorageService.h"
#include "platform/Json.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace ovrin;
using namespace ovrin::test;

TEST(ArcDraftStorage, DraftsAreKeptPerPresentationAndTheOlderKeyIsTakenOver)
{
    ScopedDefaults defaults;
    ArcDraftStorageService& store = ArcDraftStorageService::shared();
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    const QString currentKey = "app.ovrin.arcDraft." + json::uuidText(first);
    const QString olderKey = "app.ovrin.brainDump." + json::uuidText(first);

    EXPECT_FALSE(store.load(first));
    store.clear(first); // nothing to clear

    // An empty draft is a draft, and the older key is not looked at.
    defaults.store().setString(olderKey, "older thoughts");
    store.save("", first);
    EXPECT_EQ(store.load(first), "");
    store.save(" raw\nthoughts ", second);
    EXPECT_EQ(store.load(second), " raw\nthoughts ");
    EXPECT_EQ(defaults.store().stringValue("app.ovrin.arcDraft." + json::uuidText(second)), " raw\nthoughts ");

    // Only an older value: taken over, and kept until clear.
    defaults.store().remove(currentKey);
    EXPECT_EQ(store.load(first), "older thoughts");
    EXPECT_EQ(defaults.store().stringValue(currentKey), "older thoughts");
    store.save("newer", first);
    EXPECT_EQ(store.load(first), "newer");
    EXPECT_EQ(defaults.store().stringValue(olderKey), "older thoughts");

    store.clear(first);
    EXPECT_FALSE(defaults.store().contains(currentKey));
    EXPECT_FALSE(defaults.store().contains(olderKey));
    EXPECT_FALSE(store.load(first));
    EXPECT_EQ(store.load(second), " raw\nthoughts ");
}

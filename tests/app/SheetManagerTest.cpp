/*
 * Drives one manager through repeated and changed presenting states, with a spy recording which
 * calls emit the signal.
 */
#include "app/SheetManager.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace ovrin;

TEST(SheetManagerTest, StartsClearAndAnnouncesOnlyRealChanges)
{
    SheetManager manager;
    EXPECT_FALSE(manager.isPresenting());
    EXPECT_FALSE(manager.shouldRestoreInspector());
    QSignalSpy changes(&manager, &SheetManager::isPresentingChanged);
    manager.setPresenting(false);
    manager.setPresenting(true);
    manager.setPresenting(true);
    manager.setPresenting(false);
    // Of the four calls, the first false and the second true match the current state and emit
    // nothing.
    ASSERT_EQ(changes.count(), 2);
    EXPECT_TRUE(changes.at(0).at(0).toBool());
    EXPECT_FALSE(changes.at(1).at(0).toBool());
}

/*
 * Runs one update check against a scripted prompter and reads the alert that it recorded.
 */
#include "platform/Updater.h"

#include "support/ScriptedPrompter.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace ovrin;

TEST(Updater, ACheckTellsTheRunningVersionAndWhereUpdatesComeFrom)
{
    test::ScriptedPrompter prompter;
    // The prompter must be in place before the check, since the alert is looked for in its list.
    ScopedShared<Prompter> installed(prompter);
    QCoreApplication::setApplicationVersion(QStringLiteral("1.4.2"));
    Updater updater;
    ASSERT_TRUE(updater.canCheckForUpdates());

    updater.checkForUpdates();
    // The event loop runs until an alert is recorded, because first() must not be called on an
    // empty list.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompter.asked.isEmpty(); }));
    const Alert& alert = prompter.asked.first();
    EXPECT_TRUE(alert.message.contains(QStringLiteral("1.4.2"))) << alert.message.toStdString();
    EXPECT_TRUE(alert.informativeText.contains(QStringLiteral("packages"))) << alert.informativeText.toStdString();
    EXPECT_EQ(alert.buttons, QStringList{QStringLiteral("OK")});
    // Still able to check afterwards: nothing was downloaded or started.
    EXPECT_TRUE(updater.canCheckForUpdates());
}

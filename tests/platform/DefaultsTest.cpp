#include "platform/Defaults.h"

#include "support/Files.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ovrin;

TEST(Defaults, TypedValuesSurviveReopening)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("d.ini"));
    {
        Defaults d(path);
        d.setBool(QStringLiteral("app.ovrin.flag"), true);
        d.setInt(QStringLiteral("app.ovrin.autosaveInterval"), -1);
        d.setDouble(QStringLiteral("app.ovrin.ratio"), 0.25);
        d.setString(QStringLiteral("app.ovrin.name"), QStringLiteral("Ada, \"Lovelace\""));
        d.setData(QStringLiteral("app.ovrin.recentFiles"), QByteArray("[{\"a\":1}]\0x", 12));
        d.setStringList(QStringLiteral("favoriteStoryBlocks"), {QStringLiteral("Hook"), QStringLiteral("a/b")});
        d.setStringList(QStringLiteral("app.ovrin.single"), {QStringLiteral("one")});
        d.setString(QStringLiteral("app.ovrin.key/with/slashes"), QStringLiteral("flat"));
    }
    Defaults d(path);
    EXPECT_TRUE(d.boolValue(QStringLiteral("app.ovrin.flag")));
    EXPECT_EQ(d.intValue(QStringLiteral("app.ovrin.autosaveInterval")), -1);
    EXPECT_DOUBLE_EQ(d.doubleValue(QStringLiteral("app.ovrin.ratio")), 0.25);
    EXPECT_EQ(d.stringValue(QStringLiteral("app.ovrin.name")), QStringLiteral("Ada, \"Lovelace\""));
    EXPECT_EQ(d.dataValue(QStringLiteral("app.ovrin.recentFiles")), QByteArray("[{\"a\":1}]\0x", 12));
    EXPECT_EQ(d.stringListValue(QStringLiteral("favoriteStoryBlocks")),
              (QStringList{QStringLiteral("Hook"), QStringLiteral("a/b")}));
    EXPECT_EQ(d.stringListValue(QStringLiteral("app.ovrin.single")), QStringList{QStringLiteral("one")});
    EXPECT_EQ(d.stringValue(QStringLiteral("app.ovrin.key/with/slashes")), QStringLiteral("flat"));
    EXPECT_TRUE(d.keys().contains(QStringLiteral("app.ovrin.key/with/slashes")));

    // Missing values give the caller's fallback.
    EXPECT_FALSE(d.contains(QStringLiteral("app.ovrin.none")));
    EXPECT_EQ(d.intValue(QStringLiteral("app.ovrin.none"), 30), 30);
    EXPECT_TRUE(d.boolValue(QStringLiteral("app.ovrin.none"), true));
    EXPECT_EQ(d.stringValue(QStringLiteral("app.ovrin.none")), std::nullopt);
    EXPECT_EQ(d.dataValue(QStringLiteral("app.ovrin.name")), std::nullopt);
}

TEST(Defaults, ChangeSignalAndRemove)
{
    QTemporaryDir folder;
    Defaults d(folder.filePath(QStringLiteral("d.ini")));
    QSignalSpy spy(&d, &Defaults::changed);
    d.setInt(QStringLiteral("k"), 1);
    d.remove(QStringLiteral("k"));
    d.remove(QStringLiteral("k")); // nothing to remove, no signal
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1).at(0).toString(), QStringLiteral("k"));
    EXPECT_FALSE(d.contains(QStringLiteral("k")));
}

// Two tests in a row each see a fresh shared store.
TEST(Defaults, IsolatedSharedStoreFirst)
{
    test::ScopedDefaults scoped;
    EXPECT_FALSE(Defaults::shared().contains(QStringLiteral("app.ovrin.isolation")));
    Defaults::shared().setBool(QStringLiteral("app.ovrin.isolation"), true);
    EXPECT_EQ(&Defaults::shared(), &scoped.store());
}

TEST(Defaults, IsolatedSharedStoreSecond)
{
    test::ScopedDefaults scoped;
    EXPECT_FALSE(Defaults::shared().contains(QStringLiteral("app.ovrin.isolation")));
    Defaults::shared().setBool(QStringLiteral("app.ovrin.isolation"), true);
}

TEST(Defaults, WrittenWhenTheEventLoopEnds)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("d.ini"));
    Defaults d(path);
    d.syncWhenTheApplicationEnds();
    // Written as the last thing before the loop ends, like a window's geometry on closing.
    QTimer::singleShot(0, [&] {
        d.setString(QStringLiteral("app.ovrin.windowGeometry"), QStringLiteral("0,0,900,600"));
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    EXPECT_TRUE(test::readAll(path).contains("app.ovrin.windowGeometry"));
}

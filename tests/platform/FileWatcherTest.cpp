#include "platform/FileWatcher.h"

#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>

using namespace ovrin;

// A path is watched once however many watches hold it, and until the last lets go; each watch
// hears of changes in its own paths alone. A file put in the place of a watched one (as a save
// moves its new file into place) is watched once the watcher is told.
TEST(FileWatcher, APathIsWatchedOnceWhileAnyWatchHoldsIt)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.ovrn"));
    const QString b = dir.filePath(QStringLiteral("b.ovrn"));
    test::writeAll(a, "a");
    test::writeAll(b, "b");
    FileWatcher watcher;
    int first = 0;
    int second = 0;
    FileWatcher::Watch one = watcher.watch({a, dir.path()}, [&] { ++first; });
    FileWatcher::Watch two = watcher.watch({b, dir.path(), dir.path()}, [&] { ++second; });
    QStringList watched = watcher.watchedPaths();
    watched.sort();
    EXPECT_EQ(watched, QStringList({dir.path(), a, b}));

    // Written: only the watch of that file hears, and both of the folder's do.
    test::writeAll(b, "b again");
    ASSERT_TRUE(QTest::qWaitFor([&] { return second > 0; }, 5000));
    EXPECT_EQ(first, 0);

    // The first let go: its file is no longer watched, the folder still is, for the second.
    one.reset();
    watched = watcher.watchedPaths();
    watched.sort();
    EXPECT_EQ(watched, QStringList({dir.path(), b}));
    second = 0;
    test::writeAll(dir.filePath(QStringLiteral("c.txt")), "c");
    ASSERT_TRUE(QTest::qWaitFor([&] { return second > 0; }, 5000));
    EXPECT_EQ(first, 0);

    two.reset();
    EXPECT_EQ(watcher.watchedPaths(), QStringList());
}

// The system watches a file, not its name: a file moved into the place of a watched one (as a
// save moves its new file into place) is watched once the watcher is told, while the one it
// replaced is still held open (as an open document holds its file).
TEST(FileWatcher, AFileMovedIntoAWatchedPlaceIsWatchedOnceTold)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Talk.ovrn"));
    test::writeAll(path, "old");
    QFile held(path);
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    FileWatcher watcher;
    int changes = 0;
    FileWatcher::Watch watch = watcher.watch({path}, [&] { ++changes; });

    const QString made = dir.filePath(QStringLiteral("Talk.new"));
    test::writeAll(made, "new");
    ASSERT_EQ(::rename(QFile::encodeName(made).constData(), QFile::encodeName(path).constData()), 0);
    // The replaced file, held open, tells of its lost link.
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes > 0; }, 5000));
    watcher.rewatch(path);
    changes = 0;
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(" and more");
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return changes > 0; }, 5000));
    EXPECT_EQ(watcher.watchedPaths(), QStringList{path});
}

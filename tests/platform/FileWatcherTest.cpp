#include "platform/FileWatcher.h"

#include "support/Await.h"
#include "support/CapturedOutput.h"
#include "support/Files.h"
#include "support/StalledDisk.h"
#include "support/StandardError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>

using namespace ovrin;

namespace {

constexpr char fewWatchesVariable[] = "OVRIN_TEST_FEW_WATCHES";

// The calling test runs again in a process of its own, in a user namespace (no privilege needed)
// where the system lets this user watch no more than `watches` paths at once, as a desktop full of
// watching programs leaves a user. In that process this gives true, and the test goes on there. In
// the test's own process it runs that one, takes its failures for this test's, and gives false:
// the test returns. Where the system makes no such namespace, the test is skipped, saying why.
bool withFewWatches(int watches)
{
    if (qEnvironmentVariableIsSet(fewWatchesVariable))
        return true;
    const QStringList limited{QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("sh"),
                              QStringLiteral("-c"),
                              QStringLiteral("echo %1 > /proc/sys/user/max_inotify_watches || exit 97; exec \"$@\"").arg(watches),
                              QStringLiteral("sh")};
    QProcess probe;
    probe.start(QStringLiteral("unshare"), limited + QStringList{QStringLiteral("true")});
    if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
        [] { GTEST_SKIP() << "no user namespace with a lowered limit of watches: see the output"; }();
        std::cout << probe.readAllStandardError().toStdString() << std::endl;
        return false;
    }
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString name = QString::fromStdString(std::string(test->test_suite_name()) + '.' + test->name());
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(fewWatchesVariable), QString::number(watches));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("unshare"),
                limited + QStringList{QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=") + name});
    const bool ended = child.waitForFinished(240000);
    std::cout << "--- " << name.toStdString() << " with " << watches << " watches:\n"
              << child.readAll().toStdString() << "---" << std::endl;
    EXPECT_TRUE(ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
        << "the test failed with few watches (its output above)";
    return false;
}

} // namespace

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
    test::await(watcher.settled());
    QStringList watched = watcher.watchedPaths();
    watched.sort();
    EXPECT_EQ(watched, QStringList({dir.path(), a, b}));

    // Written: only the watch of that file hears, and both of the folder's do.
    test::writeAll(b, "b again");
    ASSERT_TRUE(QTest::qWaitFor([&] { return second > 0; }, 5000));
    EXPECT_EQ(first, 0);

    // The first let go: its file is no longer watched, the folder still is, for the second.
    one.reset();
    test::await(watcher.settled());
    watched = watcher.watchedPaths();
    watched.sort();
    EXPECT_EQ(watched, QStringList({dir.path(), b}));
    second = 0;
    test::writeAll(dir.filePath(QStringLiteral("c.txt")), "c");
    ASSERT_TRUE(QTest::qWaitFor([&] { return second > 0; }, 5000));
    EXPECT_EQ(first, 0);

    two.reset();
    test::await(watcher.settled());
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
    test::await(watcher.settled());

    const QString made = dir.filePath(QStringLiteral("Talk.new"));
    test::writeAll(made, "new");
    ASSERT_EQ(::rename(QFile::encodeName(made).constData(), QFile::encodeName(path).constData()), 0);
    // The replaced file, held open, tells of its lost link.
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes > 0; }, 5000));
    watcher.rewatch(path);
    test::await(watcher.settled());
    changes = 0;
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(" and more");
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return changes > 0; }, 5000));
    EXPECT_EQ(watcher.watchedPaths(), QStringList{path});
}

// The system refuses a watch beyond the user's limit. The path is said once in the log and not
// asked for again while any watch holds it, so that the system's complaint comes once too, however
// often documents in its folder open and save; let go by every watch, it is asked for anew.
TEST(FileWatcher, APathTheSystemWillNotWatchIsSaidOnce)
{
    if (!withFewWatches(4))
        return;
    QTemporaryDir dir;
    QStringList folders;
    for (int number = 0; number < 8; ++number) {
        folders << dir.filePath(QStringLiteral("folder %1").arg(number));
        QDir().mkpath(folders.last());
    }
    FileWatcher watcher;
    std::vector<FileWatcher::Watch> watches;
    QStringList said;
    const QByteArray complaints = test::standardErrorDuring([&] {
        test::CapturedOutput output;
        // Each folder asked for three times over: by three documents, the last saving twice.
        for (int round = 0; round < 3; ++round) {
            for (const QString& folder : std::as_const(folders)) {
                watches.push_back(watcher.watch({folder}, [] {}));
                watcher.rewatch(folder);
            }
        }
        test::await(watcher.settled());
        said = output.lines();
    });
    QStringList refused;
    for (const QString& folder : std::as_const(folders))
        if (!watcher.watchedPaths().contains(folder))
            refused << folder;
    ASSERT_FALSE(refused.isEmpty()) << "the system watched every folder";
    ASSERT_LT(refused.size(), folders.size()) << "the system watched no folder";
    for (const QString& folder : std::as_const(refused)) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_EQ(said.filter(QStringLiteral("[FileWatcher] Not watched: ") + folder + QStringLiteral(": ")).size(), 1)
            << said.join(u'\n').toStdString();
        EXPECT_LE(QString::fromLocal8Bit(complaints).count(folder + QLatin1Char(')')), 1) << complaints.toStdString();
    }
    EXPECT_EQ(said.filter(QStringLiteral("[FileWatcher] ")).size(), refused.size()) << said.join(u'\n').toStdString();

    // Let go by every watch, which makes room again: asked for anew, it is watched.
    watches.clear();
    test::await(watcher.settled());
    ASSERT_EQ(watcher.watchedPaths(), QStringList());
    FileWatcher::Watch again = watcher.watch({refused.first()}, [] {});
    test::await(watcher.settled());
    EXPECT_EQ(watcher.watchedPaths(), QStringList{refused.first()});
}

// Watching a file looks it up on its disk: on a disk that stops answering, the watching thread
// waits, never the GUI thread, which goes on; once the disk answers, the file is watched.
TEST(FileWatcher, AWatchOnADiskThatStopsAnsweringHoldsUpNothing)
{
    const std::unique_ptr<test::StalledDisk> disk = test::StalledDisk::make({{QStringLiteral("Away.ovrn"), "away"}});
    if (!disk)
        return;
    const QString path = disk->path(QStringLiteral("Away.ovrn"));
    FileWatcher watcher;

    disk->stall();
    FileWatcher::Watch watch = watcher.watch({path}, [] {});
    watcher.rewatch(path);
    ASSERT_EQ(disk->guiRequests(), "") << "the GUI thread waited on the disk";
    test::await(disk->aWorkerWaits());
    test::await(test::aTimerFires());

    disk->release();
    test::await(watcher.settled());
    EXPECT_EQ(watcher.watchedPaths(), QStringList{path});
    watch.reset();
    test::await(watcher.settled());
    EXPECT_EQ(watcher.watchedPaths(), QStringList());
    EXPECT_EQ(disk->guiRequests(), "") << "the GUI thread waited on the disk";
}

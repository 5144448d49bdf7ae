#include "platform/AppPaths.h"

#include "platform/Error.h"
#include "platform/ProcessMark.h"
#include "support/Files.h"
#include "support/OtherProcess.h"
#include "support/OwnProcess.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace ovrin;

namespace {
int modeOf(const QString& path)
{
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return int(info.st_mode & 0777);
}
} // namespace

TEST(AppPaths, PrivateFoldersAreOnlyOurs)
{
    test::ScopedAppPaths paths;
    const QString images = AppPaths::imagesFolder();
    EXPECT_TRUE(images.endsWith(QStringLiteral("/OvrinImages")));
    EXPECT_TRUE(images.startsWith(paths.base()));
    EXPECT_EQ(modeOf(AppPaths::privateFolder()), 0700);
    EXPECT_EQ(modeOf(images), 0700);

    // A folder someone loosened is made private again.
    ::chmod(QFile::encodeName(images).constData(), 0755);
    EXPECT_EQ(modeOf(AppPaths::imagesFolder()), 0700);
}

// The pictures of open documents lie apart from the cache, which any cleaner may empty: in the
// user's state folder (its default where the variable is unset or not absolute), private too.
TEST(AppPaths, PicturesLieInTheStateFolderWhereNoCleanerOfCachesReaches)
{
    QTemporaryDir home;
    const test::ScopedVariable homeVariable("HOME", QFile::encodeName(home.path()));
    const test::ScopedVariable cache("XDG_CACHE_HOME", QFile::encodeName(home.filePath(QStringLiteral("cache"))));
    const struct {
        const char* state;
        QString folder;
    } cases[] = {
        {"set", home.filePath(QStringLiteral("state/ovrin"))},
        {"", home.filePath(QStringLiteral(".local/state/ovrin"))},
        {"relative/state", home.filePath(QStringLiteral(".local/state/ovrin"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        const test::ScopedVariable state(
            "XDG_STATE_HOME", qstrcmp(c.state, "set") == 0 ? QFile::encodeName(home.filePath(QStringLiteral("state"))) : QByteArray(c.state));
        EXPECT_EQ(AppPaths::imagesFolder(), c.folder + QStringLiteral("/OvrinImages"));
        EXPECT_EQ(modeOf(c.folder), 0700);
        EXPECT_EQ(modeOf(c.folder + QStringLiteral("/OvrinImages")), 0700);
        EXPECT_TRUE(AppPaths::privateFolder().startsWith(home.filePath(QStringLiteral("cache/"))));
    }
}

// Pictures that earlier versions left among the caches go as those of ended processes do.
TEST(AppPaths, PicturesLeftInTheCacheByEarlierVersionsAreRemoved)
{
    test::ScopedAppPaths paths;
    const QString earlier = AppPaths::privateFolder() + QStringLiteral("/OvrinImages");
    const QString ended = earlier + QStringLiteral("/run-999999999-1");
    const QString own = earlier + QStringLiteral("/run-") + ProcessMark::own();
    ASSERT_TRUE(QDir().mkpath(ended));
    ASSERT_TRUE(QDir().mkpath(own));
    AppPaths::removeLeftoversOfEndedProcesses();
    EXPECT_FALSE(QFileInfo::exists(ended));
    EXPECT_TRUE(QFileInfo::exists(own));
}

// Which entries are leftovers is the process mark's to judge; what is the application's own: the
// work folders of the private folder and the folders of pictures go at the start when their process
// has ended, an ended process's work folders also before a new one is made, and its own as the
// process ends; pictures of earlier versions, which carry no mark, stay.
TEST(AppPaths, LeftoversOfEndedProcessesGoFromItsFoldersAndItsOwnAsItEnds)
{
    test::ScopedAppPaths paths;
    test::OtherProcess running;
    test::OtherProcess ended;
    ended.end();
    const QString mine = ProcessMark::own();

    const QString privateFolder = AppPaths::privateFolder();
    const QString images = AppPaths::imagesFolder();
    const auto makeFolder = [](const QString& path) {
        test::writeAll(path + QStringLiteral("/inside.png"), "picture");
        return path;
    };
    const QStringList removed = {
        makeFolder(privateFolder + QStringLiteral("/work-") + ended.mark() + QStringLiteral("-Ab12Cd")),
        makeFolder(images + QStringLiteral("/run-") + ended.mark()),
    };
    const QStringList kept = {
        makeFolder(privateFolder + QStringLiteral("/work-") + running.mark() + QStringLiteral("-Ab12Cd")),
        makeFolder(privateFolder + QStringLiteral("/work-") + mine + QStringLiteral("-Ab12Cd")),
        makeFolder(images + QStringLiteral("/run-") + running.mark()),
        makeFolder(images + QStringLiteral("/run-") + mine),
        images + QStringLiteral("/4F1C2B9E-0C4B-4D55-9A36-93A1E4D0F6A1.png"),
    };
    test::writeAll(kept[4], "unmarked picture");

    AppPaths::removeLeftoversOfEndedProcesses();
    for (const QString& path : removed)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    for (const QString& path : kept)
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();

    // Making a work folder clears ended processes' work folders first, and names the new one.
    makeFolder(removed[0]);
    const auto work = AppPaths::makeWorkFolder();
    EXPECT_FALSE(QFileInfo::exists(removed[0]));
    EXPECT_TRUE(QFileInfo(work->path()).fileName().startsWith(QStringLiteral("work-") + mine + u'-'));

    // As the process ends, its own go too, and nothing of another process.
    AppPaths::removeOwnFiles();
    EXPECT_FALSE(QFileInfo::exists(kept[1]));
    EXPECT_FALSE(QFileInfo::exists(kept[3]));
    EXPECT_FALSE(QFileInfo::exists(work->path()));
    for (const QString& path : {kept[0], kept[2], kept[4]})
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
}

TEST(AppPaths, AProcessThatMadeNothingPrivateMakesNothingAsItEnds)
{
    test::ScopedAppPaths paths;
    AppPaths::removeOwnFiles();
    EXPECT_FALSE(QFileInfo::exists(paths.base()));
}

TEST(AppPaths, RefusesASymbolicLinkInPlaceOfTheFolder)
{
    test::ScopedAppPaths paths;
    QDir().mkpath(paths.base());
    QDir elsewhere(paths.base() + QStringLiteral("-elsewhere"));
    elsewhere.mkpath(QStringLiteral("."));
    ASSERT_TRUE(QFile::link(elsewhere.path(), paths.base() + QStringLiteral("/tmp")));
    ::chmod(QFile::encodeName(paths.base()).constData(), 0700);
    EXPECT_THROW(AppPaths::privateFolder(), Error);
    elsewhere.removeRecursively();
}

TEST(AppPaths, WorkFoldersAreFreshAndRemoved)
{
    test::ScopedAppPaths paths;
    QString first;
    {
        auto a = AppPaths::makeWorkFolder();
        auto b = AppPaths::makeWorkFolder();
        first = a->path();
        EXPECT_NE(a->path(), b->path());
        EXPECT_TRUE(a->path().startsWith(AppPaths::privateFolder()));
    }
    EXPECT_FALSE(QFileInfo::exists(first));
}

// The single instance's locks and sockets live in the user's runtime folder, where no full or
// emptied cache reaches them, and in this machine's folder among the caches, which a start without
// the runtime folder shares and another machine sharing the home does not; only a runtime folder
// that is missing or not the user's alone is left out.
TEST(AppPaths, TheInstanceLivesInTheUsersOwnRuntimeFolderAndTheCache)
{
    QTemporaryDir home;
    const test::ScopedVariable homeVariable("HOME", QFile::encodeName(home.path()));
    const test::ScopedVariable cache("XDG_CACHE_HOME", QFile::encodeName(home.filePath(QStringLiteral("cache"))));
    const QString runtime = home.filePath(QStringLiteral("runtime"));
    const QString inCache = home.filePath(QStringLiteral("cache/ovrin/tmp/instance-")) + ProcessMark::machineAcrossRestarts();
    const struct {
        const char* name;
        QByteArray variable;
        std::function<bool()> make; // false: this system cannot make the case
        QStringList folders;
    } cases[] = {
        {"the user's own", QFile::encodeName(runtime), [&] { return QDir().mkpath(runtime) && ::chmod(QFile::encodeName(runtime).constData(), 0700) == 0; },
         {runtime + QStringLiteral("/ovrin"), inCache}},
        {"unset", {}, [] { return true; }, {inCache}},
        {"relative", "runtime", [] { return true; }, {inCache}},
        {"open to others", QFile::encodeName(runtime), [&] { return QDir().mkpath(runtime) && ::chmod(QFile::encodeName(runtime).constData(), 0755) == 0; },
         {inCache}},
        {"a file", QFile::encodeName(runtime), [&] { QFile file(runtime); return file.open(QIODevice::WriteOnly); }, {inCache}},
        {"another user's", QFile::encodeName(runtime),
         [&] {
             return QDir().mkpath(runtime) && ::chmod(QFile::encodeName(runtime).constData(), 0700) == 0
                 && ::chown(QFile::encodeName(runtime).constData(), ::geteuid() + 1, ::getegid()) == 0;
         },
         {inCache}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(runtime);
        QDir(runtime).removeRecursively();
        if (!c.make()) {
            ASSERT_STREQ(c.name, "another user's") << "only root gives a folder away";
            continue;
        }
        const test::ScopedVariable variable("XDG_RUNTIME_DIR", c.variable);
        EXPECT_EQ(AppPaths::instanceFolders(), c.folders);
        for (const QString& folder : c.folders)
            EXPECT_EQ(modeOf(folder), 0700);
    }
}

// The instance's folder among the caches is the machine's, not its start's: a start after the
// system restarted (another boot id, so other marks) takes the same folder, and restarts leave
// no folders behind.
TEST(AppPaths, TheInstanceFolderInTheCacheOutlivesARestart)
{
    constexpr char child[] = "OVRIN_TEST_AFTER_A_RESTART";
    if (qEnvironmentVariableIsSet(child)) {
        // The folder, then the machine that marks named, before the restart.
        const QStringList before = qEnvironmentVariable(child).split(u'\n');
        ASSERT_EQ(before.size(), 2);
        EXPECT_NE(ProcessMark::machine(), before.at(1)) << "the boot id stayed what it was";
        EXPECT_EQ(AppPaths::instanceFolders().constLast(), before.at(0));
        return;
    }
    QTemporaryDir home;
    const test::ScopedVariable cache("XDG_CACHE_HOME", QFile::encodeName(home.filePath(QStringLiteral("cache"))));
    const QString folder = AppPaths::instanceFolders().constLast();
    // Another boot id, seen by the child alone through a mount namespace of its own.
    const QString bootId = home.filePath(QStringLiteral("boot_id"));
    test::writeAll(bootId, "0b5e4c2a-6f1d-4e8b-9a3c-7d2f1e0c5b4a\n");
    const QStringList launcher{QStringLiteral("unshare"), QStringLiteral("--map-root-user"), QStringLiteral("--mount"),
                               QStringLiteral("sh"), QStringLiteral("-c"),
                               QStringLiteral("mount --bind \"$0\" /proc/sys/kernel/random/boot_id && exec \"$@\""), bootId};
    QProcess probe;
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(launcher.first(), launcher.mid(1) + QStringList{QStringLiteral("true")});
    if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        GTEST_SKIP() << "no private mount namespace to change the boot id in: " << probe.readAll().toStdString();
    EXPECT_EQ(test::runTestAgain(child, folder + u'\n' + ProcessMark::machine(), QStringLiteral("after a restart"), launcher), 0);
    EXPECT_EQ(QDir(AppPaths::privateFolder()).entryList({QStringLiteral("instance-*")}, QDir::Dirs).size(), 1);
}

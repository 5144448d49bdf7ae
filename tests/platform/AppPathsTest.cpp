#include "platform/AppPaths.h"

#include "platform/Error.h"
#include "platform/ProcessMark.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
// emptied cache reaches them, and in the private folder among the caches, which a start without
// the runtime folder shares; only a runtime folder that is missing or not the user's alone is
// left out.
TEST(AppPaths, TheInstanceLivesInTheUsersOwnRuntimeFolderAndTheCache)
{
    QTemporaryDir home;
    const test::ScopedVariable homeVariable("HOME", QFile::encodeName(home.path()));
    const test::ScopedVariable cache("XDG_CACHE_HOME", QFile::encodeName(home.filePath(QStringLiteral("cache"))));
    const QString runtime = home.filePath(QStringLiteral("runtime"));
    const QString inCache = home.filePath(QStringLiteral("cache/ovrin/tmp"));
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

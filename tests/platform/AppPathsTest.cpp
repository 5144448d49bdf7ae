#include "platform/AppPaths.h"

#include "platform/Error.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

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

/*
 * Checks that a whole-file write either replaces the file completely or leaves the old one
 * untouched with a reason. The first test fills a small disk and tries three ways of writing; the
 * second covers links, permissions and a path that cannot exist. WholeFile::write() returns a
 * failure or nothing, so a false result means success.
 */
#include "platform/WholeFile.h"

#include "support/Files.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

using namespace ovrin;

// On a full disk a file written whole fails, says why, and leaves the file that was there byte
// for byte with nothing beside it: whether written at once, in pieces, or by a writer that streams.
TEST(WholeFile, AFullDiskLeavesTheOldFileAndSaysWhy)
{
    const std::optional<QString> disk = test::smallDisk(256 * 1024);
    if (!disk)
        return;
    const QString folder = *disk + QStringLiteral("/files");
    const QString path = folder + QStringLiteral("/kept.json");
    const QByteArray old(3037, 'o');
    test::writeAll(path, old);
    // The disk is filled only once the old file is in place, or there would be nothing to keep.
    const QString filler = test::fillDisk(*disk);
    const QByteArray bytes(3037, 'n');
    const struct {
        const char* how;
        std::function<std::optional<WholeFile::Failure>()> write;
    } cases[] = {
        {"at once", [&] { return WholeFile::write(path, bytes); }},
        {"in pieces",
         [&]() -> std::optional<WholeFile::Failure> {
             // The pieces cover the first 3000 of the 3037 bytes, which is enough because this
             // save has to fail. commit() is called even after a failed open() or write(), and
             // must then return false with the cause in failure().
             WholeFile file(path);
             if (file.open())
                 for (int piece = 0; piece < 3; ++piece)
                     if (!file.write(QByteArrayView(bytes).sliced(piece * 1000, 1000)))
                         break;
             if (file.commit())
                 return std::nullopt;
             return file.failure();
         }},
        {"streamed through its device",
         [&]() -> std::optional<WholeFile::Failure> {
             // The result of the device's write is not looked at, so commit() has to notice the
             // loss by itself.
             WholeFile file(path);
             if (file.open())
                 file.device().write(bytes);
             if (file.commit())
                 return std::nullopt;
             return file.failure();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const std::optional<WholeFile::Failure> failure = c.write();
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->systemError, ENOSPC);
        EXPECT_EQ(failure->reason, QStringLiteral("No space left on device"));
        EXPECT_EQ(test::readAll(path), old);
        // Hidden files are listed too, so a temporary file with a leading dot would show up.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.json")});
    }
    QFile::remove(filler);
    // With room again the same call succeeds, so the failures above came from the full disk.
    EXPECT_FALSE(WholeFile::write(path, bytes));
    EXPECT_EQ(test::readAll(path), bytes);
}

// A link at the path stays a link: the file it names is replaced, keeping its permissions; a
// path below a file says why it cannot be written.
TEST(WholeFile, ALinkStaysALinkAndAFileKeepsItsPermissions)
{
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("dotfiles/defaults.ini"));
    const QString link = folder.filePath(QStringLiteral("defaults.ini"));
    test::writeAll(target, "old");
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(QFile::link(target, link));

    ASSERT_FALSE(WholeFile::write(link, "new"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(test::readAll(target), QByteArray("new"));
    // Qt reports the current user's rights as separate User flags beside the Owner flags, hence
    // four flags for a file that only its owner may read and write.
    EXPECT_EQ(QFile::permissions(target), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

    const QString given = folder.filePath(QStringLiteral("secret.json"));
    ASSERT_FALSE(WholeFile::write(given, "{}", QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_EQ(QFile::permissions(given) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());

    const std::optional<WholeFile::Failure> below = WholeFile::write(target + QStringLiteral("/inside.json"), "x");
    ASSERT_TRUE(below);
    EXPECT_FALSE(below->reason.isEmpty());
    EXPECT_EQ(test::readAll(target), QByteArray("new"));
}

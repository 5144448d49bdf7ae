#include "platform/Error.h"
#include "platform/FileAccess.h"
#include "platform/RecentDocuments.h"
#include "platform/ZipArchive.h"

#include "support/Await.h"
#include "support/CapturedOutput.h"
#include "support/NamedPipe.h"
#include "support/OwnProcess.h"
#include "support/SmallDisk.h"
#include "support/StalledDisk.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>

using namespace ovrin;

namespace {
QUrl touch(const QTemporaryDir& dir, const QString& name)
{
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    return QUrl::fromLocalFile(file.fileName());
}
} // namespace

TEST(FileAccess, BookmarksNameTheCanonicalFile)
{
    QTemporaryDir dir;
    const QUrl url = touch(dir, QStringLiteral("talk.ovrn"));
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    const QUrl roundabout = QUrl::fromLocalFile(dir.path() + QStringLiteral("/sub/../talk.ovrn"));

    const auto bookmark = FileAccess::createBookmark(roundabout);
    ASSERT_TRUE(bookmark);
    EXPECT_EQ(FileAccess::resolveBookmark(*bookmark), QUrl::fromLocalFile(QFileInfo(url.toLocalFile()).canonicalFilePath()));

    QString error;
    EXPECT_FALSE(FileAccess::createBookmark(QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone.ovrn"))), &error));
    EXPECT_FALSE(error.isEmpty());
    for (const QByteArray& bad : {QByteArray(), QByteArray("relative/path"), QByteArray("/a\0b", 4), QByteArray("\xff\xfe")})
        EXPECT_FALSE(FileAccess::resolveBookmark(bad, &error));
}

TEST(FileAccess, AccessAndStandardizedLocations)
{
    QTemporaryDir dir;
    const QUrl url = touch(dir, QStringLiteral("talk.ovrn"));
    EXPECT_TRUE(FileAccess::startAccessing(url));
    EXPECT_TRUE(FileAccess::startAccessing(QUrl::fromLocalFile(dir.filePath(QStringLiteral("new.ovrn")))));
    EXPECT_FALSE(FileAccess::startAccessing(QUrl::fromLocalFile(dir.filePath(QStringLiteral("no/such/new.ovrn")))));
    EXPECT_FALSE(FileAccess::startAccessing(QUrl(QStringLiteral("https://example.com/talk.ovrn"))));

    // A ".." is what the file system makes of it: after a linked folder, the parent of the
    // folder the link leads to. Where the folders before it are missing, the system cannot
    // say, and it stays.
    QDir(dir.path()).mkpath(QStringLiteral("real/deep"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("real/deep")), dir.filePath(QStringLiteral("jump"))));
    const QString base = QFileInfo(dir.path()).canonicalFilePath();
    const struct {
        QString given;
        QString standardized;
    } cases[] = {
        {dir.path() + QStringLiteral("/real/../real/./t.ovrn"), base + QStringLiteral("/real/t.ovrn")},
        {dir.path() + QStringLiteral("/jump/../t.ovrn"), base + QStringLiteral("/real/t.ovrn")},
        {dir.path() + QStringLiteral("/jump/../new/./x.ovrn"), base + QStringLiteral("/real/new/x.ovrn")},
        {dir.path() + QStringLiteral("//jump/./t.ovrn"), dir.path() + QStringLiteral("/jump/t.ovrn")},
        {QStringLiteral("/no-such-folder/b/../b/./t.ovrn"), QStringLiteral("/no-such-folder/b/../b/t.ovrn")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileAccess::standardized(QUrl::fromLocalFile(c.given)).toLocalFile(), c.standardized) << c.given.toStdString();
    // A file still to be written through a link's "..": its folder is the real one ("real/deep").
    EXPECT_TRUE(FileAccess::startAccessing(QUrl::fromLocalFile(dir.filePath(QStringLiteral("jump/../deep/new.ovrn")))));
}

TEST(FileAccess, AFileIsTheSameHoweverItsPathIsSpelt)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("real"));
    const QUrl talk = touch(dir, QStringLiteral("real/talk.ovrn"));
    touch(dir, QStringLiteral("real/other.ovrn"));
    // A folder reached through a link, as a Documents folder on another disk is.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("real")), dir.filePath(QStringLiteral("linked"))));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("real/talk.ovrn")), dir.filePath(QStringLiteral("alias.ovrn"))));
    QDir(dir.path()).mkpath(QStringLiteral("real/deep"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("real/deep")), dir.filePath(QStringLiteral("jump"))));
    touch(dir, QStringLiteral("talk.ovrn")); // beside the link, not where its ".." leads
    ASSERT_TRUE(QFile::link(QStringLiteral("real/later.ovrn"), dir.filePath(QStringLiteral("later.ovrn"))));
    ASSERT_EQ(::link(QFile::encodeName(dir.filePath(QStringLiteral("real/talk.ovrn"))).constData(),
                     QFile::encodeName(dir.filePath(QStringLiteral("hard.ovrn"))).constData()),
              0);
    const auto at = [&](const QString& path) { return QUrl::fromLocalFile(dir.path() + u'/' + path); };

    const struct {
        const char* spelling;
        QUrl a;
        QUrl b;
        bool same;
    } cases[] = {
        {"the same path", talk, talk, true},
        {"dots", talk, at(QStringLiteral("real/../real/./talk.ovrn")), true},
        {"a linked folder", talk, at(QStringLiteral("linked/talk.ovrn")), true},
        {"a linked file", talk, at(QStringLiteral("alias.ovrn")), true},
        {"a hard link", talk, at(QStringLiteral("hard.ovrn")), true},
        {"another file", at(QStringLiteral("linked/other.ovrn")), talk, false},
        {"a file still to be written", at(QStringLiteral("real/new.ovrn")), at(QStringLiteral("linked/new.ovrn")), true},
        {"in a folder still to be made", at(QStringLiteral("real/sub/new.ovrn")), at(QStringLiteral("linked/sub/new.ovrn")), true},
        // The system cannot go up from a folder that is not there: nothing can be written there.
        {"up from a missing folder", at(QStringLiteral("real/sub/new.ovrn")), at(QStringLiteral("linked/x/../sub/new.ovrn")), false},
        // After a linked folder, ".." is the parent of the folder the link leads to.
        {"up from a linked folder", at(QStringLiteral("real/deep/../talk.ovrn")), at(QStringLiteral("jump/../talk.ovrn")), true},
        {"up from a linked folder, not beside the link", at(QStringLiteral("talk.ovrn")), at(QStringLiteral("jump/../talk.ovrn")),
         false},
        {"a file still to be written, up from a linked folder", at(QStringLiteral("real/new.ovrn")),
         at(QStringLiteral("jump/../new.ovrn")), true},
        {"a file still to be written, not beside the link", at(QStringLiteral("new.ovrn")), at(QStringLiteral("jump/../new.ovrn")),
         false},
        {"a link to nothing yet", at(QStringLiteral("real/later.ovrn")), at(QStringLiteral("later.ovrn")), true},
        {"two files still to be written", at(QStringLiteral("real/new.ovrn")), at(QStringLiteral("linked/newer.ovrn")), false},
        {"a web address", QUrl(QStringLiteral("https://example.com/a/../t.ovrn")),
         QUrl(QStringLiteral("https://example.com/t.ovrn")), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spelling);
        EXPECT_EQ(FileAccess::sameFile(c.a, c.b), c.same);
        EXPECT_EQ(FileAccess::sameFile(c.b, c.a), c.same);
    }
}

TEST(RecentDocuments, NewestFirstWithoutRepeatsAtMostTen)
{
    test::ScopedDefaults defaults;
    QTemporaryDir dir;
    const QString talks = QFileInfo(dir.path()).canonicalFilePath();
    QDir(talks).mkdir(QStringLiteral("x"));
    for (int i = 0; i < 12; ++i)
        RecentDocuments::noteNewRecentDocumentURL(QUrl::fromLocalFile(talks + QStringLiteral("/%1.ovrn").arg(i)));
    RecentDocuments::noteNewRecentDocumentURL(QUrl::fromLocalFile(talks + QStringLiteral("/x/../5.ovrn")));
    RecentDocuments::noteNewRecentDocumentURL(QUrl(QStringLiteral("https://example.com/a.ovrn")));
    test::await(RecentDocuments::settled());

    const QList<QUrl> urls = RecentDocuments::recentDocumentURLs();
    ASSERT_EQ(urls.size(), 10);
    EXPECT_EQ(urls.first(), QUrl::fromLocalFile(talks + QStringLiteral("/5.ovrn")));
    EXPECT_EQ(urls.at(1), QUrl::fromLocalFile(talks + QStringLiteral("/11.ovrn")));
    EXPECT_EQ(urls.count(QUrl::fromLocalFile(talks + QStringLiteral("/5.ovrn"))), 1);
    RecentDocuments::clearRecentDocuments();
    EXPECT_TRUE(RecentDocuments::recentDocumentURLs().isEmpty());
}

TEST(RecentDocuments, OneEntryPerFileUnderItsLatestSpelling)
{
    test::ScopedDefaults defaults;
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("real"));
    const QUrl talk = touch(dir, QStringLiteral("real/talk.ovrn"));
    const QUrl other = touch(dir, QStringLiteral("real/other.ovrn"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("real")), dir.filePath(QStringLiteral("linked"))));
    const QUrl linked = QUrl::fromLocalFile(dir.filePath(QStringLiteral("linked/talk.ovrn")));

    RecentDocuments::noteNewRecentDocumentURL(talk);
    RecentDocuments::noteNewRecentDocumentURL(other);
    RecentDocuments::noteNewRecentDocumentURL(linked);
    test::await(RecentDocuments::settled());
    EXPECT_EQ(RecentDocuments::recentDocumentURLs(), (QList<QUrl>{linked, other}));
}

// A file followed where it was renamed: its entry names it there in its place, found however the
// entry spells the old path, and no other entry is left of it, neither under its old name nor
// under its new one.
TEST(RecentDocuments, AFollowedRenameReplacesItsEntryInItsPlace)
{
    test::ScopedDefaults defaults;
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("talks"));
    const QUrl first = touch(dir, QStringLiteral("First.ovrn"));
    const QUrl talk = touch(dir, QStringLiteral("talks/Talk.ovrn"));
    const QUrl last = touch(dir, QStringLiteral("Last.ovrn"));
    RecentDocuments::noteNewRecentDocumentURL(last);
    RecentDocuments::noteNewRecentDocumentURL(QUrl::fromLocalFile(dir.path() + QStringLiteral("/./talks//Talk.ovrn")));
    RecentDocuments::noteNewRecentDocumentURL(first);
    const QUrl renamed = QUrl::fromLocalFile(dir.filePath(QStringLiteral("talks/Talk final.ovrn")));
    ASSERT_TRUE(QFile::rename(talk.toLocalFile(), renamed.toLocalFile()));
    // Noted at its new name by another way in, before the rename is followed.
    RecentDocuments::noteNewRecentDocumentURL(renamed);

    RecentDocuments::renameRecentDocumentURL(talk, renamed);
    test::await(RecentDocuments::settled());
    EXPECT_EQ(RecentDocuments::recentDocumentURLs(), (QList<QUrl>{first, renamed, last}));
    // A later file at the old name is another file, with no entry.
    const QUrl again = touch(dir, QStringLiteral("talks/Talk.ovrn"));
    EXPECT_FALSE(RecentDocuments::recentDocumentURLs().contains(again));
}

// An upkeep whose look at the files fails keeps the files it took: listed at once, they are stored
// by the next upkeep with what was noted since.
TEST(RecentDocuments, AFileNotedWhileTheUpkeepFailsIsStoredByTheNextOne)
{
    test::ScopedDefaults defaults;
    QTemporaryDir dir;
    const QUrl first = touch(dir, QStringLiteral("First.ovrn"));
    const QUrl opened = touch(dir, QStringLiteral("Opened.ovrn"));
    const QUrl later = touch(dir, QStringLiteral("Later.ovrn"));
    const auto restore = qScopeGuard([] {
        RecentDocuments::setSameFile({});
        RecentDocuments::clearRecentDocuments();
    });
    const auto stored = [&defaults] {
        QList<QUrl> urls;
        for (const QString& text :
             defaults.store().stringListValue(QString::fromLatin1(RecentDocuments::defaultsKey)).value_or(QStringList()))
            urls.append(QUrl(text));
        return urls;
    };
    RecentDocuments::noteNewRecentDocumentURL(first);
    test::await(RecentDocuments::settled());

    std::atomic<bool> failing = true;
    RecentDocuments::setSameFile([&failing](const QUrl& a, const QUrl& b) {
        if (failing)
            throw Error(QStringLiteral("The disk failed"));
        return FileAccess::sameFile(a, b);
    });
    test::CapturedOutput output;
    RecentDocuments::noteNewRecentDocumentURL(opened);
    test::await(RecentDocuments::settled());
    EXPECT_EQ(output.lines(), QStringList{QStringLiteral("[ErrorBoundary] Recent documents failed: The disk failed")});
    EXPECT_EQ(RecentDocuments::recentDocumentURLs(), (QList<QUrl>{opened, first}));
    EXPECT_EQ(stored(), QList<QUrl>{first});

    failing = false;
    RecentDocuments::noteNewRecentDocumentURL(later);
    test::await(RecentDocuments::settled());
    EXPECT_EQ(stored(), (QList<QUrl>{later, opened, first}));
}

// A listed file on a disk that no longer answers (a network share whose server went away) holds up
// neither the windows nor the list: the list's upkeep waits on the disk on a worker while files are
// noted, each shown at once; once the disk answers, the list is stored with every file noted
// meanwhile. Cleared while an upkeep waits, the list stays empty.
TEST(RecentDocuments, AFileOnADiskThatStopsAnsweringHoldsUpNeitherTheWindowsNorTheList)
{
    const std::unique_ptr<test::StalledDisk> disk = test::StalledDisk::make({{QStringLiteral("Away.ovrn"), "away"}});
    if (!disk)
        return;
    test::ScopedDefaults defaults;
    QTemporaryDir dir;
    const QUrl away = QUrl::fromLocalFile(disk->path(QStringLiteral("Away.ovrn")));
    const QUrl a = touch(dir, QStringLiteral("a.ovrn"));
    const QUrl b = touch(dir, QStringLiteral("b.ovrn"));
    const QString key = QString::fromLatin1(RecentDocuments::defaultsKey);
    RecentDocuments::noteNewRecentDocumentURL(away);
    test::await(RecentDocuments::settled());

    disk->stall();
    RecentDocuments::noteNewRecentDocumentURL(a);
    ASSERT_EQ(disk->guiRequests(), "") << "the GUI thread waited on the disk";
    EXPECT_EQ(RecentDocuments::recentDocumentURLs(), (QList<QUrl>{a, away}));
    test::await(disk->aWorkerWaits());
    // The quit waits for every worker of the global pool.
    EXPECT_EQ(QThreadPool::globalInstance()->activeThreadCount(), 0) << "the quit would wait on the disk";
    test::await(test::aTimerFires());
    RecentDocuments::noteNewRecentDocumentURL(b);
    EXPECT_EQ(RecentDocuments::recentDocumentURLs(), (QList<QUrl>{b, a, away}));
    EXPECT_EQ(defaults.store().stringListValue(key), QStringList{away.toString()}) << "stored before its upkeep was done";

    disk->release();
    test::await(RecentDocuments::settled());
    EXPECT_EQ(RecentDocuments::recentDocumentURLs(), (QList<QUrl>{b, a, away}));
    EXPECT_EQ(defaults.store().stringListValue(key), (QStringList{b.toString(), a.toString(), away.toString()}));

    disk->stall();
    RecentDocuments::noteNewRecentDocumentURL(a);
    test::await(disk->aWorkerWaits());
    // The quit waits for every worker of the global pool.
    EXPECT_EQ(QThreadPool::globalInstance()->activeThreadCount(), 0) << "the quit would wait on the disk";
    RecentDocuments::clearRecentDocuments();
    EXPECT_TRUE(RecentDocuments::recentDocumentURLs().isEmpty());
    disk->release();
    test::await(RecentDocuments::settled());
    EXPECT_TRUE(RecentDocuments::recentDocumentURLs().isEmpty());
    EXPECT_FALSE(defaults.store().contains(key));

    // A quit while an upkeep waits stores what was asked for as written, and the upkeep that ends
    // later stores nothing.
    RecentDocuments::noteNewRecentDocumentURL(away);
    test::await(RecentDocuments::settled());
    disk->stall();
    RecentDocuments::noteNewRecentDocumentURL(a);
    test::await(disk->aWorkerWaits());
    RecentDocuments::noteNewRecentDocumentURL(b);
    RecentDocuments::applicationWillTerminate();
    const QStringList asked{b.toString(), a.toString(), away.toString()};
    EXPECT_EQ(defaults.store().stringListValue(key), asked);
    disk->release();
    test::await(RecentDocuments::settled());
    EXPECT_EQ(defaults.store().stringListValue(key), asked);
    EXPECT_EQ(disk->guiRequests(), "") << "the GUI thread waited on the disk";
}

// A file is read-only to the program where the system denies the person writing it, and where
// it has no write permission bit at all, so that the rule holds for the administrator too.
TEST(FileAccess, AFileWithoutAWriteBitIsReadOnlyForEveryone)
{
    QTemporaryDir dir;
    const auto made = [&](const QString& name, mode_t mode) {
        const QString path = touch(dir, name).toLocalFile();
        EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        return path;
    };
    QDir(dir.path()).mkdir(QStringLiteral("closed"));
    const QString inClosed = made(QStringLiteral("closed/talk.ovrn"), 0644);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.filePath(QStringLiteral("closed"))).constData(), 0555), 0);
    ASSERT_TRUE(QFile::link(made(QStringLiteral("locked.ovrn"), 0444), dir.filePath(QStringLiteral("link.ovrn"))));
    const struct {
        const char* file;
        QString path;
        bool readOnly;
    } cases[] = {
        {"writable by its owner", made(QStringLiteral("own.ovrn"), 0644), false},
        {"writable by its owner alone", made(QStringLiteral("private.ovrn"), 0600), false},
        {"without write bits", dir.filePath(QStringLiteral("locked.ovrn")), true},
        {"readable by its owner alone", made(QStringLiteral("mine.ovrn"), 0400), true},
        {"executable, without write bits", made(QStringLiteral("run.ovrn"), 0555), true},
        {"through a link", dir.filePath(QStringLiteral("link.ovrn")), true},
        // What its folder allows is for the save to find out: the file itself may be written.
        {"writable, in a folder that is not", inClosed, false},
        {"not there", dir.filePath(QStringLiteral("new.ovrn")), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(FileAccess::isReadOnly(c.path), c.readOnly);
    }
    ::chmod(QFile::encodeName(dir.filePath(QStringLiteral("closed"))).constData(), 0755);
}

// A change of a file's attributes alone (its mode, an extended attribute, a link, a rename or
// move within its disk, its times set again) is the same file with the same content; a change of
// its content is not, even with its size and modification time put back, and nor is another
// file with its name, size and modification time.
TEST(KnownFile, AChangeOfAttributesAloneIsTheSameFileAChangeOfContentIsNot)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    const auto modifiedOf = [](const QString& path) {
        struct stat status {};
        ::stat(QFile::encodeName(path).constData(), &status);
        return status.st_mtim;
    };
    const auto setModified = [](const QString& path, const struct timespec& modified) {
        const struct timespec times[2] = {{0, UTIME_OMIT}, modified};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    };
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    const struct {
        const char* change;
        // Changes the file at the path; gives where it is then.
        std::function<QString(const QString&)> make;
        bool same;
    } cases[] = {
        {"its mode", [](const QString& path) { ::chmod(QFile::encodeName(path).constData(), 0600); return path; }, true},
        {"an extended attribute",
         [](const QString& path) {
             EXPECT_EQ(::setxattr(QFile::encodeName(path).constData(), "user.mark", "1", 1, 0), 0) << std::strerror(errno);
             return path;
         },
         true},
        {"a hard link",
         [](const QString& path) {
             ::link(QFile::encodeName(path).constData(), QFile::encodeName(path + QStringLiteral(".2")).constData());
             return path;
         },
         true},
        {"renamed",
         [](const QString& path) {
             QFile::rename(path, path + QStringLiteral(".renamed"));
             return path + QStringLiteral(".renamed");
         },
         true},
        {"moved into another folder",
         [&](const QString& path) {
             const QString to = dir.filePath(QStringLiteral("sub/") + QFileInfo(path).fileName());
             QFile::rename(path, to);
             return to;
         },
         true},
        {"its times set again", [&](const QString& path) { setModified(path, modifiedOf(path)); return path; }, true},
        {"rewritten with its size and time kept",
         [&](const QString& path) {
             const struct timespec modified = modifiedOf(path);
             write(path, "other bytes, same size");
             setModified(path, modified);
             return path;
         },
         false},
        {"another file in its place",
         [&](const QString& path) {
             const struct timespec modified = modifiedOf(path);
             QFile::remove(path);
             write(path, "other bytes, same size");
             setModified(path, modified);
             return path;
         },
         false},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        const QString path = dir.filePath(QStringLiteral("file %1").arg(++number));
        write(path, "these bytes, this size");
        const std::optional<KnownFile> known = KnownFile::read(path);
        ASSERT_TRUE(known);
        EXPECT_EQ(known->recognise(FileIdentity::of(QUrl::fromLocalFile(path)), path), known);
        // The change time moves on in steps of a few milliseconds.
        QThread::msleep(20);
        const QString now = c.make(path);
        const FileIdentity there = FileIdentity::of(QUrl::fromLocalFile(now));
        EXPECT_NE(there, known->identity());
        const std::optional<KnownFile> recognised = known->recognise(there, now);
        EXPECT_EQ(recognised.has_value(), c.same);
        if (recognised) {
            EXPECT_EQ(recognised->identity(), there);
        }
    }
}

// A known file is found where it is now, renamed or moved within its disk by itself or with its
// folder, and nowhere once it is deleted, whatever file takes its name.
TEST(KnownFile, IsFoundWhereItWasRenamedOrMovedAndNotOnceDeleted)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("talks/2025"));
    const QString path = dir.filePath(QStringLiteral("talks/Talk.ovrn"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("these bytes");
    file.close();
    const std::optional<KnownFile> known = KnownFile::read(path);
    ASSERT_TRUE(known);
    EXPECT_EQ(known->currentPath(), path);

    const QString renamed = dir.filePath(QStringLiteral("talks/Talk final.ovrn"));
    const QString moved = dir.filePath(QStringLiteral("talks/2025/Talk final.ovrn"));
    const QString folderRenamed = dir.filePath(QStringLiteral("old talks/2025/Talk final.ovrn"));
    ASSERT_TRUE(QFile::rename(path, renamed));
    EXPECT_EQ(known->currentPath(), renamed);
    ASSERT_TRUE(QFile::rename(renamed, moved));
    // A copy of the record holds it too.
    const KnownFile copy = *known;
    EXPECT_EQ(copy.currentPath(), moved);
    ASSERT_TRUE(QDir(dir.path()).rename(QStringLiteral("talks"), QStringLiteral("old talks")));
    EXPECT_EQ(known->currentPath(), folderRenamed);

    // Deleted, with another file given its name at once.
    ASSERT_TRUE(QFile::remove(folderRenamed));
    QFile other(folderRenamed);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("these bytes");
    other.close();
    EXPECT_EQ(known->currentPath(), std::nullopt);
    EXPECT_EQ(copy.currentPath(), std::nullopt);
}

// A file read for its digest as a document opens, which the system will not open or hold (no
// descriptor left), fails that read with the cause: the document would otherwise open without
// knowing its file. A file that is not there is none. In a process of its own.
TEST(KnownFile, AFileThatCannotBeOpenedToBeReadSaysWhy)
{
    if (!test::inOwnProcess())
        return;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Talk.ovrn"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("these bytes");
    file.close();
    // Read once with room, as it is read every time it can be.
    ASSERT_TRUE(KnownFile::startReading(path).result());

    // No descriptor for the file itself; then one for it, and none to hold it.
    for (int spare : {0, 1}) {
        int code = 0;
        {
            const test::FilesRunningOut few(spare);
            try {
                KnownFile::startReading(path).result();
                ADD_FAILURE() << "read with " << spare << " files to spare";
            } catch (const Error& error) {
                code = error.systemError();
            }
        }
        EXPECT_EQ(code, EMFILE) << spare;
    }
    EXPECT_EQ(KnownFile::startReading(dir.filePath(QStringLiteral("None.ovrn"))).result(), std::nullopt);
}

// The trash folders are the user's, wherever $XDG_DATA_HOME puts it and through links to it, and
// this user's at the top of a disk; a folder of those names elsewhere is none. A file moved into
// one, or given the hidden name a network or user-space file system gives a file deleted while it
// is open, was deleted; renamed in the trash folder it was in, or taken out of it, it was not.
TEST(FileAccess, AFileMovedToATrashFolderOrAHiddenDeletionNameWasDeleted)
{
    const std::optional<QString> disk = test::smallDisk(1 << 20);
    if (!disk)
        return;
    QTemporaryDir home;
    const QString share = home.filePath(QStringLiteral("share"));
    ASSERT_TRUE(QDir(share).mkpath(QStringLiteral("Trash/files")));
    ASSERT_TRUE(QFile::link(share + QStringLiteral("/Trash"), home.filePath(QStringLiteral("link"))));
    test::ScopedVariable dataHome("XDG_DATA_HOME", QFile::encodeName(share));
    const QString uid = QString::number(::getuid());
    const QString own = share + QStringLiteral("/Trash");
    const QString diskTrash = *disk + QStringLiteral("/.Trash-") + uid;
    const QString sharedTrash = *disk + QStringLiteral("/.Trash/") + uid;

    const struct {
        QString path;
        std::optional<QString> trash;
    } folders[] = {
        {own + QStringLiteral("/files/Talk.ovrn"), own},
        {home.filePath(QStringLiteral("link/files/Talk.ovrn")), own},
        {share + QStringLiteral("/Trashed/Talk.ovrn"), std::nullopt},
        {diskTrash + QStringLiteral("/files/Talk.ovrn"), diskTrash},
        {sharedTrash + QStringLiteral("/files/Talk.ovrn"), sharedTrash},
        {*disk + QStringLiteral("/.Trash-") + QString::number(::getuid() + 1) + QStringLiteral("/files/Talk.ovrn"), std::nullopt},
        {*disk + QStringLiteral("/.Trash/files/Talk.ovrn"), std::nullopt},
        {*disk + QStringLiteral("/talks/.Trash-") + uid + QStringLiteral("/files/Talk.ovrn"), std::nullopt},
        {*disk + QStringLiteral("/talks/Talk.ovrn"), std::nullopt},
    };
    for (const auto& c : folders)
        EXPECT_EQ(FileAccess::trashFolderOf(c.path), c.trash) << c.path.toStdString();

    const QString talks = *disk + QStringLiteral("/talks/");
    const struct {
        QString from;
        QString to;
        bool deleted;
    } moves[] = {
        {talks + QStringLiteral("Talk.ovrn"), diskTrash + QStringLiteral("/files/Talk.ovrn"), true},
        {talks + QStringLiteral("Talk.ovrn"), sharedTrash + QStringLiteral("/files/Talk.ovrn"), true},
        {home.filePath(QStringLiteral("Talk.ovrn")), own + QStringLiteral("/files/Talk.ovrn"), true},
        {talks + QStringLiteral("Talk.ovrn"), talks + QStringLiteral(".nfs000000000004a2c100000001"), true},
        {talks + QStringLiteral("Talk.ovrn"), talks + QStringLiteral(".fuse_hidden0000001a00000002"), true},
        {diskTrash + QStringLiteral("/files/Talk.ovrn"), own + QStringLiteral("/files/Talk.ovrn"), true},
        {diskTrash + QStringLiteral("/files/Talk.ovrn"), diskTrash + QStringLiteral("/files/Talk 2.ovrn"), false},
        {own + QStringLiteral("/files/Talk.ovrn"), home.filePath(QStringLiteral("link/files/Talk 2.ovrn")), false},
        {own + QStringLiteral("/files/Talk.ovrn"), home.filePath(QStringLiteral("Talk.ovrn")), false},
        {talks + QStringLiteral("Talk.ovrn"), talks + QStringLiteral("Talk final.ovrn"), false},
        {talks + QStringLiteral("Talk.ovrn"), talks + QStringLiteral(".nfs notes.ovrn"), false},
        {talks + QStringLiteral("Talk.ovrn"), talks + QStringLiteral(".fuse_hidden"), false},
    };
    for (const auto& c : moves)
        EXPECT_EQ(FileAccess::isDeletedByMove(c.from, c.to), c.deleted) << c.from.toStdString() << " -> " << c.to.toStdString();
}

// Only a regular file is opened to be read, and nothing else is waited on: a pipe that nobody
// writes to (also through a link, and the package reader's open of it), a socket, a device and a
// folder are refused at once as no file; a file that is not there says so. The file opened reads
// as usual: its reads wait for the disk rather than fail as ones that would wait.
TEST(FileAccess, OnlyARegularFileIsOpenedAndNothingElseIsWaitedOn)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Talk.ovrn"));
    {
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::WriteOnly));
        written.write("these bytes");
    }
    const test::NamedPipe pipe(dir.filePath(QStringLiteral("pipe.ovrn")));
    const QString pipeLink = dir.filePath(QStringLiteral("link.ovrn"));
    ASSERT_TRUE(QFile::link(pipe.path(), pipeLink));
    const QString socketPath = dir.filePath(QStringLiteral("socket.ovrn"));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, QFile::encodeName(socketPath).constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const auto closeSocket = qScopeGuard([socket] { ::close(socket); });

    for (const QString& path : {pipe.path(), pipeLink, socketPath, QStringLiteral("/dev/null"), dir.path()}) {
        EXPECT_TRUE(pipe.endsUnanswered([&] {
            EXPECT_THROW(FileAccess::openRegularFile(path), NotAFileError) << path.toStdString();
            EXPECT_THROW(ZipArchive::openForReading(path), NotAFileError) << path.toStdString();
        })) << path.toStdString();
    }

    const int fd = FileAccess::openRegularFile(file);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    char bytes[16] = {};
    EXPECT_EQ(::read(fd, bytes, sizeof bytes), 11);
    ::close(fd);

    try {
        FileAccess::openRegularFile(dir.filePath(QStringLiteral("None.ovrn")));
        ADD_FAILURE() << "opened a file that is not there";
    } catch (const NotAFileError&) {
        ADD_FAILURE() << "a file that is not there called no file";
    } catch (const Error& error) {
        EXPECT_EQ(error.systemError(), ENOENT);
    }
}

#include "platform/FileAccess.h"
#include "platform/RecentDocuments.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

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
    EXPECT_EQ(RecentDocuments::recentDocumentURLs(), (QList<QUrl>{linked, other}));
}

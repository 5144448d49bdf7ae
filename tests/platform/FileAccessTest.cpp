#include "platform/FileAccess.h"
#include "platform/RecentDocuments.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
    EXPECT_EQ(FileAccess::standardized(QUrl::fromLocalFile(QStringLiteral("/a/b/../b/./t.ovrn"))),
              QUrl::fromLocalFile(QStringLiteral("/a/b/t.ovrn")));
}

TEST(RecentDocuments, NewestFirstWithoutRepeatsAtMostTen)
{
    test::ScopedDefaults defaults;
    for (int i = 0; i < 12; ++i)
        RecentDocuments::noteNewRecentDocumentURL(QUrl::fromLocalFile(QStringLiteral("/talks/%1.ovrn").arg(i)));
    RecentDocuments::noteNewRecentDocumentURL(QUrl::fromLocalFile(QStringLiteral("/talks/x/../5.ovrn")));
    RecentDocuments::noteNewRecentDocumentURL(QUrl(QStringLiteral("https://example.com/a.ovrn")));

    const QList<QUrl> urls = RecentDocuments::recentDocumentURLs();
    ASSERT_EQ(urls.size(), 10);
    EXPECT_EQ(urls.first(), QUrl::fromLocalFile(QStringLiteral("/talks/5.ovrn")));
    EXPECT_EQ(urls.at(1), QUrl::fromLocalFile(QStringLiteral("/talks/11.ovrn")));
    EXPECT_EQ(urls.count(QUrl::fromLocalFile(QStringLiteral("/talks/5.ovrn"))), 1);
    RecentDocuments::clearRecentDocuments();
    EXPECT_TRUE(RecentDocuments::recentDocumentURLs().isEmpty());
}

#include "app/CommandLineFiles.h"

#include <gtest/gtest.h>

using namespace ovrin;

TEST(CommandLineFiles, PathsAndFileUrlsBecomeAbsoluteFileUrls)
{
    struct Case {
        QString argument;
        QString path; // empty: left out
    };
    const QList<Case> cases{
        {QStringLiteral("talk.ovrn"), QStringLiteral("/home/ada/talks/talk.ovrn")},
        // Left for the file system to resolve: the starting folder may be reached through a link.
        {QStringLiteral("../old/talk.ovrn"), QStringLiteral("/home/ada/talks/../old/talk.ovrn")},
        {QStringLiteral("/srv/a b/x.ovrn"), QStringLiteral("/srv/a b/x.ovrn")},
        {QStringLiteral("notes.txt"), QStringLiteral("/home/ada/talks/notes.txt")},
        {QStringLiteral("file:///srv/a%20b/y.ovrn"), QStringLiteral("/srv/a b/y.ovrn")},
        {QStringLiteral("file://localhost/srv/z.ovrn"), QStringLiteral("/srv/z.ovrn")},
        {QStringLiteral("file:relative.ovrn"), QStringLiteral("/home/ada/talks/relative.ovrn")},
        {QStringLiteral("file://elsewhere/srv/z.ovrn"), QString()},
        {QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument.toStdString());
        const QList<QUrl> files = commandLineFiles({c.argument}, QStringLiteral("/home/ada/talks"));
        if (c.path.isEmpty()) {
            EXPECT_TRUE(files.isEmpty());
            continue;
        }
        ASSERT_EQ(files.size(), 1);
        EXPECT_TRUE(files[0].isLocalFile());
        EXPECT_EQ(files[0].toLocalFile(), c.path);
    }
    // In the order given.
    EXPECT_EQ(commandLineFiles({"b.ovrn", "a.ovrn"}, "/x"),
              QList<QUrl>({QUrl::fromLocalFile("/x/b.ovrn"), QUrl::fromLocalFile("/x/a.ovrn")}));
}

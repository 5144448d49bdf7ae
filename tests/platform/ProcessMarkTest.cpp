#include "platform/AppPaths.h"
#include "platform/ProcessMark.h"
#include "support/Files.h"
#include "support/OtherProcess.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace ovrin;

TEST(ProcessMark, TellsRunningProcessesFromEndedOnes)
{
    const QString own = ProcessMark::own();
    EXPECT_TRUE(own.startsWith(QString::number(::getpid()) + u'-'));
    EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(ProcessMark::pattern())).match(own).hasMatch());
    EXPECT_FALSE(ProcessMark::hasEnded(own));

    test::OtherProcess other;
    ASSERT_FALSE(other.mark().isEmpty());
    EXPECT_FALSE(ProcessMark::hasEnded(other.mark()));
    other.end();
    EXPECT_TRUE(ProcessMark::hasEnded(other.mark()));

    // This process's id with another start time: an earlier owner of the id, long gone.
    EXPECT_TRUE(ProcessMark::hasEnded(QString::number(::getpid()) + QStringLiteral("-1")));
    // What is no mark cannot be told, so it counts as running.
    for (const char* text : {"", "abc", "-5", "0-12", "12", "99999999999-1"})
        EXPECT_FALSE(ProcessMark::hasEnded(QString::fromLatin1(text))) << text;
}

TEST(ProcessMark, OnlyLeftoversOfEndedProcessesAreRemoved)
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
        // Earlier versions marked nothing: what they left stays.
        makeFolder(privateFolder + QStringLiteral("/work-Ab12Cd")),
        images + QStringLiteral("/4F1C2B9E-0C4B-4D55-9A36-93A1E4D0F6A1.png"),
        // Names that only resemble a mark.
        makeFolder(privateFolder + QStringLiteral("/work-") + ended.mark() + QStringLiteral("-Ab12Cd-more")),
        makeFolder(images + QStringLiteral("/run-") + ended.mark() + QStringLiteral("x")),
    };
    test::writeAll(kept[5], "unmarked picture");
    // A link named like a leftover goes, but what it points at stays.
    QTemporaryDir target;
    test::writeAll(target.filePath(QStringLiteral("precious")), "keep");
    const QString link = images + QStringLiteral("/run-") + QString::number(::getpid()) + QStringLiteral("-1");
    ASSERT_TRUE(QFile::link(target.path(), link));

    AppPaths::removeLeftoversOfEndedProcesses();
    for (const QString& path : removed)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    for (const QString& path : kept)
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(test::readAll(target.filePath(QStringLiteral("precious"))), QByteArray("keep"));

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
    for (const QString& path : {kept[0], kept[2], kept[4], kept[5], kept[6], kept[7]})
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
}

// What is put in place of a leftover folder, or of the folder being cleared, between the check
// and the removal is not followed: what a link there leads to stays.
TEST(ProcessMark, ALinkPutInPlaceOfALeftoverOrOfItsFolderIsNotFollowed)
{
    test::OtherProcess ended;
    ended.end();
    const QString leftover = QStringLiteral("work-") + ended.mark() + QStringLiteral("-Ab12Cd");
    for (const bool folderReplaced : {false, true}) {
        SCOPED_TRACE(folderReplaced ? "the folder replaced" : "the leftover replaced");
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("tmp"));
        const QString moved = dir.filePath(QStringLiteral("moved"));
        test::writeAll(folder + u'/' + leftover + QStringLiteral("/inside.png"), "picture");
        // A folder of the person's that holds one of the same name.
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
        test::writeAll(elsewhere + u'/' + leftover + QStringLiteral("/precious"), "keep");

        int replacements = 0;
        ProcessMark::setBeforeRemovalForTesting([&](const QString& name) {
            ++replacements;
            const QString replaced = folderReplaced ? folder : folder + u'/' + name;
            ASSERT_TRUE(QFile::rename(replaced, moved));
            ASSERT_TRUE(QFile::link(folderReplaced ? elsewhere : elsewhere + u'/' + name, replaced));
        });
        const auto unhook = qScopeGuard([] { ProcessMark::setBeforeRemovalForTesting({}); });
        ProcessMark::removeLeftovers(folder, QStringLiteral("work-"), QStringLiteral("-[A-Za-z0-9]{6}"));

        EXPECT_EQ(test::readAll(elsewhere + u'/' + leftover + QStringLiteral("/precious")), QByteArray("keep"));
        EXPECT_EQ(replacements, 1);
        // The leftover of the folder that was read goes all the same.
        if (folderReplaced) {
            EXPECT_FALSE(QFileInfo::exists(moved + u'/' + leftover));
        }
    }
}

TEST(ProcessMark, AProcessThatMadeNothingPrivateMakesNothingAsItEnds)
{
    test::ScopedAppPaths paths;
    AppPaths::removeOwnFiles();
    EXPECT_FALSE(QFileInfo::exists(paths.base()));
}

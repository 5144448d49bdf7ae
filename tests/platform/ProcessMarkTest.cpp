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

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

using namespace ovrin;

namespace {

// `mark` as a process of another machine would have it.
QString otherMachine(const QString& mark)
{
    const QString machine = ProcessMark::machine() == QStringLiteral("0123456789abcdef") ? QStringLiteral("fedcba9876543210")
                                                                                          : QStringLiteral("0123456789abcdef");
    return mark.section(u'-', 0, 1) + u'-' + machine;
}

} // namespace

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
    // A mark of an earlier version names no machine: it is judged here.
    EXPECT_TRUE(ProcessMark::hasEnded(other.mark().section(u'-', 0, 1)));
    // Another machine's process cannot be judged here, so it counts as running.
    EXPECT_FALSE(ProcessMark::hasEnded(otherMachine(other.mark())));
    // What is no mark cannot be told, so it counts as running.
    for (const char* text : {"", "abc", "-5", "0-12", "12", "99999999999-1", "12-34-56-78"})
        EXPECT_FALSE(ProcessMark::hasEnded(QString::fromLatin1(text))) << text;
}

// Which leftovers go: on a file system of this machine's own, those whose process has ended,
// judged by its id and start time whatever machine the mark names (another is this one before a
// restart, or with another name); on a network file system, which other machines share, only this
// machine's, and what nobody has changed for longer than the caller allows. Names that only
// resemble a leftover's stay.
TEST(ProcessMark, LeftoversGoByTheirMachineAndProcess)
{
    test::OtherProcess running;
    test::OtherProcess ended;
    ended.end();
    const auto work = [](const QString& mark) { return QStringLiteral("work-") + mark + QStringLiteral("-Ab12Cd"); };
    const QString earlier = ended.mark().section(u'-', 0, 1);
    const qint64 hour = 60 * 60;
    const struct {
        const char* what;
        QString name;
        bool network;
        qint64 age; // seconds since it last changed
        bool removed;
    } cases[] = {
        {"this machine's, ended", work(ended.mark()), false, 0, true},
        {"this machine's, ended, on the network", work(ended.mark()), true, 0, true},
        {"this machine's, running", work(running.mark()), false, 2 * hour, false},
        {"this machine's, running, on the network", work(running.mark()), true, 2 * hour, false},
        {"this process's", work(ProcessMark::own()), true, 2 * hour, false},
        {"an id given to another process since", work(QString::number(::getpid()) + QStringLiteral("-1-") + ProcessMark::machine()),
         false, 0, true},
        {"another machine's, on the network", work(otherMachine(ended.mark())), true, 0, false},
        {"another machine's, on the network, long unchanged", work(otherMachine(ended.mark())), true, 2 * hour, true},
        {"another machine's, ended here", work(otherMachine(ended.mark())), false, 0, true},
        {"another machine's, running here", work(otherMachine(running.mark())), false, 0, false},
        {"an earlier version's, ended", work(earlier), false, 0, true},
        {"an earlier version's, running", work(running.mark().section(u'-', 0, 1)), false, 0, false},
        {"an earlier version's, on the network", work(earlier), true, 0, false},
        {"unmarked", QStringLiteral("work-Ab12Cd"), false, 0, false},
        {"only resembling one", work(ended.mark()) + QStringLiteral("-more"), false, 0, false},
        {"only resembling one, its machine cut", work(ended.mark().chopped(1)), false, 0, false},
    };
    const auto unfake = qScopeGuard([] { ProcessMark::setNetworkFileSystemForTesting({}); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProcessMark::setNetworkFileSystemForTesting(c.network);
        QTemporaryDir folder;
        const QString leftover = folder.filePath(c.name);
        test::writeAll(leftover + QStringLiteral("/inside.png"), "picture");
        const timespec changed[2] = {{::time(nullptr) - c.age, 0}, {::time(nullptr) - c.age, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(leftover).constData(), changed, 0), 0);
        ProcessMark::removeLeftovers(folder.path(), QStringLiteral("work-"), QStringLiteral("-[A-Za-z0-9]{6}"),
                                     ProcessMark::Whose::ended, ProcessMark::Kinds::any, hour);
        EXPECT_EQ(QFileInfo::exists(leftover), !c.removed);
    }
}

// A link named like a leftover goes, but what it leads to stays.
TEST(ProcessMark, ALinkNamedLikeALeftoverGoesItself)
{
    test::OtherProcess ended;
    ended.end();
    QTemporaryDir folder;
    QTemporaryDir target;
    test::writeAll(target.filePath(QStringLiteral("precious")), "keep");
    const QString link = folder.filePath(QStringLiteral("run-") + ended.mark());
    ASSERT_TRUE(QFile::link(target.path(), link));
    ProcessMark::removeLeftovers(folder.path(), QStringLiteral("run-"));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(test::readAll(target.filePath(QStringLiteral("precious"))), QByteArray("keep"));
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

#include "app/RelaunchScript.h"

#include "platform/UrlOpener.h"

#include "support/Await.h"
#include "support/Files.h"
#include "support/OwnProcess.h"
#include "support/StandInOpener.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <functional>

using namespace ovrin;
using namespace ovrin::test;

namespace {

// The script under the real shell, with a stand-in application that leaves a marker file.
class RelaunchScriptTest : public ::testing::Test {
protected:
    // An executable at `name` inside the folder that writes the marker.
    QString fakeApplication(const QString& name = QStringLiteral("app"))
    {
        const QString path = folder.filePath(name);
        writeAll(path, "#!/bin/sh\necho reopened > '" + marker().toUtf8() + "'\n");
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
        return path;
    }
    QString marker() const { return folder.filePath(QStringLiteral("marker")); }
    // Runs the script as the application would, inside the folder.
    void startScript(qint64 pid, const QString& application, int maxChecks)
    {
        script.setWorkingDirectory(folder.path());
        script.start(RelaunchScript::program(), RelaunchScript::arguments(pid, application, maxChecks));
        ASSERT_TRUE(script.waitForStarted());
    }

    QTemporaryDir folder;
    QProcess script;
};

TEST_F(RelaunchScriptTest, ReopensOnlyOnceTheWatchedProcessHasEnded)
{
    QProcess watched;
    watched.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(watched.waitForStarted());
    startScript(watched.processId(), fakeApplication(), RelaunchScript::defaultMaxChecks);
    QTest::qWait(500);
    EXPECT_EQ(script.state(), QProcess::Running);
    EXPECT_FALSE(QFile::exists(marker()));

    // Ended and reaped: a zombie would still answer the check.
    watched.kill();
    ASSERT_TRUE(watched.waitForFinished());
    ASSERT_TRUE(script.waitForFinished(5000));
    EXPECT_EQ(script.exitCode(), 0);
    EXPECT_EQ(readAll(marker()), "reopened\n");
}

TEST_F(RelaunchScriptTest, GivesUpWithoutReopeningWhenTheProcessOutlivesTheBound)
{
    QProcess watched;
    watched.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(watched.waitForStarted());
    startScript(watched.processId(), fakeApplication(), 3);
    ASSERT_TRUE(script.waitForFinished(5000));
    EXPECT_EQ(script.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(script.exitCode(), 1);
    EXPECT_FALSE(QFile::exists(marker()));
    EXPECT_EQ(watched.state(), QProcess::Running);
    watched.kill();
    watched.waitForFinished();
}

TEST_F(RelaunchScriptTest, AnApplicationPathOfShellCharactersRunsThatFileOnly)
{
    QProcess ended;
    ended.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 pid = ended.processId();
    ended.kill();
    ASSERT_TRUE(ended.waitForFinished());
    const QString name = QStringLiteral(R"(my app's "best"; touch pwned; $(touch pwned2) `touch pwned3`)");
    const QString application = fakeApplication(name);
    startScript(pid, application, 3);
    ASSERT_TRUE(script.waitForFinished(5000));
    EXPECT_EQ(script.exitCode(), 0);
    EXPECT_EQ(readAll(marker()), "reopened\n");
    const QStringList entries = QDir(folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    EXPECT_EQ(entries, QStringList({"marker", name}));
}

// Ovrin raises its own limit of open files; the programs it starts (the desktop's opener of
// addresses, and through it the browser; the relaunch) get the limit it was given, as a program
// that waits with select() fails past 1024 descriptors. Run again with a soft limit of 64 under a
// higher hard one, which the test program raises at its start as Ovrin does.
TEST(StartedPrograms, GetTheLimitOfOpenFilesOvrinWasGiven)
{
    const char* given = "OVRIN_TEST_GIVEN_FILES_LIMIT";
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    if (!qEnvironmentVariableIsSet(given)) {
        if (limit.rlim_max <= 64)
            GTEST_SKIP() << "the hard limit of open files is 64 or less";
        EXPECT_EQ(test::runTestAgain(given, QStringLiteral("1"), QStringLiteral("with a soft limit of 64 open files"),
                                     {QStringLiteral("prlimit"), QStringLiteral("--nofile=64:")}),
                  0);
        return;
    }
    ASSERT_EQ(limit.rlim_cur, limit.rlim_max) << "raised at the start";
    QTemporaryDir folder;
    const QString written = folder.filePath(QStringLiteral("limit"));
    const QByteArray record = "ulimit -Sn > '" + QFile::encodeName(written) + "'";
    test::StandInOpener opener;
    const struct {
        const char* program;
        std::function<void()> start;
    } cases[] = {
        {"the opener of addresses",
         [&] {
             opener.setEnding(record.constData());
             EXPECT_TRUE(test::await(UrlOpener::open(QUrl(QStringLiteral("https://ovrin.example/")))));
         }},
        {"the relaunch",
         [&] {
             const QString application = folder.filePath(QStringLiteral("app"));
             writeAll(application, "#!/bin/sh\n" + record + "\n");
             QFile::setPermissions(application, QFile::permissions(application) | QFile::ExeOwner);
             // Waits for a process that has ended and been reaped.
             QProcess ended;
             ended.start(QStringLiteral("/bin/true"), {});
             ASSERT_TRUE(ended.waitForStarted());
             const qint64 pid = ended.processId();
             ASSERT_TRUE(ended.waitForFinished());
             RelaunchScript::startDetached(RelaunchScript::program(), RelaunchScript::arguments(pid, application));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        QFile::remove(written);
        c.start();
        EXPECT_TRUE(QTest::qWaitFor([&] { return readAll(written).endsWith('\n'); }, 10000));
        EXPECT_EQ(readAll(written), "64\n");
    }
}

} // namespace

#include "app/RelaunchScript.h"

#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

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

} // namespace

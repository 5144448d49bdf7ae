#include "document/PresentationDocument.h"
#include "platform/Defaults.h"
#include "platform/Preferences.h"
#include "support/Await.h"
#include "support/Files.h"

#include "../editor/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

#include <fcntl.h>
#include <unistd.h>

using namespace ovrin;
using namespace ovrin::test;

namespace {

// The real program with settings, a cache and a runtime folder of the test's own, ended from
// outside a moment after it changed a setting: the document it opens writes the autosave interval
// the settings lack, and nothing else changes them at its start. The settings are otherwise
// written about a second after a change.
class ProcessEndTest : public ::testing::Test {
protected:
    ProcessEndTest()
    {
        QDir().mkpath(home.filePath(QStringLiteral("runtime")));
        QFile::setPermissions(home.filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("OVRIN_BACKEND_URL"), QStringLiteral("http://127.0.0.1:9"));
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("ovrin.app.debug=true"));
        QDir().mkpath(home.filePath(QStringLiteral("config/Ovrin")));
        writeAll(settingsFile(), "[General]\napp.ovrin.keychainMigratedToDataProtection=true\n");
        talk = home.filePath(QStringLiteral("talk.ovrn"));
        await(PresentationDocument::make(deck(), QUrl::fromLocalFile(talk))->save());
    }
    ~ProcessEndTest() override
    {
        for (QProcess* process : {&program, &server}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished();
            }
        }
    }

    // Starts the program on its file, and waits until its window shows it.
    void startOnTheTalk()
    {
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(home.path());
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(OVRIN_PROGRAM), {talk});
        ASSERT_TRUE(QTest::qWaitFor([&] {
            output += program.readAllStandardOutput();
            return output.contains("[MacOSAppDelegate] Editor window created and displayed");
        }, 30000)) << output.toStdString();
    }
    QString settingsFile() const { return home.filePath(QStringLiteral("config/Ovrin/defaults.ini")); }
    // Once the program has ended: whether the setting it changed is in its file.
    bool settingOnDisk()
    {
        if (!program.waitForFinished(30000))
            return false;
        output += program.readAllStandardOutput();
        return Defaults(settingsFile()).intValue(QString::fromLatin1(Preferences::autosaveIntervalKey)) == 30;
    }

    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QString talk;
    QProcess program;
    QProcess server;
    QByteArray output;
};

// Its terminal closed, the program quits as it does for SIGTERM, its settings written.
TEST_F(ProcessEndTest, ASettingChangedJustBeforeTheTerminalClosesIsWritten)
{
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    startOnTheTalk();
    ::kill(pid_t(program.processId()), SIGHUP);
    EXPECT_TRUE(settingOnDisk()) << output.toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << output.toStdString();
}

// Its X server gone, Qt ends the program at once: its settings are written on the way out.
TEST_F(ProcessEndTest, ASettingChangedJustBeforeTheDisplayGoesIsWritten)
{
    // Xvfb picks a free display and writes its number to a pipe of this start's own.
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    const int writeEnd = ends[1];
    server.setProgram(QStringLiteral("Xvfb"));
    server.setArguments({QStringLiteral("-displayfd"), QString::number(writeEnd), QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("1366x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    server.setChildProcessModifier([writeEnd] { ::fcntl(writeEnd, F_SETFD, 0); });
    server.setStandardOutputFile(QProcess::nullDevice());
    server.setStandardErrorFile(QProcess::nullDevice());
    server.start();
    ::close(writeEnd);
    const int readEnd = ends[0];
    ::fcntl(readEnd, F_SETFL, O_NONBLOCK);
    QByteArray written;
    const bool started = QTest::qWaitFor([&] {
        char buffer[64];
        for (ssize_t count; (count = ::read(readEnd, buffer, sizeof buffer)) > 0;)
            written.append(buffer, count);
        return written.contains('\n');
    }, 20000);
    ::close(readEnd);
    ASSERT_TRUE(started) << "Xvfb did not start";
    const QByteArray display = written.trimmed();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + QString::fromLatin1(display));

    startOnTheTalk();
    server.kill();
    EXPECT_TRUE(settingOnDisk()) << output.toStdString();
    EXPECT_TRUE(output.contains("The X11 connection broke")) << output.toStdString();
}

} // namespace

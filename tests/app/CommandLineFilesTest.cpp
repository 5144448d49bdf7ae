#include "app/CommandLineFiles.h"

#include <QProcess>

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
        {QStringLiteral("../old/talk.ovrn"), QStringLiteral("/home/ada/old/talk.ovrn")},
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

TEST(CommandLine, OptionsAreTakenOutAndHelpOrTheVersionWin)
{
    using Action = CommandLine::Action;
    struct Case {
        QStringList arguments;
        Action action;
        QStringList files;
        QString unknown;
    };
    const QList<Case> cases{
        {{}, Action::run, {}, {}},
        {{"a.ovrn", "-", "b.ovrn"}, Action::run, {"a.ovrn", "-", "b.ovrn"}, {}},
        {{"--version"}, Action::version, {}, {}},
        {{"talk.ovrn", "-v"}, Action::version, {"talk.ovrn"}, {}},
        {{"-h"}, Action::help, {}, {}},
        {{"--version", "--help"}, Action::help, {}, {}},
        {{"--bogus", "--help"}, Action::help, {}, "--bogus"},
        {{"talk.ovrn", "--bogus", "-x"}, Action::unknownOption, {"talk.ovrn"}, "--bogus"},
        // After "--" everything names a file.
        {{"--", "--version", "-x.ovrn"}, Action::run, {"--version", "-x.ovrn"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const CommandLine line = parseCommandLine(c.arguments);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.files, c.files);
        EXPECT_EQ(line.unknown, c.unknown);
    }
}

// The program itself: help and the version need no display, and an unknown option ends it
// with the usage before anything starts.
TEST(CommandLine, TheProgramAnswersItsOptionsAndRefusesUnknownOnes)
{
    struct Case {
        QStringList arguments;
        int status;
        QString output; // on standard output, when it succeeds
        QString error;  // at the end of standard error, when it fails
    };
    const QList<Case> cases{
        {{"--help"}, 0, commandLineUsage(), {}},
        {{"-h", "talk.ovrn"}, 0, commandLineUsage(), {}},
        {{"--version"}, 0, "Ovrin " OVRIN_VERSION "\n", {}},
        {{"--bogus", "talk.ovrn"}, 2, {}, "ovrin: unknown option --bogus\n" + commandLineUsage()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        if (c.status == 0)
            environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(OVRIN_PROGRAM), c.arguments);
        ASSERT_TRUE(program.waitForFinished(15000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), c.status);
        if (c.status == 0)
            EXPECT_EQ(QString::fromUtf8(program.readAllStandardOutput()), c.output);
        else
            EXPECT_TRUE(QString::fromUtf8(program.readAllStandardError()).endsWith(c.error));
    }
}

/*
 * Checks what becomes of the arguments the program is started with, in three steps. File arguments
 * become local file URLs, a whole command line is split into an action, files and an unknown
 * option, and finally the built program is run as a process of its own. The first two call the
 * functions directly, while the last compares the exit code and both output streams. Each test
 * walks through a table and names the current arguments in any failure.
 */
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
    // Relative names are joined to the folder passed in, not to the test's own working directory.
    // In a file URL the escapes are decoded, so a%20b becomes "a b". The host may be absent or
    // localhost; a URL with another host gives no file, and neither does an empty argument.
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

// Help wins over the version, and both win over an unknown option, which is recorded all the same:
// --bogus --help asks for help with --bogus still noted. Of several unknown options the first is
// kept.
TEST(CommandLine, OptionsAreTakenOutAndHelpOrTheVersionWin)
{
    using Action = CommandLine::Action;
    struct Case {
        QStringList arguments;
        Action action;
        QStringList files;
        QString unknown;
        // How many arguments come before "--", which is itself not counted: a.ovrn -- -style
        // b.ovrn gives 1. Without a "--" it is the full number, and -1 can stand for that because
        // no count is negative.
        qsizetype optionArguments = -1; // all of them when -1
    };
    // An option that takes a value swallows the next argument, so -h after -qwindowtitle is a
    // title and no call for help. With no value left, as in a final -style, the option is reported
    // as unknown.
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
        {{"--", "--version", "-x.ovrn"}, Action::run, {"--version", "-x.ovrn"}, {}, 0},
        {{"a.ovrn", "--", "-style", "b.ovrn"}, Action::run, {"a.ovrn", "-style", "b.ovrn"}, {}, 1},
        // Qt's own options and their values are Qt's, with a dash or two.
        {{"-style", "fusion", "--platform", "xcb", "-reverse", "a.ovrn"}, Action::run, {"a.ovrn"}, {}},
        {{"--style=fusion", "-qwindowtitle", "-h", "a.ovrn"}, Action::run, {"a.ovrn"}, {}},
        {{"-display", ":1", "--bogus"}, Action::unknownOption, {}, "--bogus"},
        {{"a.ovrn", "-style"}, Action::unknownOption, {"a.ovrn"}, "-style"},
        {{"-platform=xcb"}, Action::unknownOption, {}, "-platform=xcb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const CommandLine line = parseCommandLine(c.arguments);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.files, c.files);
        EXPECT_EQ(line.unknown, c.unknown);
        EXPECT_EQ(line.optionArguments, c.optionArguments < 0 ? c.arguments.size() : c.optionArguments);
    }
}

// The program itself, with no display to be found: every option is answered before Qt looks
// for one, and a mistake ends it with the usage before anything starts.
TEST(CommandLine, TheProgramAnswersItsOptionsAndRefusesUnknownOnes)
{
    struct Case {
        QStringList arguments;
        int status;
        QString output; // on standard output, when it succeeds
        QString error;  // on standard error, when it fails
    };
    const QString bogus = "ovrin: unknown option --bogus\n" + commandLineUsage();
    // An answered option ends with status 0 and a mistake with 2. The -x after "--" in the fourth
    // case is a file name, so the version is still printed.
    const QList<Case> cases{
        {{"--help"}, 0, commandLineUsage(), {}},
        {{"-h", "talk.ovrn"}, 0, commandLineUsage(), {}},
        {{"--version"}, 0, "Ovrin " OVRIN_VERSION "\n", {}},
        {{"-style", "fusion", "--version", "--", "-x"}, 0, "Ovrin " OVRIN_VERSION "\n", {}},
        {{"--bogus", "talk.ovrn"}, 2, {}, bogus},
        {{"-x"}, 2, {}, "ovrin: unknown option -x\n" + commandLineUsage()},
        {{"--platform", "xcb", "--bogus", "--", "-y.ovrn"}, 2, {}, bogus},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With both display variables gone and xcb forced, Qt cannot start its graphical side. Had
        // the program tried that before answering, it would fail instead of giving the expected
        // text.
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(OVRIN_PROGRAM), c.arguments);
        // A program that went on running instead of answering would be caught here.
        ASSERT_TRUE(program.waitForFinished(15000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), c.status);
        // Both streams are compared in every case. The field a case leaves empty demands silence,
        // so a success may print nothing on standard error, and a failure nothing on standard
        // output.
        EXPECT_EQ(program.readAllStandardOutput().toStdString(), c.output.toStdString());
        EXPECT_EQ(program.readAllStandardError().toStdString(), c.error.toStdString());
    }
}

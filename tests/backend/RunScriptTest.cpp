#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QByteArray newKeyringPrompt = "which keeps the sign-in: ";
const QByteArray againPrompt = "the same password again: ";

struct Ended {
    QByteArray printed;
    int status = -1;
};

// Runs scripts/run on a terminal of its own, as a person at a terminal runs it, typing `answers`
// one by one as the prompts for a new keyring's password come: in a tree of its own whose setup
// and build do nothing and whose "ovrin" only says it started, with no session bus, so the
// script asks for the password of a keyring it would make.
Ended runAtATerminal(const QList<QByteArray>& answers)
{
    Ended ended;
    QTemporaryDir tree;
    const auto write = [&](const QString& path, const QByteArray& text) {
        QDir().mkpath(QFileInfo(tree.filePath(path)).path());
        QFile file(tree.filePath(path));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    };
    QFile script(OVRIN_RUN_SCRIPT);
    EXPECT_TRUE(script.open(QIODevice::ReadOnly));
    write("scripts/run", script.readAll());
    write("scripts/setup", "#!/bin/sh\n");
    write("scripts/build", "#!/bin/sh\n");
    write("build/default/bin/ovrin", "#!/bin/sh\necho ovrin started\n");

    // Everything the child needs is made before it is forked.
    const QByteArray program = QFile::encodeName(tree.filePath("scripts/run"));
    const QList<QByteArray> variables{"PATH=" + qgetenv("PATH"), "HOME=" + QFile::encodeName(tree.path()),
                                      "XDG_DATA_HOME=" + QFile::encodeName(tree.filePath("data")),
                                      "QT_QPA_PLATFORM=offscreen", "TERM=dumb", "LC_ALL=C.UTF-8"};
    std::vector<char*> environment;
    for (const QByteArray& variable : variables)
        environment.push_back(const_cast<char*>(variable.constData()));
    environment.push_back(nullptr);
    char* arguments[] = {const_cast<char*>(program.constData()), nullptr};

    int terminal = -1;
    const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child < 0) {
        ADD_FAILURE() << "no pseudo-terminal";
        return ended;
    }
    if (child == 0) {
        ::execve(arguments[0], arguments, environment.data());
        ::_exit(127);
    }
    qsizetype answered = 0;
    const QDeadlineTimer deadline(60000);
    for (;;) {
        pollfd readable{terminal, POLLIN, 0};
        if (::poll(&readable, 1, int(std::max<qint64>(0, deadline.remainingTime()))) <= 0)
            break;
        char bytes[4096];
        const ssize_t read = ::read(terminal, bytes, sizeof bytes);
        // The terminal ends with the last process on it.
        if (read <= 0)
            break;
        ended.printed.append(bytes, read);
        const qsizetype asked = ended.printed.count(newKeyringPrompt) + ended.printed.count(againPrompt);
        while (answered < asked && answered < answers.size()) {
            const QByteArray typed = answers[answered++] + '\r';
            EXPECT_EQ(::write(terminal, typed.constData(), size_t(typed.size())), typed.size());
        }
    }
    if (deadline.hasExpired()) {
        ADD_FAILURE() << "scripts/run did not end: " << ended.printed.toStdString();
        ::kill(child, SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(terminal);
    ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ended;
}

// Two different answers for a new keyring's password are said, and asked for again; said three
// times, the script stops there with that alone. Nothing typed goes on without a keyring, and
// says so without sending a person already at a terminal to one.
TEST(RunScript, ANewKeyringsPasswordThatDiffersIsAskedAgainOrStopsTheRun)
{
    const QByteArray differ = "run: the two passwords differ; please type them again";
    const QByteArray stopped = "run: the two passwords differ again, so no keyring was made";
    const QByteArray none = "no keyring password was given";
    const QByteArray toATerminal = "Run this from a terminal";
    const struct {
        const char* what;
        QList<QByteArray> answers;
        int asked;
        int differs;
        bool stops;
    } cases[] = {
        {"different three times", {"one", "two", "three", "four", "five", "six"}, 6, 2, true},
        {"different once, then nothing", {"one", "two", ""}, 3, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Ended ended = runAtATerminal(c.answers);
        const std::string printed = ended.printed.toStdString();
        EXPECT_EQ(ended.printed.count(newKeyringPrompt) + ended.printed.count(againPrompt), c.asked) << printed;
        EXPECT_EQ(ended.printed.count(differ), c.differs) << printed;
        EXPECT_EQ(ended.printed.contains(stopped), c.stops) << printed;
        EXPECT_EQ(ended.printed.contains(none), !c.stops) << printed;
        EXPECT_FALSE(ended.printed.contains(toATerminal)) << printed;
        EXPECT_EQ(ended.printed.contains("ovrin started"), !c.stops) << printed;
        EXPECT_EQ(ended.status, c.stops ? 1 : 0) << printed;
        // What was typed is never shown.
        EXPECT_FALSE(ended.printed.contains("three")) << printed;
    }
}

} // namespace

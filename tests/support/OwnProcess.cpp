/*
 * Starts the running gtest test again in child processes, by launching this same program with a
 * filter for that one test, and turns each child's exit code into a result for the parent. A
 * variable in the child's environment tells the child to go on with the test body, while the
 * parent only waits, prints and judges. The ordinary-user run adds a launcher that changes the
 * user id. Running out of files is allowed only in such a child, because it lowers a limit of the
 * whole process.
 */
#include "support/OwnProcess.h"

#include "platform/Error.h"
#include "platform/ZipArchive.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <memory>
#include <vector>

namespace ovrin::test {

namespace {

// Both kinds of child get this variable, so a test run as an ordinary user that also asks for its
// own process goes on there without starting another.
constexpr char ownProcessVariable[] = "OVRIN_TEST_OWN_PROCESS";

} // namespace

std::optional<int> runTestAgain(const char* variable, const QString& value, const QString& what,
                                const QStringList& launcher, QString* printed)
{
    // Gtest gives null here outside a running test, so this must be called from within one.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString name = QString::fromStdString(std::string(test->test_suite_name()) + '.' + test->name());
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(variable), value);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The first entry is the program to start: the launcher if there is one, else this test
    // program.
    const QStringList command = launcher + QStringList{QCoreApplication::applicationFilePath(),
                                                       QStringLiteral("--gtest_filter=") + name};
    child.start(command.first(), command.mid(1));
    const bool ended = child.waitForFinished(240000);
    const QByteArray output = child.readAll();
    std::cout << "--- " << name.toStdString() << ' ' << what.toStdString() << ":\n" << output.toStdString() << "---"
              << std::endl;
    if (printed)
        *printed = QString::fromUtf8(output);
    // Whether it ended is asked first, since an exit status means nothing for a child that failed
    // to start or is still running.
    if (!ended || child.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return child.exitCode();
}

QList<std::optional<int>> runTestAgainAtOnce(const char* variable, const QStringList& values, const QString& what)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString name = QString::fromStdString(std::string(test->test_suite_name()) + '.' + test->name());
    std::vector<std::unique_ptr<QProcess>> children;
    for (const QString& value : values) {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(variable), value);
        child->setProcessEnvironment(environment);
        child->setProcessChannelMode(QProcess::MergedChannels);
        child->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + name});
        children.push_back(std::move(child));
    }
    QList<std::optional<int>> codes;
    // One deadline serves all the children: if the first takes 200 s, the others have 40 s left
    // between them.
    const QDeadlineTimer deadline(240000);
    for (qsizetype i = 0; i < values.size(); ++i) {
        QProcess& child = *children[size_t(i)];
        const bool ended = child.waitForFinished(int(std::max<qint64>(deadline.remainingTime(), 0)));
        // Killing it closes its output so that what it printed can be read; `ended` stays false,
        // so its code is still none.
        if (!ended) {
            child.kill();
            child.waitForFinished();
        }
        std::cout << "--- " << name.toStdString() << ' ' << what.toStdString() << ' ' << values.at(i).toStdString() << ":\n"
                  << child.readAll().toStdString() << "---" << std::endl;
        codes.append(ended && child.exitStatus() == QProcess::NormalExit ? std::optional<int>(child.exitCode()) : std::nullopt);
    }
    return codes;
}

bool inOwnProcess()
{
    if (qEnvironmentVariableIsSet(ownProcessVariable))
        return true;
    // An empty result differs from 0 too, so a crash or a timeout fails the test like a bad exit
    // code.
    EXPECT_EQ(runTestAgain(ownProcessVariable, QStringLiteral("1"), QStringLiteral("in a process of its own")), 0)
        << "the test failed in its own process (its output above)";
    return false;
}

bool asOrdinaryUser()
{
    // The child sees uid 1000 here and goes on, which ends the recursion without a look at the
    // variable.
    if (::geteuid() != 0)
        return true;
    const QStringList launcher{QStringLiteral("unshare"), QStringLiteral("--map-user=1000"), QStringLiteral("--map-group=1000")};
    QProcess probe;
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(launcher.first(), launcher.mid(1) + QStringList{QStringLiteral("true")});
    // A trial run of "true" tells a system that refuses the namespace from a test that fails in
    // it.
    if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
        // GTEST_SKIP returns from the function it is written in.
        [] { GTEST_SKIP() << "no private user namespace to run as an ordinary user: see the output"; }();
        std::cout << probe.readAll().toStdString() << std::endl;
        return false;
    }
    EXPECT_EQ(runTestAgain(ownProcessVariable, QStringLiteral("1"), QStringLiteral("as an ordinary user"), launcher), 0)
        << "the test failed as an ordinary user (its output above)";
    return false;
}

namespace {

// UndefinedBehaviorSanitizer checks an object's type against its class the first time it meets
// the pair, through a pipe of its own, and remembers what it found: with no descriptor left for
// that pipe, it would take a sound object for a broken one. So the errors that running out of
// files throws are met here first, with room.
void meetTheErrorsThrown()
{
    const auto meet = [](const Error& error) { return error.message().size() + error.systemError(); };
    try {
        throw ZipError(QStringLiteral("met"), EMFILE);
    } catch (const Error& error) {
        meet(error);
    }
    try {
        throw Error(QStringLiteral("met"), EMFILE);
    } catch (const Error& error) {
        meet(error);
    }
}

} // namespace

// Yields without running this thread's event loop, so pool work that waits for an event here lasts
// until the deadline.
bool idleKeepingThreads(QThreadPool& pool)
{
    const QDeadlineTimer deadline(30000);
    while (pool.activeThreadCount() > 0) {
        if (deadline.hasExpired())
            return false;
        QThread::yieldCurrentThread();
    }
    return true;
}

FilesRunningOut::FilesRunningOut(int spare)
{
    meetTheErrorsThrown();
    EXPECT_TRUE(qEnvironmentVariableIsSet(ownProcessVariable)) << "files run out only in a process of the test's own";
    rlimit limit {};
    EXPECT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    m_saved = limit.rlim_cur;
    // The system hands out the lowest free descriptor, and none at or past the limit: so the limit
    // is put just past the `spare`-th free one.
    rlim_t lowered = 0;
    // With 0, 1, 2 and 4 open and `spare` 2, the free ones counted are 3 and 5, and the limit
    // becomes 6. A `spare` of 0 gives a limit of 0; descriptors already open keep working.
    for (int left = spare; left > 0; ++lowered)
        left -= ::fcntl(int(lowered), F_GETFD) == -1 ? 1 : 0;
    // Only the soft limit changes: an unprivileged process may raise that again up to the hard
    // one, but not a lowered hard limit.
    limit.rlim_cur = lowered;
    EXPECT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
}

FilesRunningOut::~FilesRunningOut()
{
    rlimit limit {};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = rlim_t(m_saved);
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

} // namespace ovrin::test

#include "app/SingleInstance.h"

#include "document/PresentationDocument.h"
#include "platform/AppPaths.h"
#include "platform/ProcessMark.h"
#include "support/Await.h"
#include "support/CapturedOutput.h"
#include "support/SmallDisk.h"
#include "support/Slowness.h"
#include "support/TestEnvironment.h"

#include "../editor/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtEndian>

#include <gtest/gtest.h>

#include <latch>
#include <optional>
#include <thread>

#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace ovrin;
using namespace ovrin::test;

namespace {

// A socket file that nobody listens on, as a process that was killed leaves it.
void leaveStaleSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    ASSERT_LT(size_t(native.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(path));
}

QByteArray lengthPrefix(quint32 length)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(length, bytes.data());
    return bytes;
}

// Sends `bytes` to the socket and gives what comes back until the other side closes.
QByteArray exchange(const QString& socketPath, const QByteArray& bytes)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!QTest::qWaitFor([&] { return socket.state() == QLocalSocket::ConnectedState; }, 5000))
        return "not connected";
    socket.write(bytes);
    QByteArray answer;
    (void)QTest::qWaitFor([&] {
        answer += socket.readAll();
        return socket.state() == QLocalSocket::UnconnectedState;
    }, 10000);
    return answer + socket.readAll();
}

class SingleInstanceTest : public ::testing::Test {
protected:
    QString socketPath() const { return folder.filePath(QStringLiteral("instance")); }

    QTemporaryDir folder;
};

TEST_F(SingleInstanceTest, AMessageCarriesAbsolutePathsOnly)
{
    const QList<QUrl> files{QUrl::fromLocalFile("/a/talk.ovrn"), QUrl::fromLocalFile("/b/ü ö.ovrn")};
    const QByteArray message = SingleInstance::message(files);
    EXPECT_EQ(qFromBigEndian<quint32>(message.constData()), quint32(message.size() - 4));
    EXPECT_EQ(SingleInstance::files(message.mid(4)), files);
    EXPECT_EQ(SingleInstance::files("[]"), QList<QUrl>());
    for (const QByteArray& bad : {QByteArray("not json"), QByteArray(R"({"files":[]})"), QByteArray(R"(["relative.ovrn"])"),
                                  QByteArray(R"(["/a", 3])"), QByteArray(R"([""])"), QByteArray("\"/a\"")}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(SingleInstance::files(bad));
    }
}

TEST_F(SingleInstanceTest, TheRunningInstanceAcknowledgesAndKeepsListsUntilItHasAReceiver)
{
    SingleInstance instance({folder.path()});
    ASSERT_EQ(instance.handOverOrListen({}), std::nullopt);
    EXPECT_EQ(QFileInfo(socketPath()).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup), 0);
    const QList<QUrl> first{QUrl::fromLocalFile("/a/one.ovrn"), QUrl::fromLocalFile("/a/two.ovrn")};
    EXPECT_EQ(exchange(socketPath(), SingleInstance::message(first)), "ok");
    EXPECT_EQ(exchange(socketPath(), SingleInstance::message({})), "ok");

    QList<QList<QUrl>> received;
    QCoreApplication::processEvents();
    instance.setReceiver([&received](const QList<QUrl>& files) { received.append(files); });
    EXPECT_EQ(received, QList<QList<QUrl>>({first, {}}));
    const QList<QUrl> later{QUrl::fromLocalFile("/b/three.ovrn")};
    EXPECT_EQ(exchange(socketPath(), SingleInstance::message(later)), "ok");
    QCoreApplication::processEvents();
    EXPECT_EQ(received, QList<QList<QUrl>>({first, {}, later}));
}

TEST_F(SingleInstanceTest, MalformedOversizedAndStalledMessagesAreDropped)
{
    SingleInstance instance({folder.path()}, 300);
    ASSERT_EQ(instance.handOverOrListen({}), std::nullopt);
    int received = 0;
    instance.setReceiver([&received](const QList<QUrl>&) { ++received; });
    CapturedOutput out;
    EXPECT_EQ(exchange(socketPath(), lengthPrefix(8) + "notjson!"), QByteArray());
    EXPECT_EQ(exchange(socketPath(), lengthPrefix(SingleInstance::maximumMessageSize + 1) + QByteArray(64, '[')), QByteArray());
    EXPECT_EQ(exchange(socketPath(), lengthPrefix(0xFFFFFFFF)), QByteArray());
    // Half a message, then nothing: dropped after the time limit.
    EXPECT_EQ(exchange(socketPath(), lengthPrefix(100) + "[\"/a"), QByteArray());
    EXPECT_EQ(received, 0);
    EXPECT_EQ(out.lines().count(QStringLiteral("[SingleInstance] Dropped a malformed hand-over")), 3);
    // Still listening.
    EXPECT_EQ(exchange(socketPath(), SingleInstance::message({})), "ok");
    QCoreApplication::processEvents();
    EXPECT_EQ(received, 1);
}

// The running instance's GUI thread works for seconds at a stretch (a large package being
// shown) while a later start hands over its file: the start is answered at once, and the file
// opens once the GUI thread is free again.
TEST_F(SingleInstanceTest, AHandOverIsAnsweredWhileTheGuiThreadIsBusy)
{
    SingleInstance instance({folder.path()}, 1000);
    ASSERT_EQ(instance.handOverOrListen({}), std::nullopt);
    QList<QList<QUrl>> received;
    instance.setReceiver([&received](const QList<QUrl>& files) { received.append(files); });
    const QList<QUrl> files{QUrl::fromLocalFile("/a/talk.ovrn")};

    std::optional<int> status;
    QString error;
    std::thread later([&] {
        SingleInstance another({folder.path()}, 1000);
        status = another.handOverOrListen(files);
        error = another.errorString();
    });
    // Busy, with no event loop running, for three times the later start's patience.
    QThread::sleep(3);
    later.join();
    EXPECT_EQ(status, 0) << error.toStdString();
    EXPECT_TRUE(received.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, 5000));
    EXPECT_EQ(received, QList<QList<QUrl>>({files}));
}

TEST_F(SingleInstanceTest, AStaleSocketDoesNotBlockAStart)
{
    leaveStaleSocket(socketPath());
    SingleInstance instance({folder.path()});
    EXPECT_EQ(instance.handOverOrListen({}), std::nullopt);
    EXPECT_EQ(exchange(socketPath(), SingleInstance::message({})), "ok");
}

TEST_F(SingleInstanceTest, AnInstanceThatDoesNotAnswerFailsTheStart)
{
    // Takes connections (the system queues them) but never reads: its event loop does not run.
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(socketPath()));
    SingleInstance instance({folder.path()}, 300);
    EXPECT_EQ(instance.handOverOrListen({QUrl::fromLocalFile("/a/talk.ovrn")}), 1);
    EXPECT_EQ(instance.errorString(), "Ovrin is already running but did not answer.");
}

TEST_F(SingleInstanceTest, AListPastTheSizeLimitIsNotSent)
{
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(socketPath()));
    QList<QUrl> files;
    for (int i = 0; i < 5000; ++i)
        files.append(QUrl::fromLocalFile(QStringLiteral("/talks/") + QString(250, u'a') + QString::number(i)));
    SingleInstance instance({folder.path()}, 300);
    EXPECT_EQ(instance.handOverOrListen(files), 1);
    EXPECT_EQ(instance.errorString(), "Too many files to hand over to the running Ovrin.");
}

// A lock that cannot be made fails the start with the system's reason and the folder, not as
// though another start held it.
TEST_F(SingleInstanceTest, ALockThatCannotBeMadeSaysWhyAndWhere)
{
    const std::optional<QString> disk = smallDisk(1 << 20);
    if (!disk)
        return;
    const QString inPlace = *disk + QStringLiteral("/taken");
    ASSERT_TRUE(QDir().mkpath(inPlace + QStringLiteral("/instance.lock")));
    const QString readOnly = *disk + QStringLiteral("/read-only");
    ASSERT_TRUE(QDir().mkpath(readOnly));
    const QByteArray name = QFile::encodeName(readOnly);
    // Remounted read-only, it refuses root too (the test runs as root in its namespace).
    ASSERT_EQ(::mount(name.constData(), name.constData(), nullptr, MS_BIND, nullptr), 0);
    ASSERT_EQ(::mount(nullptr, name.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0);
    const std::pair<QString, QString> cases[] = {
        {readOnly, QStringLiteral("Read-only file system")},
        {inPlace, QStringLiteral("Is a directory")},
    };
    for (const auto& [folder, why] : cases) {
        SCOPED_TRACE(why.toStdString());
        SingleInstance instance({folder}, 300);
        EXPECT_EQ(instance.handOverOrListen({QUrl::fromLocalFile("/a/talk.ovrn")}), 1);
        EXPECT_EQ(instance.errorString(), QStringLiteral("Its lock cannot be made in %1: %2").arg(folder, why));
    }
}

// The first start in the desktop session, with the runtime folder, the other from where it is not
// set (su -, cron, a launcher that cleans the environment), in either order: they meet in the
// cache folder, and the later one's files go to the first.
TEST_F(SingleInstanceTest, StartsWithAndWithoutTheRuntimeFolderFindEachOther)
{
    const test::ScopedAppPaths paths;
    const QString runtime = folder.filePath(QStringLiteral("runtime"));
    ASSERT_TRUE(QDir().mkpath(runtime));
    ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);
    const auto runtimeVariable = [&](bool set) { return set ? QFile::encodeName(runtime) : QByteArray(); };
    const QList<QUrl> files{QUrl::fromLocalFile(QStringLiteral("/a/talk.ovrn"))};
    for (const bool firstHasIt : {true, false}) {
        SCOPED_TRACE(firstHasIt ? "the first with the runtime folder" : "the later one with it");
        std::optional<test::ScopedVariable> variable;
        variable.emplace("XDG_RUNTIME_DIR", runtimeVariable(firstHasIt));
        SingleInstance running;
        ASSERT_EQ(running.handOverOrListen({}), std::nullopt) << running.errorString().toStdString();
        QList<QList<QUrl>> received;
        running.setReceiver([&received](const QList<QUrl>& handedOver) { received.append(handedOver); });
        variable.reset();
        variable.emplace("XDG_RUNTIME_DIR", runtimeVariable(!firstHasIt));
        SingleInstance later;
        EXPECT_EQ(later.handOverOrListen(files), 0) << later.errorString().toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, 10000));
        EXPECT_EQ(received, QList<QList<QUrl>>({files}));
    }
}

// Two starts at the same moment, one with both folders and one with the cache folder alone: one
// runs and the other hands over to it, however their steps interleave.
TEST_F(SingleInstanceTest, TwoStartsAtOnceThatShareAFolderNeverBothRun)
{
    const QString runtime = folder.filePath(QStringLiteral("runtime"));
    const QString cache = folder.filePath(QStringLiteral("cache"));
    ASSERT_TRUE(QDir().mkpath(runtime) && QDir().mkpath(cache));
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        SingleInstance both(QStringList{runtime, cache});
        SingleInstance cacheOnly(QStringList{cache});
        std::optional<int> bothStatus = -1;
        std::optional<int> cacheOnlyStatus = -1;
        std::latch ready(2);
        std::thread first([&] {
            ready.arrive_and_wait();
            bothStatus = both.handOverOrListen({});
        });
        std::thread second([&] {
            ready.arrive_and_wait();
            cacheOnlyStatus = cacheOnly.handOverOrListen({});
        });
        first.join();
        second.join();
        ASSERT_TRUE(bothStatus == std::nullopt ? cacheOnlyStatus == 0 : bothStatus == 0 && cacheOnlyStatus == std::nullopt)
            << both.errorString().toStdString() << cacheOnly.errorString().toStdString();
    }
}

// A socket path of up to 106 bytes is listened on; a longer one, which QLocalServer cannot listen
// on, is refused as too long before anything is tried in its folder.
TEST_F(SingleInstanceTest, ASocketPathOfUpTo106BytesIsListenedOn)
{
    const struct {
        qsizetype length;
        bool listens;
    } cases[] = {{106, true}, {107, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const QString suffix = QStringLiteral("/instance");
        const QString deep = folder.filePath(QString(c.length - folder.path().size() - 1 - suffix.size(), u'x'));
        ASSERT_TRUE(QDir().mkpath(deep));
        ASSERT_EQ(QFile::encodeName(deep + suffix).size(), c.length);
        SingleInstance instance({deep});
        CapturedOutput out;
        const std::optional<int> status = instance.handOverOrListen({});
        if (c.listens) {
            EXPECT_EQ(status, std::nullopt) << instance.errorString().toStdString();
            EXPECT_EQ(instance.socketPath(), deep + suffix);
        } else {
            EXPECT_EQ(status, 1);
            EXPECT_EQ(instance.errorString().toStdString(),
                      (QStringLiteral("The path of its socket is longer than 106 bytes: ") + deep + suffix).toStdString());
        }
        QDir(deep).removeRecursively();
    }
}

// A runtime folder so deep that a socket's path in it is past the system's limit leaves the
// instance to the cache folder, as any runtime folder it cannot use does.
TEST_F(SingleInstanceTest, ARuntimeFolderTooDeepForASocketLeavesTheInstanceToTheCache)
{
    const test::ScopedAppPaths paths;
    const QString deep = folder.filePath(QString(100, u'x'));
    ASSERT_TRUE(QDir().mkpath(deep));
    ASSERT_EQ(::chmod(QFile::encodeName(deep).constData(), 0700), 0);
    const test::ScopedVariable runtime("XDG_RUNTIME_DIR", QFile::encodeName(deep));
    SingleInstance instance;
    ASSERT_EQ(instance.handOverOrListen({}), std::nullopt) << instance.errorString().toStdString();
    EXPECT_EQ(instance.socketPath(), AppPaths::privateFolder() + QStringLiteral("/instance-") + ProcessMark::machineAcrossRestarts() + QStringLiteral("/instance"));
    SingleInstance later;
    EXPECT_EQ(later.handOverOrListen({}), 0) << later.errorString().toStdString();
}

// A runtime folder on a read-only mount leaves the instance to the cache folder, whether Ovrin's
// folder was made in it before the mount went read-only or not.
TEST_F(SingleInstanceTest, AReadOnlyRuntimeFolderLeavesTheInstanceToTheCache)
{
    const std::optional<QString> disk = smallDisk(1 << 20);
    if (!disk)
        return;
    const test::ScopedAppPaths paths;
    for (const bool madeBefore : {false, true}) {
        SCOPED_TRACE(madeBefore ? "its folder made before" : "no folder of its own");
        const QString runtime = *disk + (madeBefore ? QStringLiteral("/with") : QStringLiteral("/without"));
        const QString own = runtime + QStringLiteral("/ovrin");
        ASSERT_TRUE(QDir().mkpath(madeBefore ? own : runtime));
        ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);
        if (madeBefore) {
            ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0700), 0);
            QFile lock(own + QStringLiteral("/instance.lock"));
            ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        }
        const QByteArray name = QFile::encodeName(runtime);
        // Remounted read-only, it refuses root too (the test runs as root in its namespace).
        ASSERT_EQ(::mount(name.constData(), name.constData(), nullptr, MS_BIND, nullptr), 0);
        ASSERT_EQ(::mount(nullptr, name.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0);
        const test::ScopedVariable variable("XDG_RUNTIME_DIR", name);
        SingleInstance instance;
        ASSERT_EQ(instance.handOverOrListen({}), std::nullopt) << instance.errorString().toStdString();
        EXPECT_EQ(instance.socketPath(), AppPaths::privateFolder() + QStringLiteral("/instance-") + ProcessMark::machineAcrossRestarts() + QStringLiteral("/instance"));
    }
}

// Files handed over while a quit was under way, past what one command line holds (hand-overs
// of 270 paths of 3,800 characters each, one of them repeated, then a small file): the quitting
// instance keeps them, and the next start takes each once, whether it becomes the running
// instance or hands them, a message at a time, to one started meanwhile; a start after it finds
// nothing left.
TEST_F(SingleInstanceTest, FilesKeptAtTheQuitReachTheNextStartOnceHoweverMany)
{
    const auto paths = [](int first) {
        QList<QUrl> files;
        for (int i = first; i < first + 270; ++i)
            files.append(QUrl::fromLocalFile(QStringLiteral("/talks/%1/%2.ovrn").arg(QString(3800, u'a')).arg(i)));
        return files;
    };
    const QList<QUrl> small{QUrl::fromLocalFile(QStringLiteral("/talks/small.ovrn"))};
    const QList<QList<QUrl>> handedOver{paths(0), paths(270), paths(0), small};
    qsizetype characters = 0;
    for (const QList<QUrl>& list : handedOver)
        for (const QUrl& file : list)
            characters += file.toLocalFile().size() + 1;
    ASSERT_GT(characters, ::sysconf(_SC_ARG_MAX));
    const QList<QUrl> eachOnce = paths(0) + paths(270) + small;

    for (const bool startedMeanwhile : {false, true}) {
        SCOPED_TRACE(startedMeanwhile ? "an Ovrin started meanwhile" : "the next start runs");
        QTemporaryDir own;
        QList<QUrl> received;
        int lists = 0;
        const auto receive = [&](const QList<QUrl>& files) {
            received += files;
            ++lists;
        };
        auto quitting = std::make_unique<SingleInstance>(QStringList{own.path()});
        ASSERT_EQ(quitting->handOverOrListen({}), std::nullopt);
        quitting->endHandOvers();
        // One that started after the quitting one stopped listening, before it kept its files.
        std::unique_ptr<SingleInstance> meanwhile;
        if (startedMeanwhile) {
            meanwhile = std::make_unique<SingleInstance>(QStringList{own.path()});
            ASSERT_EQ(meanwhile->handOverOrListen({}), std::nullopt);
            meanwhile->setReceiver(receive);
        }
        ASSERT_TRUE(quitting->keepForNextStart(handedOver)) << quitting->errorString().toStdString();
        quitting.reset();

        SingleInstance next({own.path()});
        const std::optional<int> status = next.handOverOrListen({});
        if (startedMeanwhile) {
            EXPECT_EQ(status, 0) << next.errorString().toStdString();
            ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() >= eachOnce.size(); }, 10000));
            // Several messages, each within what a hand-over may hold, then the start's own.
            EXPECT_GT(lists, 2);
        } else {
            ASSERT_EQ(status, std::nullopt);
            next.setReceiver(receive);
            EXPECT_EQ(lists, 1);
        }
        EXPECT_EQ(received, eachOnce);
        EXPECT_EQ(QDir(own.path()).entryList({QStringLiteral("handed-on-*")}, QDir::Files | QDir::Hidden), QStringList());

        // A later start takes nothing more.
        const int before = lists;
        SingleInstance later({own.path()});
        EXPECT_EQ(later.handOverOrListen({}), 0) << later.errorString().toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return lists == before + 1; }, 10000));
        EXPECT_EQ(received, eachOnce);
    }
}

// Two real processes, each with settings, a cache and a runtime folder of the test's own:
// XDG_CONFIG_HOME holds the settings, XDG_RUNTIME_DIR the instance's lock and socket.
class TwoProcessesTest : public ::testing::Test {
protected:
    TwoProcessesTest()
    {
        QDir().mkpath(runtimeFolder());
        QFile::setPermissions(runtimeFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder());
        environment.insert(QStringLiteral("OVRIN_BACKEND_URL"), QStringLiteral("http://127.0.0.1:9"));
        // What the first one received is read from its routine lines.
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("ovrin.app.debug=true"));
    }
    ~TwoProcessesTest() override
    {
        if (first.state() != QProcess::NotRunning) {
            first.terminate();
            if (!first.waitForFinished(10000))
                first.kill();
        }
    }
    // Whether the test holds within what an idle machine takes for a start of Ovrin, as long as
    // this machine needs for it now: a start on a loaded machine takes many times longer.
    static bool soon(const std::function<bool()>& test) { return waitFor(test, std::chrono::seconds(15)); }
    QString runtimeFolder() const { return home.filePath(QStringLiteral("runtime")); }
    QString instanceFolder() const { return runtimeFolder() + QStringLiteral("/ovrin"); }
    QString socketPath() const { return instanceFolder() + QStringLiteral("/instance"); }
    // Once the first one listens.
    bool firstListens()
    {
        return soon([&] {
            QLocalSocket probe;
            probe.connectToServer(socketPath());
            return probe.waitForConnected(100);
        });
    }
    void startFirst(const QStringList& arguments)
    {
        first.setProcessEnvironment(environment);
        first.setWorkingDirectory(home.path());
        // Its own warnings go to standard error: read with its log lines.
        first.setProcessChannelMode(QProcess::MergedChannels);
        first.start(QStringLiteral(OVRIN_PROGRAM), arguments);
        ASSERT_TRUE(first.waitForStarted());
    }
    // Starts another ovrin with `arguments` (in `its` environment, else the first one's) and gives
    // its exit code once it has ended.
    int startAnother(const QStringList& arguments, const std::optional<QProcessEnvironment>& its = std::nullopt)
    {
        QProcess another;
        another.setProcessEnvironment(its.value_or(environment));
        another.setWorkingDirectory(home.path());
        another.start(QStringLiteral(OVRIN_PROGRAM), arguments);
        if (!soon([&] { return another.state() == QProcess::NotRunning; })) {
            another.kill();
            another.waitForFinished();
            return -1;
        }
        return another.exitStatus() == QProcess::NormalExit ? another.exitCode() : -1;
    }
    // Waits until the first process has printed `line`.
    bool firstPrints(const QString& line)
    {
        return soon([&] {
            output += first.readAllStandardOutput();
            return QString::fromUtf8(output).split(u'\n').contains(line);
        });
    }
    QString firstOutput()
    {
        output += first.readAllStandardOutput();
        return QString::fromUtf8(output);
    }

    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QProcess first;
    QByteArray output;
};

TEST_F(TwoProcessesTest, ALaterStartHandsItsFileToTheRunningOvrinAndEnds)
{
    // A process killed earlier left its socket behind.
    ASSERT_TRUE(QDir().mkpath(instanceFolder()));
    QFile::setPermissions(instanceFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    leaveStaleSocket(socketPath());
    for (const QString& name : {QStringLiteral("first.ovrn"), QStringLiteral("talk.ovrn")})
        await(PresentationDocument::make(deck(), QUrl::fromLocalFile(home.filePath(name)))->save());

    // Its own command line's file opens once it has launched.
    startFirst({QStringLiteral("first.ovrn")});
    ASSERT_TRUE(firstListens()) << firstOutput().toStdString();
    EXPECT_TRUE(firstPrints(QStringLiteral(R"([MacOSAppDelegate] Received file open request: ["first.ovrn"])")))
        << firstOutput().toStdString();
    EXPECT_TRUE(firstPrints(QStringLiteral("[MacOSAppDelegate] Editor window created and displayed")));

    // Garbage and an oversized message change nothing.
    EXPECT_EQ(exchange(socketPath(), lengthPrefix(5) + "[1,2]"), QByteArray());
    EXPECT_EQ(exchange(socketPath(), lengthPrefix(SingleInstance::maximumMessageSize + 1)), QByteArray());

    // Named relative to its own starting folder.
    EXPECT_EQ(startAnother({QStringLiteral("talk.ovrn")}), 0);
    EXPECT_TRUE(firstPrints(QStringLiteral(R"([MacOSAppDelegate] Received file open request: ["talk.ovrn"])")))
        << firstOutput().toStdString();
    EXPECT_TRUE(soon([&] {
        return firstOutput().count(QStringLiteral("[MacOSAppDelegate] Editor window created and displayed")) == 2;
    })) << firstOutput().toStdString();
    EXPECT_EQ(firstOutput().count(QStringLiteral("[SingleInstance] Dropped a malformed hand-over")), 2);
    EXPECT_EQ(firstOutput().count(QStringLiteral("Received file open request")), 2);

    // A start without files ends too, and the first keeps running.
    EXPECT_EQ(startAnother({}), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    first.terminate();
    ASSERT_TRUE(soon([&] { return first.state() == QProcess::NotRunning; }));
    EXPECT_EQ(first.exitCode(), 0);
}

// The cache full (the instance's folder is not there), a start opens its file, and a later start
// finds it running and its file opens there.
TEST_F(TwoProcessesTest, WithTheCacheFullALaterStartHandsItsFileOver)
{
    const std::optional<QString> disk = smallDisk(1 << 20);
    if (!disk)
        return;
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), *disk + QStringLiteral("/cache"));
    for (const QString& name : {QStringLiteral("first.ovrn"), QStringLiteral("talk.ovrn")})
        await(PresentationDocument::make(deck(), QUrl::fromLocalFile(home.filePath(name)))->save());
    fillDisk(*disk);
    // Its own file opens, and it listens.
    startFirst({QStringLiteral("first.ovrn")});
    ASSERT_TRUE(firstPrints(QStringLiteral("[MacOSAppDelegate] Editor window created and displayed")))
        << firstOutput().toStdString();

    EXPECT_EQ(startAnother({QStringLiteral("talk.ovrn")}), 0);
    EXPECT_TRUE(firstPrints(QStringLiteral(R"([MacOSAppDelegate] Received file open request: ["talk.ovrn"])")))
        << firstOutput().toStdString();
    EXPECT_TRUE(soon([&] {
        return firstOutput().count(QStringLiteral("[MacOSAppDelegate] Editor window created and displayed")) == 2;
    })) << firstOutput().toStdString();
}

// The first Ovrin started in the desktop session, with XDG_RUNTIME_DIR, and a later one from
// where it is not set (su -, cron, a launcher that cleans the environment): the later one's file
// opens in the first, and it ends.
TEST_F(TwoProcessesTest, AStartWithoutTheRuntimeFolderHandsItsFileToTheOneStartedWithIt)
{
    for (const QString& name : {QStringLiteral("first.ovrn"), QStringLiteral("talk.ovrn")})
        await(PresentationDocument::make(deck(), QUrl::fromLocalFile(home.filePath(name)))->save());
    startFirst({QStringLiteral("first.ovrn")});
    ASSERT_TRUE(firstListens()) << firstOutput().toStdString();
    ASSERT_TRUE(firstPrints(QStringLiteral("[MacOSAppDelegate] Editor window created and displayed"))) << firstOutput().toStdString();

    QProcessEnvironment withoutRuntime = environment;
    withoutRuntime.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    EXPECT_EQ(startAnother({QStringLiteral("talk.ovrn")}, withoutRuntime), 0);
    EXPECT_TRUE(firstPrints(QStringLiteral(R"([MacOSAppDelegate] Received file open request: ["talk.ovrn"])")))
        << firstOutput().toStdString();
    EXPECT_TRUE(soon([&] {
        return firstOutput().count(QStringLiteral("[MacOSAppDelegate] Editor window created and displayed")) == 2;
    })) << firstOutput().toStdString();
}

} // namespace

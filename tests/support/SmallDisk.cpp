/*
 * Gives a test a folder on a tmpfs of limited size, by way of a second run of that test. The first
 * pass probes whether such a mount can be made here, then starts the test again inside namespaces
 * that have it, and itself returns nothing. The pass that finds the folder's path in the
 * environment returns it. The disk can then be filled to the last byte, or to a chosen remainder.
 */
#include "support/SmallDisk.h"

#include "support/OwnProcess.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

namespace ovrin::test {

namespace {

constexpr char diskVariable[] = "OVRIN_TEST_SMALL_DISK";

// `command` run in new user and mount namespaces after a tmpfs of `bytes` is mounted on `folder`.
QStringList inNamespaces(const QString& folder, qint64 bytes, const QStringList& command)
{
    // The second "sh" is the script's $0 and the folder its $1; after the shift, "$@" is the
    // command alone. Exiting when the mount fails keeps the command from running on the ordinary
    // disk.
    return QStringList{QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--mount"),
                       QStringLiteral("sh"), QStringLiteral("-c"),
                       QStringLiteral("mount -t tmpfs -o size=%1 tmpfs \"$1\" || exit 97; shift; exec \"$@\"").arg(bytes),
                       QStringLiteral("sh"), folder}
           + command;
}

} // namespace

std::optional<QString> smallDisk(qint64 bytes)
{
    if (qEnvironmentVariableIsSet(diskVariable))
        return qEnvironmentVariable(diskVariable);

    QTemporaryDir mountPoint;
    QProcess probe;
    // `true` does nothing itself, so exit code 0 means that the namespaces and the mount worked.
    probe.start(QStringLiteral("unshare"), inNamespaces(mountPoint.path(), bytes, {QStringLiteral("true")}));
    if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
        // GTEST_SKIP returns from the function it is written in, which gives nothing here.
        [] { GTEST_SKIP() << "no private mount namespace for a small disk: see the output"; }();
        std::cout << probe.readAllStandardError().toStdString() << std::endl;
        return std::nullopt;
    }

    const std::optional<int> exit =
        runTestAgain(diskVariable, mountPoint.path(), QStringLiteral("on a small disk of %1 bytes").arg(bytes),
                     QStringList{QStringLiteral("unshare")} + inNamespaces(mountPoint.path(), bytes, {}));
    // A run that gave no exit code fails here too, as an empty optional doesn't equal 0.
    EXPECT_EQ(exit, 0) << "the test failed on its small disk (its output above)";
    return std::nullopt;
}

QString fillDisk(const QString& folder, qint64 leftFree)
{
    const QString path = folder + QStringLiteral("/filler");
    // O_TRUNC empties a filler left by an earlier call, so its space is filled anew.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    EXPECT_GE(fd, 0) << path.toStdString();
    if (fd < 0)
        return path;
    const QByteArray block(64 * 1024, 'x');
    // Ever smaller pieces, down to one byte, so that not one more fits.
    for (qsizetype piece = block.size(); piece > 0;) {
        // A short write counts as progress and the same size is tried again. A full disk halves
        // it, 65536, 32768 and on to 1, then 0 ends the loop.
        const ssize_t written = ::write(fd, block.constData(), size_t(piece));
        if (written > 0)
            continue;
        if (written < 0 && errno != ENOSPC) {
            ADD_FAILURE() << "filling " << path.toStdString() << ": " << std::strerror(errno);
            break;
        }
        piece /= 2;
    }
    // Cuts the filler's tail: 1048576 bytes with 65536 to leave free become 983040. Asking for
    // more than it holds empties it.
    if (leftFree > 0) {
        EXPECT_EQ(::ftruncate(fd, qMax<off_t>(0, ::lseek(fd, 0, SEEK_END) - off_t(leftFree))), 0) << std::strerror(errno);
    }
    ::fsync(fd);
    ::close(fd);
    return path;
}

} // namespace ovrin::test

#include "support/Slowness.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtCore/qtestsupport_core.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <utility>

#include <sched.h>
#include <unistd.h>

namespace ovrin::test {

namespace {

QByteArray procText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Where the cgroup v2 hierarchy is mounted (its mount's root and mount point), from
// /proc/self/mountinfo; none where the system has no such hierarchy.
std::optional<std::pair<QByteArray, QByteArray>> cgroupTwoMount()
{
    // "36 25 0:30 / /sys/fs/cgroup rw,nosuid - cgroup2 cgroup2 rw": root and mount point are the
    // fourth and fifth fields, the file system's type follows the " - ".
    for (const QByteArray& line : procText(QStringLiteral("/proc/self/mountinfo")).split('\n')) {
        const qsizetype separator = line.indexOf(" - ");
        if (separator < 0 || !line.mid(separator + 3).startsWith("cgroup2 "))
            continue;
        const QList<QByteArray> fields = line.left(separator).split(' ');
        if (fields.size() >= 5)
            return std::pair{fields[3], fields[4]};
    }
    return std::nullopt;
}

// The processor time that this process's control group and each group above it allows, the
// least of them, in cores ("200000 100000" in cpu.max is two cores' worth); none where no
// group holds it to less than it asks.
std::optional<double> groupQuota()
{
    const std::optional<std::pair<QByteArray, QByteArray>> mount = cgroupTwoMount();
    if (!mount)
        return std::nullopt;
    // The group's line of cgroup v2 is "0::/its/path", relative to the hierarchy's root.
    QByteArray group;
    for (const QByteArray& line : procText(QStringLiteral("/proc/self/cgroup")).split('\n'))
        if (line.startsWith("0::"))
            group = line.mid(3);
    const auto& [root, mountPoint] = *mount;
    if (!group.startsWith(root))
        return std::nullopt;
    group = group.mid(root == "/" ? 0 : root.size());
    const QString top = QFile::decodeName(mountPoint);
    std::optional<double> tightest;
    // From the group itself up through its parents to the mount point (the root group has no cpu.max).
    for (QString folder = QDir::cleanPath(top + QFile::decodeName(group));; folder = QFileInfo(folder).path()) {
        const QList<QByteArray> quota = procText(folder + QStringLiteral("/cpu.max")).simplified().split(' ');
        bool limited = false, known = false;
        const double allowed = quota.size() == 2 ? quota[0].toDouble(&limited) : 0;
        const double period = quota.size() == 2 ? quota[1].toDouble(&known) : 0;
        if (limited && known && allowed > 0 && period > 0)
            tightest = std::min(tightest.value_or(allowed / period), allowed / period);
        if (folder.size() <= top.size() || !folder.startsWith(top))
            break;
    }
    return tightest;
}

// The cores this process may use: those it may run on (its affinity), fewer where its control
// group's quota allows less time than they give.
double usableCores()
{
    double cores = double(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        cores = std::min(cores, double(CPU_COUNT(&allowed)));
    if (const std::optional<double> quota = groupQuota())
        cores = std::min(cores, std::max(1.0, *quota));
    return cores;
}

// How much more the machine is asked for than it gives, the most of: the tasks ready to run
// this moment over the cores ("10/223" in /proc/loadavg), the share of the last ten seconds in
// which some task waited for a core (the kernel's pressure "some avg10") as the stretch it
// means, and the load of the last minute over the cores, which lags a sudden load but outlasts
// a moment's lull.
double busyNow(double cores)
{
    double busy = 0;
    if (::getloadavg(&busy, 1) == 1)
        busy /= cores;
    else
        busy = 0;
    const QList<QByteArray> fields = procText(QStringLiteral("/proc/loadavg")).split(' ');
    bool number = false;
    const double running = fields.size() > 3 ? fields[3].split('/').value(0).toDouble(&number) : 0;
    // The reader itself is one of them.
    if (number)
        busy = std::max(busy, (running - 1) / cores);
    const QByteArray pressure = procText(QStringLiteral("/proc/pressure/cpu"));
    if (const qsizetype at = pressure.indexOf("some avg10="); at >= 0) {
        const qsizetype from = at + qsizetype(sizeof "some avg10=") - 1;
        const double share = pressure.mid(from, pressure.indexOf(' ', from) - from).toDouble(&number) / 100;
        // Waiting three quarters of the time stretches a wait fourfold; past that the share
        // tells little (a machine twice and ten times over its cores both wait nearly always),
        // and the tasks ready to run tell how far over it is.
        if (number && share > 0)
            busy = std::max(busy, 1 / (1 - std::min(share, 0.75)));
    }
    return busy;
}

} // namespace

double slowness()
{
    static const double given = [] {
        bool number = false;
        const double factor = qEnvironmentVariable("OVRIN_JOURNEY_PATIENCE").toDouble(&number);
        return number && factor > 0 ? factor : double(OVRIN_JOURNEY_PATIENCE);
    }();
    static const double cores = usableCores();
    return given * std::max(1.0, busyNow(cores));
}

int patient(int milliseconds)
{
    return int(std::min(double(std::numeric_limits<int>::max()), std::ceil(milliseconds * slowness())));
}

Deadline::Deadline(std::chrono::milliseconds onAnIdleMachine) : m_time(onAnIdleMachine), m_slowness(slowness())
{
    m_started.start();
}

bool Deadline::hasExpired()
{
    m_slowness = std::max(m_slowness, slowness());
    return double(m_started.elapsed()) > double(m_time.count()) * m_slowness;
}

bool waitFor(const std::function<bool()>& test, std::chrono::milliseconds onAnIdleMachine)
{
    for (Deadline deadline(onAnIdleMachine); !deadline.hasExpired();)
        if (QTest::qWaitFor(test, 100))
            return true;
    return test();
}

} // namespace ovrin::test

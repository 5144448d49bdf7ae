#include "platform/ProcessMark.h"

#include <QCryptographicHash>
#include <QFile>
#include <QList>
#include <QMutex>
#include <QRegularExpression>
#include <QScopeGuard>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <csignal>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>

namespace ovrin {

namespace {

struct ProcessState {
    QByteArray startTime; // clock ticks after boot, as text
    char state = 0;
};

// The start time and state of a process from /proc; nothing when there is no such process
// or /proc cannot say.
std::optional<ProcessState> readProcess(const QByteArray& id)
{
    QFile file(QByteArrayLiteral("/proc/") + id + QByteArrayLiteral("/stat"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = file.readAll();
    // The command name in parentheses may hold anything, so the fields are counted from
    // after its last ")": state is field 3, start time field 22.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (fields.size() < 20 || fields[0].isEmpty())
        return std::nullopt;
    return ProcessState{fields[19], fields[0][0]};
}

QMutex testingLock;
std::function<void(const QString&)> beforeRemoval;
std::optional<bool> networkForTesting;

// The parts of a mark: "<id>-<start time>", then "-<machine>" unless an earlier version wrote it.
struct MarkParts {
    qint64 id = 0;
    QByteArray startTime;
    QString machine;
};

std::optional<MarkParts> parse(const QString& mark)
{
    const QStringList parts = mark.split(u'-');
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    bool idOk = false;
    const qint64 id = parts[0].toLongLong(&idOk);
    bool startOk = false;
    parts[1].toULongLong(&startOk);
    if (!idOk || !startOk || parts[0].startsWith(u'+') || id <= 0 || id > 0x7fffffff)
        return std::nullopt;
    return MarkParts{id, parts[1].toLatin1(), parts.size() == 3 ? parts[2] : QString()};
}

// Whether the process of this machine with the id and start time of `mark` has ended, whatever
// machine the mark names.
bool endedHere(const MarkParts& mark)
{
    if (!QFile::exists(QStringLiteral("/proc/self/stat"))) {
        // Without /proc the start time is unknown: only a missing process counts as ended.
        return ::kill(pid_t(mark.id), 0) != 0 && errno == ESRCH;
    }
    const std::optional<ProcessState> process = readProcess(QByteArray::number(mark.id));
    if (!process)
        return !QFile::exists(QStringLiteral("/proc/%1").arg(mark.id));
    return process->startTime != mark.startTime || process->state == 'Z' || process->state == 'X';
}

bool isDotOrDotDot(const char* name)
{
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// Removes the folder `name` of the folder `parent` with everything in it, as long as it is the
// folder `expected` describes; nothing in it is followed.
void removeFolder(int parent, const char* name, const struct stat& expected)
{
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || opened.st_dev != expected.st_dev || opened.st_ino != expected.st_ino) {
        ::close(fd);
        return;
    }
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    // Read whole before anything goes: a folder changed while it is read may skip entries.
    QList<QByteArray> names;
    while (const dirent* entry = ::readdir(dir)) {
        if (!isDotOrDotDot(entry->d_name))
            names.append(QByteArray(entry->d_name));
    }
    for (const QByteArray& entry : std::as_const(names)) {
        struct stat info {};
        if (::fstatat(fd, entry.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(info.st_mode))
            removeFolder(fd, entry.constData(), info);
        else
            ::unlinkat(fd, entry.constData(), 0);
    }
    ::closedir(dir);
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

} // namespace

QString ProcessMark::own()
{
    // Without /proc the start time is unknown; 0 stands in for it.
    static const QString mark = [] {
        const QString known = of(qint64(::getpid()));
        return known.isEmpty() ? QString::number(qint64(::getpid())) + QStringLiteral("-0-") + machine() : known;
    }();
    return mark;
}

QString ProcessMark::of(qint64 id)
{
    const QByteArray number = QByteArray::number(id);
    const std::optional<ProcessState> process = readProcess(number);
    return process ? QString::fromLatin1(number + '-' + process->startTime) + u'-' + machine() : QString();
}

QString ProcessMark::machine()
{
    // The boot id changes with every start of the system, and no two machines share one; the host
    // name tells apart containers that share a kernel, and machines where the boot id cannot be read.
    static const QString name = [] {
        QFile bootId(QStringLiteral("/proc/sys/kernel/random/boot_id"));
        QByteArray identity = bootId.open(QIODevice::ReadOnly) ? bootId.read(64).trimmed() : QByteArray();
        char host[256] = {};
        if (::gethostname(host, sizeof host - 1) == 0)
            identity += '\n' + QByteArray(host);
        return QString::fromLatin1(QCryptographicHash::hash(identity, QCryptographicHash::Sha256).toHex().left(16));
    }();
    return name;
}

QString ProcessMark::machineAcrossRestarts()
{
    static const QString name = [] {
        QByteArray identity;
        for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
            QFile machineId(QString::fromLatin1(path));
            if (machineId.open(QIODevice::ReadOnly))
                identity = machineId.read(64).trimmed();
            if (!identity.isEmpty())
                break;
        }
        char host[256] = {};
        if (::gethostname(host, sizeof host - 1) == 0)
            identity += '\n' + QByteArray(host);
        return QString::fromLatin1(QCryptographicHash::hash(identity, QCryptographicHash::Sha256).toHex().left(16));
    }();
    return name;
}

QString ProcessMark::pattern()
{
    return QStringLiteral("([0-9]{1,10}-[0-9]{1,20}(?:-[0-9a-f]{16})?)");
}

bool ProcessMark::hasEnded(const QString& mark)
{
    const std::optional<MarkParts> parts = parse(mark);
    if (!parts || (!parts->machine.isEmpty() && parts->machine != machine()))
        return false;
    return endedHere(*parts);
}

bool ProcessMark::isOnNetworkFileSystem(int folder)
{
    {
        const QMutexLocker locked(&testingLock);
        if (networkForTesting)
            return *networkForTesting;
    }
    struct statfs info {};
    if (::fstatfs(folder, &info) != 0)
        return true;
    switch (quint32(info.f_type)) {
    case 0x6969: // NFS
    case 0x517b: // SMB
    case 0xff534d42: // CIFS
    case 0xfe534d42: // SMB2
    case 0x65735546: // FUSE (sshfs and the like)
    case 0x5346414f: // AFS
    case 0x00c36400: // Ceph
    case 0x01021997: // 9P
    case 0x73757245: // Coda
    case 0x564c: // NCP
    case 0x47504653: // GPFS
    case 0x0bd00bd0: // Lustre
        return true;
    default:
        return false;
    }
}

void ProcessMark::removeLeftovers(const QString& folder, const QString& before, const QString& after, Whose whose,
                                  Kinds kinds, std::optional<qint64> staleAfter)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    const auto closing = qScopeGuard([dir] { ::closedir(dir); });

    // The names, as the folder gives them and unsorted; only those that match are kept, so the
    // cost of a folder of many files is one read of it.
    struct Candidate {
        QByteArray name;
        QString mark;
    };
    QList<Candidate> candidates;
    // Names that do not begin as a leftover's are passed over before they are decoded and
    // matched, which is most of the cost of a folder of many files; a start that did not decode
    // (U+FFFD in it) is compared as text, as the names it was made from decode.
    const QByteArray start = QFile::encodeName(before);
    const bool byBytes = !before.contains(QChar::ReplacementCharacter);
    const QRegularExpression rest(QRegularExpression::anchoredPattern(pattern() + after));
    while (const dirent* entry = ::readdir(dir)) {
        if (isDotOrDotDot(entry->d_name) || (byBytes && std::strncmp(entry->d_name, start.constData(), size_t(start.size())) != 0))
            continue;
        const QString text = QFile::decodeName(entry->d_name);
        if (!text.startsWith(before))
            continue;
        const QRegularExpressionMatch match = rest.match(QStringView(text).sliced(before.size()));
        if (match.hasMatch())
            candidates.append({QByteArray(entry->d_name), match.captured(1)});
    }

    // Looked at once, for the first entry that needs it.
    std::optional<bool> network;
    const auto isLeftover = [&](const QString& mark, const struct stat& info) {
        if (whose == Whose::own)
            return mark == own();
        const std::optional<MarkParts> parts = parse(mark);
        if (!parts)
            return false;
        if (parts->machine != machine()) {
            if (!network)
                network = isOnNetworkFileSystem(fd);
            // Another machine's process may be running: only what nobody has changed for long goes.
            if (*network)
                return staleAfter && ::time(nullptr) - info.st_mtime >= *staleAfter;
        }
        return endedHere(*parts);
    };

    for (const Candidate& candidate : std::as_const(candidates)) {
        struct stat info {};
        if (::fstatat(fd, candidate.name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 || info.st_uid != ::geteuid())
            continue;
        if (kinds == Kinds::regularFiles && !S_ISREG(info.st_mode))
            continue;
        if (!isLeftover(candidate.mark, info))
            continue;
        std::function<void(const QString&)> hook;
        {
            const QMutexLocker locked(&testingLock);
            hook = beforeRemoval;
        }
        if (hook)
            hook(QFile::decodeName(candidate.name));
        if (S_ISDIR(info.st_mode))
            removeFolder(fd, candidate.name.constData(), info);
        else
            ::unlinkat(fd, candidate.name.constData(), 0);
    }
}

void ProcessMark::setBeforeRemovalForTesting(std::function<void(const QString& name)> hook)
{
    const QMutexLocker locked(&testingLock);
    beforeRemoval = std::move(hook);
}

void ProcessMark::setNetworkFileSystemForTesting(std::optional<bool> network)
{
    const QMutexLocker locked(&testingLock);
    networkForTesting = network;
}

} // namespace ovrin

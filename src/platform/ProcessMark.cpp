#include "platform/ProcessMark.h"

#include <QFile>
#include <QList>
#include <QMutex>
#include <QRegularExpression>
#include <QScopeGuard>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cerrno>
#include <cstring>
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

QMutex beforeRemovalLock;
std::function<void(const QString&)> beforeRemoval;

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
        return known.isEmpty() ? QString::number(qint64(::getpid())) + QStringLiteral("-0") : known;
    }();
    return mark;
}

QString ProcessMark::of(qint64 id)
{
    const QByteArray number = QByteArray::number(id);
    const std::optional<ProcessState> process = readProcess(number);
    return process ? QString::fromLatin1(number + '-' + process->startTime) : QString();
}

QString ProcessMark::pattern()
{
    return QStringLiteral("([0-9]{1,10}-[0-9]{1,20})");
}

bool ProcessMark::hasEnded(const QString& mark)
{
    const qsizetype dash = mark.indexOf(u'-');
    bool idOk = false;
    const qint64 id = mark.left(dash).toLongLong(&idOk);
    if (dash <= 0 || !idOk || id <= 0 || id > 0x7fffffff)
        return false;
    if (!QFile::exists(QStringLiteral("/proc/self/stat"))) {
        // Without /proc the start time is unknown: only a missing process counts as ended.
        return ::kill(pid_t(id), 0) != 0 && errno == ESRCH;
    }
    const std::optional<ProcessState> process = readProcess(QByteArray::number(id));
    if (!process)
        return !QFile::exists(QStringLiteral("/proc/%1").arg(id));
    return process->startTime != mark.mid(dash + 1).toLatin1() || process->state == 'Z' || process->state == 'X';
}

void ProcessMark::removeLeftovers(const QString& folder, const QString& before, const QString& after, Whose whose,
                                  Kinds kinds, const Keep& keep)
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

    for (const Candidate& candidate : std::as_const(candidates)) {
        if (whose == Whose::ended ? !hasEnded(candidate.mark) : candidate.mark != own())
            continue;
        struct stat info {};
        if (::fstatat(fd, candidate.name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 || info.st_uid != ::geteuid())
            continue;
        if (kinds == Kinds::regularFiles && !S_ISREG(info.st_mode))
            continue;
        if (keep && keep(fd, info))
            continue;
        std::function<void(const QString&)> hook;
        {
            const QMutexLocker locked(&beforeRemovalLock);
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
    const QMutexLocker locked(&beforeRemovalLock);
    beforeRemoval = std::move(hook);
}

} // namespace ovrin

#include "platform/ProcessMark.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cerrno>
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

void ProcessMark::removeLeftovers(const QString& folder, const QRegularExpression& name, Whose whose)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : names) {
        const QRegularExpressionMatch match = name.match(entry);
        if (!match.hasMatch() || match.capturedLength(0) != entry.size())
            continue;
        const QString mark = match.captured(1);
        if (whose == Whose::ended ? !hasEnded(mark) : mark != own())
            continue;
        const QString path = dir.filePath(entry);
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || info.st_uid != ::geteuid())
            continue;
        if (S_ISDIR(info.st_mode))
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
}

} // namespace ovrin

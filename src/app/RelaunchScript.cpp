#include "app/RelaunchScript.h"

#include "platform/Error.h"
#include "platform/OpenFilesLimit.h"

#include <QProcess>

namespace ovrin {

QString RelaunchScript::program()
{
    return QStringLiteral("/bin/sh");
}

QString RelaunchScript::text()
{
    return QStringLiteral(R"(pid=$1 app=$2 max=$3 files=$4 n=0; while kill -0 "$pid" 2>/dev/null; do [ "$n" -ge "$max" ] && exit 1; sleep 0.1; n=$((n+1)); done; [ -z "$files" ] || ulimit -Sn "$files" 2>/dev/null; exec "$app")");
}

QStringList RelaunchScript::arguments(qint64 pid, const QString& application, int maxChecks)
{
    // The application started again gets the limit of open files this one was given, to give it
    // to the programs it starts in turn.
    const std::optional<unsigned long long> files = givenOpenFilesLimit();
    return {QStringLiteral("-c"), text(), QStringLiteral("ovrin-relaunch"), QString::number(pid), application,
            QString::number(maxChecks), files ? QString::number(*files) : QString()};
}

qint64 RelaunchScript::startDetached(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    qint64 pid = 0;
    if (!process.startDetached(&pid))
        throw Error(process.errorString());
    return pid;
}

} // namespace ovrin

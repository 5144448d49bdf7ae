#pragma once

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <unistd.h>

#include <cstdio>
#include <optional>

namespace ovrin::bench {

// Runs a program to its end (two minutes at most), its output passed on; gives its exit status.
inline int run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    process.waitForFinished(120000);
    std::fputs(process.readAllStandardOutput().constData(), stdout);
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : 1;
}

// Makes `process` run offscreen as a user of its own: a copy of `configuration` (made in `own`)
// as its settings folder, `cache` as its cache, its standard error discarded.
inline void asOffscreenUser(QProcess& process, const QString& configuration, const QString& cache,
                            const QTemporaryDir& own)
{
    const QString config = own.filePath(QStringLiteral("config"));
    QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), configuration, config});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardErrorFile(QProcess::nullDevice());
}

// The process's processor time so far, user and system, all its threads, in milliseconds.
inline std::optional<double> processorMs(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = file.readAll();
    // The fields after the command name, which is in parentheses and may hold spaces.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return std::nullopt;
    const double ticks = fields[11].toDouble() + fields[12].toDouble();
    return ticks * 1000.0 / double(::sysconf(_SC_CLK_TCK));
}

} // namespace ovrin::bench

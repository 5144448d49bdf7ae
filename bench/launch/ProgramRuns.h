#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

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
// as its settings folder, `cache` as its cache (and its state folder inside it), its standard error
// discarded.
inline void asOffscreenUser(QProcess& process, const QString& configuration, const QString& cache,
                            const QTemporaryDir& own)
{
    const QString config = own.filePath(QStringLiteral("config"));
    QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), configuration, config});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
    // A runtime folder of its own, where the single instance lives: a run never hands its files
    // to another Ovrin.
    const QString runtime = own.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // The pictures of open documents are kept in the state folder: the run's own too.
    environment.insert(QStringLiteral("XDG_STATE_HOME"), cache + QStringLiteral("/state"));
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

// How a started program came to rest: when it printed the line that says it is shown, when it
// last used the processor before resting (never before it was shown), and the processor time
// it had used by then, all in milliseconds.
struct Rest {
    double shownMs = 0;
    double settledMs = 0;
    double processorMs = 0;
};

// Watches a program started at `clock`'s start until it has used no processor for `restMs`
// after printing `shown`, for `limitMs` at the most. The program is left running: what is read
// of it at rest is read before end(). Only the end of its output is kept, as a program may
// print much.
inline std::optional<Rest> watchUntilRest(QProcess& process, const QElapsedTimer& clock, const QByteArray& shown,
                                          double restMs, qint64 limitMs)
{
    const qint64 pid = process.processId();
    QByteArray tail;
    double shownMs = -1;
    double lastBusyMs = 0;
    double used = 0;
    while (clock.elapsed() < limitMs && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(5);
        tail = tail.right(shown.size()) + process.readAllStandardOutput();
        const double now = double(clock.nsecsElapsed()) / 1e6;
        if (const std::optional<double> cpu = processorMs(pid); cpu && *cpu != used) {
            used = *cpu;
            lastBusyMs = now;
        }
        if (shownMs < 0 && tail.contains(shown))
            shownMs = now;
        if (shownMs >= 0 && now - std::max(lastBusyMs, shownMs) >= restMs)
            return Rest{shownMs, std::max(lastBusyMs, shownMs), used};
    }
    return std::nullopt;
}

// Ends a program as a person's quit does, killing it when it has not ended within `graceMs`.
inline void end(QProcess& process, int graceMs = 10000)
{
    process.terminate();
    if (!process.waitForFinished(graceMs)) {
        process.kill();
        process.waitForFinished();
    }
}

// The middle of the values (of the two middle ones, their mean).
inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The median of one field of the samples.
template <class Sample>
double median(const std::vector<Sample>& samples, double Sample::*field)
{
    std::vector<double> values;
    for (const Sample& sample : samples)
        values.push_back(sample.*field);
    return median(std::move(values));
}

} // namespace ovrin::bench

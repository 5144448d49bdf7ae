#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>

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

} // namespace ovrin::bench

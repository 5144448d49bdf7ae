// The whole way a person waits for when they open a presentation and save it: a process that
// starts as the program does, opens the 200-slide package with 50 pictures of 2 MB and saves
// it (ovrin_open_and_save), from its start to its end, beside `cp` of the same 50 pictures into
// a fresh folder followed by `sync` of the copies (an fsync of each), also timed as processes.
// The two take turns, so a machine's changing load meets both alike; a first round of each is
// left out (it makes the font cache, as a user's first start does). Prints the median of each,
// of their ratio in a round (target: at most 1.5) and, as timed inside the process, its start (from
// main() to the open), the open, the save and its end (to the return from main()). Beside them, in
// the same rounds: the same process on the package without its pictures (what the program spends
// on a package whatever pictures it holds), and `cp` of the pictures without `sync` (a copy such
// as an open makes to keep the pictures in the process's own folder, safe from whatever happens
// to the file).
#include "BenchPresentation.h"

#include "document/OvrnFileManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>

using namespace ovrin;
using namespace ovrin::bench;

namespace {

constexpr int kRounds = 9;

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Runs a program to its end; gives its standard output, or none when it failed.
std::optional<QByteArray> run(QProcess& process, const QString& program, const QStringList& arguments)
{
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

double msSince(const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) / 1e6; }

// One run of the open-and-save process: from its start to its end, and as timed inside it.
struct OpenAndSaveTimes {
    double whole = 0;
    double start = 0;
    double open = 0;
    double save = 0;
    double end = 0;
};

std::optional<OpenAndSaveTimes> openAndSave(const QProcessEnvironment& environment, const QString& package)
{
    static const QRegularExpression inside(
        QStringLiteral("open ([0-9.]+) save ([0-9.]+)\\s+start ([0-9.]+) end ([0-9.]+)"));
    QProcess process;
    process.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    const std::optional<QByteArray> said = run(process, QStringLiteral(OVRIN_OPEN_AND_SAVE), {package});
    const double whole = msSince(clock);
    const QRegularExpressionMatch times = said ? inside.match(QString::fromUtf8(*said)) : QRegularExpressionMatch();
    if (!times.hasMatch())
        return std::nullopt;
    return OpenAndSaveTimes{whole, times.captured(3).toDouble(), times.captured(1).toDouble(),
                            times.captured(2).toDouble(), times.captured(4).toDouble()};
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QString package = Fixture::shared().out.filePath(QStringLiteral("deck.ovrn"));
    OvrnFileManager::savePresentation(presentation(true), QUrl::fromLocalFile(package));
    const QString bare = Fixture::shared().out.filePath(QStringLiteral("bare.ovrn"));
    OvrnFileManager::savePresentation(presentation(false), QUrl::fromLocalFile(bare));
    const QStringList& images = Fixture::shared().images;
    std::printf("package: %.1f MiB, %lld pictures of %.1f MiB\n", double(QFileInfo(package).size()) / (1 << 20),
                qlonglong(images.size()), double(kImageSize) / (1 << 20));

    // The opening process runs as a user of its own, offscreen.
    QTemporaryDir user;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
        environment.insert(QString::fromLatin1(variable), user.filePath(QString::fromLatin1(variable)));
    const QString runtime = user.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    const QString copies = Fixture::shared().out.filePath(QStringLiteral("copies"));
    QList<double> whole, copied, ratios, opened, saved, started, ended, bareWhole, copiedOnly;
    for (int round = 0; round <= kRounds; ++round) {
        const std::optional<OpenAndSaveTimes> times = openAndSave(environment, package);
        const std::optional<OpenAndSaveTimes> bareTimes = openAndSave(environment, bare);
        if (!times || !bareTimes)
            return 1;

        QDir(copies).removeRecursively();
        QDir().mkpath(copies);
        QProcess cpOnly;
        QElapsedTimer clock;
        clock.start();
        if (!run(cpOnly, QStringLiteral("cp"), QStringList(images) << copies))
            return 1;
        const double copiedOnlyMs = msSince(clock);
        // Its pages are written out before the synced copy, which would otherwise wait on them.
        QProcess syncAll;
        if (!run(syncAll, QStringLiteral("sync"), {}))
            return 1;

        QDir(copies).removeRecursively();
        QDir().mkpath(copies);
        QStringList copiesMade;
        for (const QString& image : images)
            copiesMade.append(copies + u'/' + QFileInfo(image).fileName());
        QProcess cp;
        QProcess sync;
        clock.restart();
        if (!run(cp, QStringLiteral("cp"), QStringList(images) << copies) || !run(sync, QStringLiteral("sync"), copiesMade))
            return 1;
        const double copiedMs = msSince(clock);

        std::printf("%s: open and save %.0f ms (start %.1f, open %.1f, save %.1f, end %.1f inside), cp + fsync %.0f ms; "
                    "without pictures %.0f ms (start %.1f, open %.1f, save %.1f, end %.1f), cp alone %.0f ms\n",
                    round == 0 ? "first" : qPrintable(QStringLiteral("round %1").arg(round)), times->whole, times->start,
                    times->open, times->save, times->end, copiedMs, bareTimes->whole, bareTimes->start, bareTimes->open,
                    bareTimes->save, bareTimes->end, copiedOnlyMs);
        std::fflush(stdout);
        if (round == 0)
            continue;
        whole.append(times->whole);
        copied.append(copiedMs);
        ratios.append(times->whole / copiedMs);
        opened.append(times->open);
        saved.append(times->save);
        started.append(times->start);
        ended.append(times->end);
        bareWhole.append(bareTimes->whole);
        copiedOnly.append(copiedOnlyMs);
    }
    std::printf("median of %d: open and save %.0f ms (start %.0f, open %.0f, save %.0f, end %.0f inside the process), "
                "cp + fsync %.0f ms, ratio of a round's two %.2f (target: at most 1.5)\n",
                kRounds, median(whole), median(started), median(opened), median(saved), median(ended), median(copied),
                median(ratios));
    std::printf("beside them: open and save without the pictures %.0f ms, cp of the pictures without sync %.0f ms\n",
                median(bareWhole), median(copiedOnly));
    return 0;
}

// Cold start of the built application, offscreen: from process start to the launcher window
// shown (signed in through a credential in a private keyring), and to the editor window shown
// for a sample presentation named on the command line; beside a minimal Qt Widgets program
// measured the same way, and the ratio of each to it (target: at most 3). Each is the median
// of 10 starts, read from the line each program prints once its window is shown; the programs
// start in turn, so a machine's changing load meets them alike. Every start gets a copy of
// the configuration; each program keeps its cache folder from one start to the next, as a
// user's does, and its first start (an empty cache) is printed apart. Runs itself inside
// private-session.sh.
#include "ProgramRuns.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

constexpr int kStarts = 10;

// Milliseconds from the start until `marker` is printed; none when it never is.
std::optional<double> timeToLine(const QString& program, const QStringList& arguments, const QByteArray& marker,
                                 const QString& configuration, const QString& cache)
{
    QTemporaryDir own;
    QProcess process;
    ovrin::bench::asOffscreenUser(process, configuration, cache, own);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    QByteArray output;
    std::optional<double> elapsed;
    while (clock.elapsed() < 20000 && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(50);
        output += process.readAllStandardOutput();
        if (output.contains(marker)) {
            elapsed = double(clock.nsecsElapsed()) / 1e6;
            break;
        }
    }
    ovrin::bench::end(process, 5000);
    return elapsed;
}

using ovrin::bench::median;

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("OVRIN_PRIVATE_SESSION"))
        return QProcess::execute(QStringLiteral(OVRIN_PRIVATE_SESSION_SCRIPT), {QCoreApplication::applicationFilePath()});

    const QString fixture = QStringLiteral(OVRIN_LAUNCH_FIXTURE);
    const QString sample = QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath(QStringLiteral("Sample Talk.ovrn"));
    if (ovrin::bench::run(fixture, {QStringLiteral("sign-in")}) != 0
        || ovrin::bench::run(fixture, {QStringLiteral("presentation"), sample}) != 0) {
        std::fprintf(stderr, "cold start: the fixture failed\n");
        return 1;
    }
    const QString configuration = qEnvironmentVariable("XDG_CONFIG_HOME");

    struct Case {
        const char* name;
        QString program;
        QStringList arguments;
        QByteArray marker;
        QTemporaryDir cache;
        std::optional<double> first;
        std::vector<double> times;
    };
    Case cases[] = {
        {"minimal Qt Widgets window", QStringLiteral(OVRIN_MINIMAL_WINDOW), {}, "window shown", {}, {}, {}},
        {"ovrin, launcher window", QStringLiteral(OVRIN_BINARY), {}, "[CommandCoordinator] Registered launcher window", {}, {}, {}},
        {"ovrin, editor window for a file", QStringLiteral(OVRIN_BINARY), {sample},
         "[MacOSAppDelegate] Editor window created and displayed", {}, {}, {}},
    };
    for (Case& c : cases)
        c.first = timeToLine(c.program, c.arguments, c.marker, configuration, c.cache.path());
    for (int i = 0; i < kStarts; ++i) {
        for (Case& c : cases) {
            if (const auto time = timeToLine(c.program, c.arguments, c.marker, configuration, c.cache.path()))
                c.times.push_back(*time);
        }
    }
    std::printf("cold start, offscreen, median of %d starts (min .. max), milliseconds\n", kStarts);
    bool allShown = true;
    for (const Case& c : cases) {
        if (c.times.size() != size_t(kStarts) || !c.first) {
            std::printf("%-34s shown in only %zu of %d starts\n", c.name, c.times.size() + (c.first ? 1 : 0), kStarts + 1);
            allShown = false;
            continue;
        }
        std::printf("%-34s %7.1f  (%.1f .. %.1f)  ratio %.2f  first start %.1f  each:", c.name, median(c.times),
                    *std::min_element(c.times.begin(), c.times.end()), *std::max_element(c.times.begin(), c.times.end()),
                    median(c.times) / median(cases[0].times), *c.first);
        for (double time : c.times)
            std::printf(" %.0f", time);
        std::printf("\n");
    }
    std::printf("ratio: median against the minimal window's median (target: at most 3)\n");
    return allShown ? 0 : 1;
}

#include "theme/FontRegistry.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

// Every benchmark starts as the application does: the shipped fonts registered before
// anything can ask Qt for fonts, then an application object (offscreen unless told
// otherwise) so timers, painting and coroutines work.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ovrin::FontRegistry::shared().ensureRegistered();
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

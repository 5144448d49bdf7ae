#include "BenchStart.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

// Google Benchmark cases run with an application object, so timers, painting and coroutines work.
int main(int argc, char** argv)
{
    ovrin::bench::prepareStart();
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

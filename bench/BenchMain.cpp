#include "theme/FontRegistry.h"

#include <benchmark/benchmark.h>

// Every benchmark starts as the application does: the shipped fonts registered before
// anything can ask Qt for fonts.
int main(int argc, char** argv)
{
    ovrin::FontRegistry::shared().ensureRegistered();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#include "plugin/CorePackInstall.h"
#include "support/TempHome.h"

#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

#include <cstdlib>

// The processor needs JUCE's message manager and settles its data folders with the first instance:
// the benchmarks run inside a JUCE initialiser, in a temporary home with the core pack installed, so
// a new instance plays the built-in program (unless the environment asks for no pack). Nothing
// reaches the network.
int main (int argc, char** argv)
{
    corvane::test::TempHome home;
    // CORVANE_BENCH_WITHOUT_CORE_PACK set: the instances play the built-in program with no pack installed.
    if (std::getenv ("CORVANE_BENCH_WITHOUT_CORE_PACK") == nullptr)
        corvane::test::installCorePack (home.path(), CORVANE_CORE_PACK_DIR);
    // The instances' online session meets a closed local port instead of the exchange service.
    home.pointServiceAt ("http://127.0.0.1:1");
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
